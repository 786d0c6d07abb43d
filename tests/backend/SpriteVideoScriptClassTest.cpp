// The "SpriteVideo" script class through the real interpreter, over the back-end's video
// and plain sprites (no window: textures live in their CPU copies).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/Base/HGESprite.h"
#include "backend/Base/HGESpriteVideo.h"
#include "backend/Base/HGESystemObject.h"
#include "backend/Helpers/hgeSprite.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Resources/Resource.h"
#include "engine/Resources/ResourceFactory.h"
#include "engine/Resources/ResourceManager.h"
#include "engine/System/SystemLogger.h"
#include "tests/support/FakeResource.h"
#include "tests/support/ScriptClassFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestLogWriter.h"
#include "tests/support/TheoraClip.h"

using EngineCore::RenderSystem;
using EngineCore::Resource;
using EngineCore::ResourceFactory;
using EngineCore::ResourceManager;
using testing::ElementsAre;
using testing::EndsWith;
using testing::StartsWith;

namespace {

// Re-declares the base's Create as a public member of this type, so SetUp can take
// &VideoCreator::Create and register it with the resource factory.
struct VideoCreator : MobrixCore::HGESpriteVideo {
    using MobrixCore::HGESpriteVideo::Create;
};
struct SpriteCreator : MobrixCore::HGESprite {
    using MobrixCore::HGESprite::Create;
};

// Render-system game state the tests run under: SetUp makes it current and TearDown removes it.
const char kState[] = "sprite video script tests";
// The error every method except SetName raises while the script object has no sprite; tests match
// it at the end of the failure text.
const char kNotInitialised[] = "Error: Sprite not initialized. First call - SetName().";

// Every script method besides new; the class table must hold exactly these plus new, and each is
// called on objects with no sprite.
const char* const kMethods[] = {
    "GetName", "SetName", "SetVideoFile", "Show", "Hide", "SetPosition", "IsVisible", "GetVerticalScale",
    "GetHorizontalScale", "SetPriority", "SetRotation", "SetVerticalScale", "SetHorizontalScale", "GetRotation",
    "GetPriority", "GetPosition", "SetFlipVertical", "SetFlipHorizontal", "IsFlipVertical", "IsFlipHorizontal",
    "Pause", "Play", "Reset", "GetPause", "SetLoop", "GetLoop", "SetFullScreenMode",
};

// Each test gets a 64x48 windowed screen, creators for video sprites, plain sprites and fake
// sounds, an opened interpreter and a three-frame clip whose path is the script global clip.
// TearDown closes the interpreter, clears the resources and unregisters the same three creators.
class SpriteVideoScriptClassTest : public TestSupport::ScriptClassFixture<> {
protected:
    void SetUp() override
    {
        RenderSystem::Instance().SetCurrentGameState(kState);
        RenderSystem::ScreenSettings settings{};
        settings.width = 64;
        settings.height = 48;
        settings.windowed = true;
        RenderSystem::Instance().ApplyScreenSettings(settings);
        ResourceFactory& factory = ResourceFactory::Instance();
        ASSERT_TRUE(factory.RegisterResourceCreator(Resource::RT_VIDEO_SPRITE, &VideoCreator::Create));
        ASSERT_TRUE(factory.RegisterResourceCreator(Resource::RT_SPRITE, &SpriteCreator::Create));
        // Sounds are fake resources with a log of their own, giving a resource of a non-sprite
        // type that a SetName can be pointed at.
        ASSERT_TRUE(factory.RegisterResourceCreator(Resource::RT_SOUND, [] {
            return std::shared_ptr<Resource>(std::make_shared<TestSupport::FakeResource>(
                Resource::RT_SOUND, std::make_shared<TestSupport::ResourceLog>()));
        }));
        // Stops SetUp if the scripts did not open, since L is used just below.
        ASSERT_NO_FATAL_FAILURE(OpenScripts());

        std::vector<TestSupport::YCbCr> greys;
        for (int i = 0; i < 3; ++i)
            greys.push_back(GreySample(i));
        // Every frame is one solid colour, so a single pixel of the texture tells which frame is
        // on it.
        folder.WriteFile("clip.ogv", TestSupport::EncodeTheoraClip({}, 3, TestSupport::SolidFrames(greys)));
        lua_pushstring(L, (folder / "clip.ogv").c_str());
        lua_setglobal(L, "clip");
    }
    void TearDown() override
    {
        engine.Close();
        ResourceManager::Instance().Clear();
        for (int type : {Resource::RT_VIDEO_SPRITE, Resource::RT_SPRITE, Resource::RT_SOUND})
            ResourceFactory::Instance().UnregisterResourceCreator(type);
        RenderSystem::Instance().RemoveGameState(kState);
    }

