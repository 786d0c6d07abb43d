/*
 * Checks the back-end's video sprite through the resource manager, reading the first texel of the
 * sprite's texture to tell which grey frame is shown. Each fixture sets the game state, applies a
 * 64x48 windowed screen, registers the video sprite creator and writes a four-frame grey Theora
 * clip and a Vorbis-only file into a fresh temporary folder. Tests fetch sprites by name, open a
 * clip, then drive Update with chosen time steps to check the frame clock, pause, loop, hiding at
 * the end of the data, refused files and full-screen fitting. The last test drives VideoPlayer
 * directly to check when its texture is freed. TearDown clears the resources before it unregisters
 * the creator and removes the game state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "backend/Base/HGESpriteVideo.h"
#include "backend/Base/HGESystemObject.h"
#include "backend/Helpers/hgeSprite.h"
#include "backend/Video/VideoPlayer.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Resources/Resource.h"
#include "engine/Resources/ResourceFactory.h"
#include "engine/Resources/ResourceManager.h"
#include "tests/support/FailureText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TheoraClip.h"
#include "tests/support/VideoFixtures.h"

using EngineCore::RenderSystem;
using EngineCore::Resource;
using EngineCore::ResourceManager;
using MobrixCore::HGESpriteVideo;
using TestSupport::ErrorOf;
using testing::EndsWith;

namespace {

// Game state made current in SetUp and removed again in TearDown.
const char kState[] = "video sprite tests";
// Frame period of the clips GreyClip writes, compared with VideoPlayer::GetFramePeriod.
const float kPeriod = 0.0625f;  // 16 frames a second

// Reaches the creator the back-end registers for video sprites.
struct VideoCreator : HGESpriteVideo {
    using HGESpriteVideo::Create;
};

// The HGE object held by the back-end singleton, used here to lock, unlock and measure textures.
HGE* Hge()
{
    return MobrixCore::HGESystemObject::Instance().GetObjectW();
}

// Frame i of the grey clips has luma 40 + 20 i.
uint8_t LumaOf(int frame)
{
    // Frame 0 gives 40 and frame 3 gives 100; indices 0 to 10 stay within uint8_t (at most 240),
    // which covers the eight-frame clip.
    return static_cast<uint8_t>(40 + 20 * frame);
}

// Frame i's grey level, the same in every colour channel.
int GreyOf(int frame)
{
    // With Cb and Cr at 128 the frame has no colour, so the low byte of the expected pixel matches
    // what Shown reads from pixel & 0xFF.
    return static_cast<int>(TestSupport::ExpectedPixel({LumaOf(frame), 128, 128}) & 0xFF);
}

// Encodes `frames` solid frames, frame i at LumaOf(i), 16x16 unless given; the rest of ClipFormat
// keeps its defaults. GreyClip(0, w, h) is used where only the picture size matters.
TestSupport::ClipBytes GreyClip(int frames, int width = 16, int height = 16)
{
    std::vector<TestSupport::YCbCr> colours;
    for (int i = 0; i < frames; ++i)
        colours.push_back({LumaOf(i), 128, 128});
    TestSupport::ClipFormat format;
    format.pictureWidth = width;
    format.pictureHeight = height;
    return TestSupport::EncodeTheoraClip(format, frames, TestSupport::SolidFrames(colours));
}

class VideoSpriteTest : public testing::Test {
protected:
    void SetUp() override
    {
        RenderSystem::Instance().SetCurrentGameState(kState);
        // This screen gives the fit the full-screen tests expect for a 16x16 clip: scale
        // min(64/16, 48/16) = 3, picture 48 wide, x = (64 - 48) / 2 = 8.
        Screen(64, 48, true, false);
        // Asserted, so a failed registration stops the test before any sprite is requested.
        ASSERT_TRUE(EngineCore::ResourceFactory::Instance().RegisterResourceCreator(Resource::RT_VIDEO_SPRITE, &VideoCreator::Create));
        folder.WriteFile("grey.ogv", GreyClip(4));
        folder.WriteFile("vorbis.ogg", TestSupport::EncodeVorbisOnly());
    }
    void TearDown() override
    {
        // Releases every sprite fetched during the test while the creator and the game state still
        // exist.
        ResourceManager::Instance().Clear();
        EngineCore::ResourceFactory::Instance().UnregisterResourceCreator(Resource::RT_VIDEO_SPRITE);
        RenderSystem::Instance().RemoveGameState(kState);
    }

    // Applies the settings at once, always at 32 bpp; tests call it again mid-test to change the
    // screen a sprite fits.
    static void Screen(int width, int height, bool windowed, bool stretch)
    {
        RenderSystem::ScreenSettings settings{};
        settings.bpp = 32;
        settings.width = width;
        settings.height = height;
        settings.windowed = windowed;
        settings.stretch = stretch;
        RenderSystem::Instance().ApplyScreenSettings(settings);
    }

    // The manager creates the sprite on the first request for a name through the creator
    // registered in SetUp, and a later request returns the same sprite; the loop tests use
    // distinct names to get a fresh sprite per case.
    HGESpriteVideo& Video(const std::string& name = "video")
    {
        std::shared_ptr<Resource> resource;
        EXPECT_TRUE(ResourceManager::Instance().GetResource(name, Resource::RT_VIDEO_SPRITE, resource));
        auto* video = dynamic_cast<HGESpriteVideo*>(resource.get());
        EXPECT_NE(video, nullptr);
        return *video;
    }

    // The grey level of the frame the sprite's texture shows; -1 without a texture, 0 for
    // a texture still transparent black.
    static int Shown(const HGESpriteVideo& video)
    {
        // The handle is 0 when no video is open.
        const HTEXTURE texture = video.GetData()->GetTexture();
        if (!texture)
            return -1;
        // Locks the whole texture read-only (the zero rectangle); every frame is solid, so texel 0
        // stands for the picture.
        DWORD* pixels = Hge()->Texture_Lock(texture, true, 0, 0, 0, 0);
        if (!pixels)
            return -1;
        const uint32_t pixel = pixels[0];
        Hge()->Texture_Unlock(texture);
        // Fully transparent black: the state of a texture before any frame is decoded into it.
        if (pixel == 0)
            return 0;
        // Every decoded frame must be opaque.
        EXPECT_EQ(pixel >> 24, 0xFFu);
        return static_cast<int>(pixel & 0xFF);
    }

    TestSupport::TempFolder folder;
};

}  // namespace

TEST_F(VideoSpriteTest, NewVideoIsPausedAndStartsTransparent)
{
    HGESpriteVideo& video = Video();
    EXPECT_TRUE(video.IsVideoPause());
    EXPECT_FALSE(video.IsVideoLoop());
    EXPECT_FALSE(video.GetVideoFullScreenMode());
    // Opening sizes the sprite from the clip's picture but decodes no frame yet.
    video.SetVideoFile((folder / "grey.ogv").c_str());
    EXPECT_EQ(video.GetVideoFileName(), folder / "grey.ogv");
    EXPECT_EQ(Shown(video), 0);
    EXPECT_EQ(video.GetData()->GetWidth(), 16.0f);
    EXPECT_EQ(video.GetData()->GetHeight(), 16.0f);

    // Visible alone or playing alone: nothing moves.
    video.SetVisible(true);
    video.Update(1.0f);
    EXPECT_EQ(Shown(video), 0);
    video.SetVisible(false);
    video.VideoPlay();
    video.Update(1.0f);
    EXPECT_EQ(Shown(video), 0);
    video.SetVisible(true);
    video.Update(1.0f);
    // Only when visible and playing does an update show a frame, starting at frame 0.
    EXPECT_EQ(Shown(video), GreyOf(0));
}

// At most one frame per call, each due a period after the one before was due: the time a
// late frame was late counts toward the next; exactly one period is not late.
TEST_F(VideoSpriteTest, FramesFollowTheClipsClock)
{
    HGESpriteVideo& video = Video();
    video.SetVideoFile((folder / "grey.ogv").c_str());
    video.SetVisible(true);
    video.VideoPlay();
    struct Call {
        float dt;
        int frame;  // shown after the call
    };
    const Call calls[] = {
        {0.09375f, 0},  // 1/32 late
        {0.03125f, 0},  // a period since frame 0 was due
        {0.09375f, 1},  // 3/32 late
        {0.03125f, 2},  // due 1/32 ago: the clock keeps that
        {0.0f, 2},      // exactly a period since frame 2 was due
        {0.001f, 3},
        {10.0f, 3},     // the end of the data: the sprite hides itself, still playing
    };
    int index = 0;
    for (const Call& call : calls) {
        SCOPED_TRACE(index++);
        // Each call advances at most one frame, however large dt is.
        video.Update(call.dt);
        EXPECT_EQ(Shown(video), GreyOf(call.frame));
    }
    // At the end of the data the sprite hides but is still not paused.
    EXPECT_FALSE(video.IsVisible());
    EXPECT_FALSE(video.IsVideoPause());

    // Shown again, it hides at the next due frame; Reset starts from the first frame.
    video.SetVisible(true);
    // The data is still exhausted, so the next due frame hides it again.
    video.Update(10.0f);
    EXPECT_FALSE(video.IsVisible());
    // Rewinds, so the same 10 s step shows frame 0 and the sprite stays visible.
    video.VideoReset();
    video.SetVisible(true);
    video.Update(10.0f);
    EXPECT_TRUE(video.IsVisible());
    EXPECT_EQ(Shown(video), GreyOf(0));
}

// A long stall (a load, a slow frame) is caught up by a few frames at one a call, not
// replayed at the game's rate.
TEST_F(VideoSpriteTest, AStallIsCaughtUpByAFewFramesOnly)
{
    folder.WriteFile("eight.ogv", GreyClip(8));
    HGESpriteVideo& video = Video();
    video.SetVideoFile((folder / "eight.ogv").c_str());
    video.SetVisible(true);
    video.VideoPlay();
    std::vector<int> shown;
    // A 10 s stall first shows only frame 0; the expectation allows three more frames of catch-up,
    // one a call, and then 1 ms steps leave frame 3 showing though frames 4 to 7 remain.
    video.Update(10.0f);
    shown.push_back(Shown(video));
    for (int i = 0; i < 5; ++i) {
        video.Update(0.001f);
        shown.push_back(Shown(video));
    }
    EXPECT_THAT(shown, testing::ElementsAre(GreyOf(0), GreyOf(1), GreyOf(2), GreyOf(3), GreyOf(3), GreyOf(3)));
}

// Clips that ffmpeg's encoder made play at their own rate whatever the game's frame time
// (frames counted over game time, Update driven with a fixed step), looping included.
TEST_F(VideoSpriteTest, ClipsPlayAtTheirOwnRate)
{
    struct Case {
        const char* file;
        double framesPerSecond;
        float dt;
        double seconds;
        bool loop;
    };
    const Case cases[] = {
        {"count-30fps.ogv", 30, 0.01f, 4, false},   {"count-30fps.ogv", 30, 1.0f / 60, 4, false},
        {"count-30fps.ogv", 30, 1.0f / 30, 4, false}, {"count-25fps.ogv", 25, 0.01f, 4, false},
        {"count-25fps.ogv", 25, 1.0f / 60, 4, false}, {"count-25fps.ogv", 25, 1.0f / 30, 4, false},
        {"count-25fps.ogv", 25, 1.0f / 60, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at dt " + std::to_string(c.dt) + (c.loop ? " looping" : ""));
        // A name unique to the case gives each case its own sprite, so no clock or loop state
        // carries over.
        HGESpriteVideo& video = Video(std::string(c.file) + std::to_string(c.dt) + (c.loop ? "loop" : ""));
        video.SetVideoFile(TestSupport::VideoFixturePath(c.file).c_str());
        video.SetVideoLoop(c.loop);
        video.SetVisible(true);
        video.VideoPlay();
        // For example 4 s at dt 0.01 gives 400 calls.
        const int calls = static_cast<int>(c.seconds / c.dt);
        int frames = 0;
        int last = Shown(video);
        for (int i = 0; i < calls; ++i) {
            video.Update(c.dt);
            const int now = Shown(video);
            // Counts changes of the shown grey, not calls.
            if (now != last)
                ++frames;
            last = now;
        }
        ASSERT_TRUE(video.IsVisible());
        // Rate over the game time actually simulated: 120 changes over 400 calls of 0.01 s is 30
        // frames a second.
        const double rate = frames / (calls * static_cast<double>(c.dt));
        // Stores the measured rate in the test report under a name for the case.
        RecordProperty(std::string(c.file) + "_" + std::to_string(c.dt) + (c.loop ? "_loop" : ""), std::to_string(rate));
        // Five percent either way: for 30 fps, 28.5 to 31.5 passes.
        EXPECT_NEAR(rate, c.framesPerSecond, c.framesPerSecond * 0.05);
    }
}

TEST_F(VideoSpriteTest, PauseHoldsAndLoopRestarts)
{
    HGESpriteVideo& video = Video();
    video.SetVideoFile((folder / "grey.ogv").c_str());
    video.SetVideoLoop(true);
    video.SetVisible(true);
    video.VideoPlay();
    // One frame per call: frame 0, then frame 1.
    video.Update(1.0f);
    video.Update(1.0f);
    EXPECT_EQ(Shown(video), GreyOf(1));
    video.VideoPause();
    // Paused, a whole second leaves frame 1 showing.
    video.Update(1.0f);
    EXPECT_EQ(Shown(video), GreyOf(1));
    video.VideoPlay();
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i) {
        video.Update(1.0f);
        shown.push_back(Shown(video));
    }
    // Frames 2 and 3, then the end, which shows frame 0 at once, and on.
    EXPECT_THAT(shown, testing::ElementsAre(GreyOf(2), GreyOf(3), GreyOf(0), GreyOf(1), GreyOf(2), GreyOf(3),
                                            GreyOf(0), GreyOf(1)));
    // A looping clip never reaches the hide at the end of its data.
    EXPECT_TRUE(video.IsVisible());
}

TEST_F(VideoSpriteTest, FilesThatCannotPlayAreRefusedAndLeaveNoVideo)
{
    TestSupport::ClipFormat zeroRate;
    // A frame rate of zero written in the header.
    zeroRate.rateInHeader = true;  // 0/1
    folder.WriteFile("zero.ogv", TestSupport::EncodeTheoraClip(zeroRate, 2, TestSupport::SolidFrames({{90, 128, 128}})));
    folder.WriteFile("text.ogv", std::string("not a video"));
    // The empty entry is last and is turned into an empty path below, not the folder itself.
    const char* files[] = {"missing.ogv", "vorbis.ogg", "zero.ogv", "text.ogv", ""};
    HGESpriteVideo& video = Video();
    for (const char* file : files) {
        SCOPED_TRACE(file);
        // Each round opens the good clip first, so there is an earlier texture whose freeing can
        // be checked.
        video.SetVideoFile((folder / "grey.ogv").c_str());
        video.SetVisible(true);
        video.VideoPlay();
        video.Update(1.0f);
        ASSERT_EQ(Shown(video), GreyOf(0));
        const HTEXTURE earlier = video.GetData()->GetTexture();

        const std::string path = *file ? folder / file : std::string();
        // ErrorOf returns the error text the call raises.
        EXPECT_THAT(ErrorOf([&] { video.SetVideoFile(path.c_str()); }), EndsWith("Error: Video not open."));
        EXPECT_EQ(video.GetData()->GetTexture(), 0u);
        // A freed texture handle reports width 0.
        EXPECT_EQ(Hge()->Texture_GetWidth(earlier, true), 0);  // the earlier video's texture is gone
        // No video: updates and drawing do nothing.
        video.Update(1.0f);
        video.Render();
        EXPECT_TRUE(video.IsVisible());
    }
}

TEST_F(VideoSpriteTest, FullScreenFitsTheGameArea)
{
    folder.WriteFile("640x480.ogv", GreyClip(0, 640, 480));
    folder.WriteFile("640x360.ogv", GreyClip(0, 640, 360));
    struct Case {
        int width, height;
        bool windowed, stretch;
        const char* file;
        float hscale, vscale, x, y;
    };
    const Case cases[] = {
        {64, 48, true, false, "grey.ogv", 3.0f, 3.0f, 8.0f, 0.0f},
        {1024, 768, true, false, "640x480.ogv", 1.6f, 1.6f, 0.0f, 0.0f},
        {1024, 768, true, false, "640x360.ogv", 1.6f, 1.6f, 0.0f, 96.0f},
        {1024, 768, false, false, "640x360.ogv", 1.6f, 1.6f, 0.0f, 96.0f},
        // Stretch fills both axes only in full-screen display.
        {1024, 768, true, true, "640x360.ogv", 1.6f, 1.6f, 0.0f, 96.0f},
        {1024, 768, false, true, "640x360.ogv", 1.6f, 768.0f / 360.0f, 0.0f, 0.0f},
        {64, 48, false, true, "grey.ogv", 4.0f, 3.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " on " + std::to_string(c.width));
        Screen(c.width, c.height, c.windowed, c.stretch);
        // Names repeat across cases (640x360.ogv is used four times), so those cases reuse one
        // sprite and reopen its file.
        HGESpriteVideo& video = Video(c.file);
        video.SetVideoFile((folder / c.file).c_str());
        // A rotation is set so the check below shows that full-screen mode resets it to 0.
        video.SetRotation(1.0f);
        video.SetVideoFullScreenMode(true);
        EXPECT_TRUE(video.GetVideoFullScreenMode());
        EXPECT_FLOAT_EQ(video.GetHorizontalScale(), c.hscale);
        // For 640x360 on 1024x768 without stretch: min(1024/640, 768/360) = 1.6, picture 576 high,
        // y = (768 - 576) / 2 = 96; with stretch in full-screen display the vertical scale becomes
        // 768/360 and y becomes 0.
        EXPECT_FLOAT_EQ(video.GetVerticalScale(), c.vscale);
        EXPECT_NEAR(video.GetPositionX(), c.x, 1e-4);
        EXPECT_NEAR(video.GetPositionY(), c.y, 1e-4);
        EXPECT_EQ(video.GetRotation(), 0.0f);
    }
}

TEST_F(VideoSpriteTest, FullScreenBeforeTheVideoIsAppliedWhenItOpens)
{
    HGESpriteVideo& video = Video();
    // With no video open the mode is recorded but the geometry stays at its defaults.
    video.SetVideoFullScreenMode(true);
    EXPECT_TRUE(video.GetVideoFullScreenMode());
    EXPECT_EQ(video.GetHorizontalScale(), 1.0f);
    EXPECT_EQ(video.GetPositionX(), 0.0f);
    // Opening applies the pending fit: scale 3, x 8 on the 64x48 screen.
    video.SetVideoFile((folder / "grey.ogv").c_str());
    EXPECT_EQ(video.GetHorizontalScale(), 3.0f);
    EXPECT_EQ(video.GetPositionX(), 8.0f);

    // New screen settings fit it again once the render system lists it (at its next
    // frame); turning the mode off leaves the geometry.
    RenderSystem::Instance().Update(0.0f);
    // 32x64 fits a 16x16 clip at min(32/16, 64/16) = 2, picture 32x32, x 0, y (64 - 32) / 2 = 16.
    Screen(32, 64, true, false);
    EXPECT_EQ(video.GetHorizontalScale(), 2.0f);
    EXPECT_EQ(video.GetPositionX(), 0.0f);
    EXPECT_EQ(video.GetPositionY(), 16.0f);
    video.SetVideoFullScreenMode(false);
    // The mode is off, so this screen change leaves scale 2 and y 16 in place.
    Screen(64, 48, true, false);
    EXPECT_EQ(video.GetHorizontalScale(), 2.0f);
    EXPECT_EQ(video.GetPositionY(), 16.0f);
}

TEST_F(VideoSpriteTest, WithoutInitNothingPlaysAndDrawingIsRefused)
{
    // Constructed directly rather than through the resource manager, so it is not valid.
    HGESpriteVideo video;
    EXPECT_FALSE(video.IsValid());
    video.SetVideoFile((folder / "grey.ogv").c_str());
    video.SetVideoFullScreenMode(true);
    video.VideoReset();
    video.SetVisible(true);
    video.VideoPlay();
    video.Update(1.0f);
    // The full-screen request on an invalid sprite is not kept.
    EXPECT_FALSE(video.GetVideoFullScreenMode());
    EXPECT_THAT(ErrorOf([&] { video.Render(); }), EndsWith("Error: Resource is not valid."));
}

TEST(VideoPlayer, ReopenAndCloseFreeTheTexture)
{
    TestSupport::TempFolder folder;
    folder.WriteFile("a.ogv", GreyClip(2, 24, 8));
    MobrixCore::VideoPlayer player;
    // With nothing open, Step and Reset both return false.
    EXPECT_FALSE(player.Step());
    EXPECT_FALSE(player.Reset());
    ASSERT_TRUE(player.Open((folder / "a.ogv").c_str()));
    const HTEXTURE first = player.GetTexture();
    EXPECT_EQ(player.GetWidth(), 24.0f);
    EXPECT_EQ(player.GetHeight(), 8.0f);
    // 0.0625 s, sixteen frames a second.
    EXPECT_FLOAT_EQ(player.GetFramePeriod(), kPeriod);
    // Reopening frees the texture of the earlier open.
    ASSERT_TRUE(player.Open((folder / "a.ogv").c_str()));
    EXPECT_EQ(Hge()->Texture_GetWidth(first, true), 0);
    EXPECT_TRUE(player.Step());
    EXPECT_TRUE(player.Reset());
    EXPECT_TRUE(player.HasData());
    const HTEXTURE second = player.GetTexture();
    // Close frees the texture, clears the handle and drops the data.
    player.Close();
    EXPECT_EQ(player.GetTexture(), 0u);
    EXPECT_FALSE(player.HasData());
    EXPECT_EQ(Hge()->Texture_GetWidth(second, true), 0);
}