    // Fetches a stored video sprite by name; the existence check records a failure for an unknown
    // name instead of stopping the test.
    std::shared_ptr<Resource> Stored(const std::string& name)
    {
        std::shared_ptr<Resource> resource;
        EXPECT_TRUE(ResourceManager::Instance().IsExist(name));
        ResourceManager::Instance().GetResource(name, Resource::RT_VIDEO_SPRITE, resource);
        return resource;
    }

    // Frame i of the clip has luma 40 + 20 i.
    static TestSupport::YCbCr GreySample(int frame)
    {
        // Chroma 128 is the neutral midpoint, so each frame decodes to a grey: lumas 40, 60 and 80
        // for frames 0, 1 and 2.
        return {static_cast<uint8_t>(40 + 20 * frame), 128, 128};
    }
    static int GreyOf(int frame)
    {
        // Takes the low byte of the expected pixel, the same byte Shown reads from the texture, so
        // both sides compare one channel.
        return static_cast<int>(TestSupport::ExpectedPixel(GreySample(frame)) & 0xFF);
    }

    // The grey level the video's texture shows at its top-left pixel; 0 while transparent.
    int Shown(const std::string& name)
    {
        // Any missing link, whether no video sprite, no texture or a failed lock, gives -1, so a
        // test expecting 0 also proves the texture exists.
        auto* video = dynamic_cast<MobrixCore::HGESpriteVideo*>(Stored(name).get());
        HGE* hge = MobrixCore::HGESystemObject::Instance().GetObjectW();
        const HTEXTURE texture = video ? video->GetData()->GetTexture() : 0;
        DWORD* pixels = texture ? hge->Texture_Lock(texture, true, 0, 0, 0, 0) : nullptr;
        if (!pixels)
            return -1;
        const int grey = static_cast<int>(pixels[0] & 0xFF);
        hge->Texture_Unlock(texture);
        return grey;
    }

    // Temporary folder for the clips each test writes; paths into it are formed with operator/.
    TestSupport::TempFolder folder;
};

}  // namespace

TEST_F(SpriteVideoScriptClassTest, ClassTableHoldsTheMethodsAndEachNeedsASprite)
{
    // new is the constructor entry in the class table, so it joins the expected set before the
    // comparison.
    std::set<std::string> expected(std::begin(kMethods), std::end(kMethods));
    expected.insert("new");
    EXPECT_EQ(expected, Methods("SpriteVideo"));

    // Before SetName, and after one that failed, the check comes before any argument.
    std::shared_ptr<Resource> sound;
    // Loading sound through the factory stores a non-sprite resource under that name for SetName
    // to meet.
    ASSERT_TRUE(ResourceManager::Instance().GetResource("sound", Resource::RT_SOUND, sound));
    // A name held by a resource that is no sprite is refused.
    EXPECT_THAT(FailureOf("failed = SpriteVideo() failed:SetName('sound')"),
                EndsWith("Error: Resource (sound) creating error."));
    // Each method is called with no arguments on a fresh object that never had SetName and on
    // failed, whose SetName was refused; both raise the same message, so the check runs before any
    // argument check.
    for (const char* method : kMethods) {
        if (std::string(method) == "SetName")
            continue;
        SCOPED_TRACE(method);
        EXPECT_THAT(FailureOf(std::string("v = SpriteVideo() v:") + method + "()"), EndsWith(kNotInitialised));
        EXPECT_THAT(FailureOf(std::string("failed:") + method + "()"), EndsWith(kNotInitialised));
    }
}

TEST_F(SpriteVideoScriptClassTest, NewSpriteIsHiddenPausedAndFlagsTakeOnlyOne)
{
    // A newly named sprite reads as not visible, paused and not looping, each returned as a number
    // 0 or 1.
    Run("v = SpriteVideo() v:SetName('intro') n = v:GetName() visible = v:IsVisible() paused = v:GetPause() "
        "loop = v:GetLoop()");
    EXPECT_THAT(Numbers({"visible", "paused", "loop"}), ElementsAre(0, 1, 0));
    lua_getglobal(L, "n");
    EXPECT_STREQ(lua_tostring(L, -1), "intro");
    lua_pop(L, 1);
    EXPECT_NE(dynamic_cast<MobrixCore::HGESpriteVideo*>(Stored("intro").get()), nullptr);

    struct Flag {
        const char* argument;
        double expected;
    };
    // Only a value equal to 1 sets a flag: 2, 0.5 and -1 all give 0, and 1.0 counts the same as 1.
    const Flag flags[] = {{"2", 0}, {"0.5", 0}, {"1", 1}, {"0", 0}, {"-1", 0}, {"1.0", 1}};
    for (const Flag& flag : flags) {
        SCOPED_TRACE(flag.argument);
        const std::string a = flag.argument;
        Run("v:SetLoop(" + a + ") v:SetFlipVertical(" + a + ") v:SetFlipHorizontal(" + a +
            ") loop = v:GetLoop() fv = v:IsFlipVertical() fh = v:IsFlipHorizontal()");
        EXPECT_THAT(Numbers({"loop", "fv", "fh"}), ElementsAre(flag.expected, flag.expected, flag.expected));
    }

    // Geometry and rotation in degrees, single precision both ways.
    Run("v:SetPosition(3.5, -2) v:SetPriority(7) v:SetHorizontalScale(2) v:SetVerticalScale(0.5) "
        "v:SetRotation(1) x, y = v:GetPosition() p = v:GetPriority() h = v:GetHorizontalScale() "
        "s = v:GetVerticalScale() r1 = v:GetRotation() v:SetRotation(90) r90 = v:GetRotation()");
    EXPECT_THAT(Numbers({"x", "y", "p", "h", "s", "r90"}), ElementsAre(3.5, -2, 7, 2, 0.5, 90));
    // Only rotation shows float loss: 1 comes back as 0.99999994f, while 90 and the other values
    // are exact in single precision.
    EXPECT_EQ(Number("r1"), static_cast<double>(0.99999994f));

    // The same name again: the same sprite, hidden again, its playback state kept.
    Run("v:Show() v:Play() w = SpriteVideo() w:SetName('intro') visible = v:IsVisible() paused = w:GetPause()");
    // w's SetName on the same name hides v's sprite again (visible 0), yet w sees v's Play (paused
    // 0), so both objects drive one resource.
    EXPECT_THAT(Numbers({"visible", "paused"}), ElementsAre(0, 0));
    // A pause made through w is read through v, and v's Show then Hide is read through w.
    Run("w:Pause() paused = v:GetPause() v:Show() v:Hide() visible = w:IsVisible()");
    EXPECT_THAT(Numbers({"paused", "visible"}), ElementsAre(1, 0));
}

TEST_F(SpriteVideoScriptClassTest, PlaysFramesHidesAtTheEndAndLoops)
{
    // Advances the stored sprite by one second per call; each call moves the clip on by one frame
    // in these tests.
    auto frame = [&] {
        auto* video = dynamic_cast<EngineCore::Sprite*>(Stored("intro").get());
        video->Update(1.0f);
    };
    Run("v = SpriteVideo() v:SetName('intro') v:SetVideoFile(clip)");
    // 0 rather than -1 shows SetVideoFile already made a texture before any frame was drawn.
    EXPECT_EQ(Shown("intro"), 0);
    frame();
    EXPECT_EQ(Shown("intro"), 0);  // hidden and paused: Show and Play are both needed
    Run("v:Show()");
    frame();
    // Shown but still paused: no frame is decoded.
    EXPECT_EQ(Shown("intro"), 0);
    Run("v:Play()");
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        frame();
        shown.push_back(Shown("intro"));
    }
    // After Play, each one-second step puts the next frame on the texture, giving frames 0, 1 and
    // 2 in order.
    EXPECT_THAT(shown, ElementsAre(GreyOf(0), GreyOf(1), GreyOf(2)));
    // One more step goes past the end with loop off: the sprite hides and its pause flag still
    // reads 0.
    frame();
    Run("visible = v:IsVisible() paused = v:GetPause()");
    EXPECT_THAT(Numbers({"visible", "paused"}), ElementsAre(0, 0));

    // Reset restarts; with loop on, the end shows the first frame again at once.
    Run("v:Reset() v:Show() v:SetLoop(1)");
    shown.clear();
    // Six steps cover two passes: frame 0 follows frame 2 with no blank step, and the sprite stays
    // visible throughout.
    for (int i = 0; i < 6; ++i) {
        frame();
        shown.push_back(Shown("intro"));
    }
    EXPECT_THAT(shown, ElementsAre(GreyOf(0), GreyOf(1), GreyOf(2), GreyOf(0), GreyOf(1), GreyOf(2)));
    Run("visible = v:IsVisible()");
    EXPECT_EQ(Number("visible"), 1);
}

TEST_F(SpriteVideoScriptClassTest, FullScreenModeAndFilesThatDoNotOpen)
{
    // Turned on by any argument or none, before a video: remembered, no fit yet.
    Run("v = SpriteVideo() v:SetName('intro') v:SetFullScreenMode(0) h = v:GetHorizontalScale()");
    EXPECT_EQ(Number("h"), 1);
    // Opening the clip applies the remembered mode: scales of 3 on both axes and x 8, y 0 are the
    // fit of this clip into the 64x48 screen set in SetUp.
    Run("v:SetVideoFile(clip) h = v:GetHorizontalScale() s = v:GetVerticalScale() x, y = v:GetPosition()");
    EXPECT_THAT(Numbers({"h", "s", "x", "y"}), ElementsAre(3, 3, 8, 0));

    struct Bad {
        const char* call;
        const char* error;
    };
    // A missing file and an empty name both fail with the generic message; a call with no argument
    // fails earlier, in the string argument check.
    const Bad bad[] = {
        {"v:SetVideoFile('no such file.ogv')", "Error: Video not open."},
        {"v:SetVideoFile('')", "Error: Video not open."},
        {"v:SetVideoFile()", "string expected, got no value"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.call);
        EXPECT_THAT(FailureOf(b.call), testing::HasSubstr(b.error));
    }
    // Left without a video: showing and playing it draws and steps nothing.
    Run("v:Show() v:Play()");
    auto* video = dynamic_cast<MobrixCore::HGESpriteVideo*>(Stored("intro").get());
    ASSERT_NE(video, nullptr);
    video->Update(1.0f);
    video->Render();
    // The texture stays 0 after an update and a render, so the failed calls left the sprite
    // without the clip it had loaded before.
    EXPECT_EQ(video->GetData()->GetTexture(), 0u);
}

// The script sees only "Video not open."; the log names the file as the script gave it (as
// data: a '%' in it stays as written) and why it did not open. A file that is not found is
// looked for on disk, from the working folder, never in the data folders: the line says so.
// A header whose frame rate no clip has (a period over 10 s or under 1 ms) is damage, and
// the line gives the rate.
TEST_F(SpriteVideoScriptClassTest, AVideoThatDoesNotOpenIsNamedInTheLog)
{
    // Every log line is captured; the guard below removes the writer on any way out of the test,
    // including a failed assertion.
    std::vector<std::string> lines;
    TestSupport::InstallLogWriter([&lines](const char* text) { lines.push_back(text); });
    struct RemoveWriter {
        ~RemoveWriter() { EngineCore::SystemLogger::Instance().SetLogger(nullptr); }
    } removeWriter;
    folder.WriteFile("text.ogv", std::string("not a video"));
    const std::string notVideo = folder / "text.ogv";
    // Writes a clip whose header carries the given frame-rate fraction and returns its path, so
    // only the rate decides whether it opens.
    auto clipOfRate = [this](const char* name, uint32_t numerator, uint32_t denominator) {
        TestSupport::ClipFormat format;
        format.rateInHeader = true;
        format.headerFpsNumerator = numerator;
        format.headerFpsDenominator = denominator;
        folder.WriteFile(name, TestSupport::EncodeTheoraClip(format, 2, TestSupport::SolidFrames({GreySample(0)})));
        return folder / name;
    };
    // 1/4294967295 is far below 0.1 frames a second, 0/1 is zero and 1000001/1000 is just over
    // 1000, so all three lie outside 0.1 to 1000.
    const std::string slow = clipOfRate("slow.ogv", 1, 4294967295u);
    const std::string still = clipOfRate("still.ogv", 0, 1);
    const std::string fast = clipOfRate("fast.ogv", 1000001, 1000);
    // The not-found text names the current working folder, so it is built at run time to match
    // wherever the tests run.
    const std::string notFound = ") could not be opened: there is no such file in the working folder (" +
                                 std::filesystem::current_path().string() +
                                 ") or the program's folder. Videos are read from disk, not from the data "
                                 "folders or packs.";
    struct Case {
        std::string path;
        std::string logged;
    };
    const Case cases[] = {
        {"Videos/Intro.ogv", "Video file (Videos/Intro.ogv" + notFound},
        {"Videos/100%s%n.ogv", "Video file (Videos/100%s%n.ogv" + notFound},
        {notVideo, "Video file (" + notVideo + ") could not be opened: it is not an Ogg/Theora video that can be played."},
        {slow, "Video file (" + slow +
                   ") could not be opened: its header is damaged: a frame rate of 1/4294967295 frames a second, "
                   "outside 0.1 to 1000."},
        {still, "Video file (" + still +
                    ") could not be opened: its header is damaged: a frame rate of 0/1 frames a second, outside 0.1 "
                    "to 1000."},
        {fast, "Video file (" + fast +
                   ") could not be opened: its header is damaged: a frame rate of 1000001/1000 frames a second, "
                   "outside 0.1 to 1000."},
    };
    Run("v = SpriteVideo() v:SetName('intro')");
    // Each path is passed as a global, so the script text never has to quote it; the error must
    // end with the generic message and exactly the expected "Video file (" line must be logged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        lines.clear();
        lua_pushstring(L, c.path.c_str());
        lua_setglobal(L, "path");
        EXPECT_THAT(FailureOf("v:SetVideoFile(path)"), EndsWith("Error: Video not open."));
        std::vector<std::string> videoLines;
        for (const std::string& line : lines) {
            // rfind at position 0 tests for the prefix; all other log lines are left out of the
            // comparison.
            if (line.rfind("Video file (", 0) == 0)
                videoLines.push_back(line);
        }
        EXPECT_THAT(videoLines, ElementsAre(c.logged));
    }
    // A video that opens logs no such line.
    lines.clear();
    Run("v:SetVideoFile(clip)");
    for (const std::string& line : lines)
        EXPECT_THAT(line, testing::Not(StartsWith("Video file (")));
}

// A plain sprite attached by name is driven as a sprite; its video calls do nothing.
TEST_F(SpriteVideoScriptClassTest, PlainSpriteByNameIgnoresVideoCalls)
{
    // Loading plain through the factory stores a plain sprite under that name before the script
    // attaches to it.
    std::shared_ptr<Resource> plain;
    ASSERT_TRUE(ResourceManager::Instance().GetResource("plain", Resource::RT_SPRITE, plain));
    auto* sprite = dynamic_cast<EngineCore::Sprite*>(plain.get());
    sprite->SetVisible(true);
    // The sprite was set visible, yet IsVisible reads 0 right after SetName, which hides it; the
    // video calls leave pause and loop at 0 and the scale at 1, while Show works as on any sprite.
    Run("v = SpriteVideo() v:SetName('plain') visible = v:IsVisible() v:SetVideoFile(clip) v:Play() v:Reset() "
        "v:SetLoop(1) v:SetFullScreenMode() paused = v:GetPause() loop = v:GetLoop() v:Show() "
        "shown = v:IsVisible() h = v:GetHorizontalScale()");
    EXPECT_THAT(Numbers({"visible", "paused", "loop", "shown", "h"}), ElementsAre(0, 0, 0, 1, 1));
    EXPECT_TRUE(sprite->IsVisible());
    // The name still holds its resource after all the ignored video calls.
    EXPECT_EQ(ResourceManager::Instance().IsExist("plain"), true);
}
