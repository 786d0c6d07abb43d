// A video sprite of the "system" state is bound by name from both sides of a load: the
// loading screen's script on the main thread, whose loading frames draw it, and the
// entering state's script on the loader thread. Either side may open another video,
// drive the playing or read the sprite while the other draws or changes it.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "backend/Base/HGESpriteVideo.h"
#include "backend/Base/HGESystemObject.h"
#include "backend/Helpers/hgeSprite.h"
#include "engine/Renderer/GameStateScope.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Resources/ResourceFactory.h"
#include "engine/Resources/ResourceManager.h"
#include "game/ScriptEngine/LuaScriptEngine/GameStateScriptClasses.h"
#include "game/ScriptEngine/LuaScriptEngine/LuaScriptEngine.h"
#include "tests/backend/LoadingFrameSides.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TheoraClip.h"

using EngineCore::RenderSystem;
using EngineCore::Resource;
using EngineCore::ResourceManager;
using LoadingFrameSides::RunScript;

namespace {

const int kRounds = 60;

struct VideoCreator : MobrixCore::HGESpriteVideo {
    using MobrixCore::HGESpriteVideo::Create;
};

// One round of a side's script over the shared video sprite `v`: a video opened (its size
// differs from side to side), the playing driven, every attribute set and read.
std::string Round(int round, int side)
{
    const std::string n = std::to_string(round % 40);
    std::string text = "round = " + std::to_string(round) + " ";
    if ((round + side) % 3 == 0)
        text += "v:SetVideoFile(clip" + std::to_string(side) + ") ";
    text += "v:Show() v:Play() v:SetLoop(" + std::to_string(round % 2) + ") v:SetPosition(" + n + ", 3) "
            "v:SetPriority(" + n + ") v:SetRotation(" + n + ") v:SetVerticalScale(2) v:SetHorizontalScale(1) "
            "v:SetFlipVertical(1) v:SetFlipHorizontal(0) "
            "local seen = {v:IsVisible(), v:GetVerticalScale(), v:GetHorizontalScale(), v:GetRotation(), "
            "v:GetPriority(), v:IsFlipVertical(), v:IsFlipHorizontal(), v:GetPause(), v:GetLoop()} "
            "local x, y = v:GetPosition() ";
    if ((round + side) % 5 == 0)
        text += "v:SetFullScreenMode() ";
    if ((round + side) % 7 == 0)
        text += "v:Reset() v:Pause() ";
    return text;
}

class SpriteVideoThreadsTest : public testing::Test {
protected:
    void SetUp() override
    {
        RenderSystem::ScreenSettings settings{};
        settings.width = 64;
        settings.height = 48;
        settings.windowed = true;
        RenderSystem::Instance().ApplyScreenSettings(settings);
        ASSERT_TRUE(EngineCore::ResourceFactory::Instance().RegisterResourceCreator(Resource::RT_VIDEO_SPRITE,
                                                                                  &VideoCreator::Create));
        // Clips of two sizes, one per side.
        for (int side = 0; side < 2; ++side) {
            TestSupport::ClipFormat format;
            format.pictureWidth = 16 * (side + 1);
            format.pictureHeight = 16;
            folder.WriteFile("clip" + std::to_string(side) + ".ogv",
                             TestSupport::EncodeTheoraClip(format, 3, TestSupport::SolidFrames({{90, 128, 128}})));
        }
    }
    void TearDown() override
    {
        RenderSystem::Instance().SetWaitingStatus(false);
        ResourceManager::Instance().Clear();
        EngineCore::ResourceFactory::Instance().UnregisterResourceCreator(Resource::RT_VIDEO_SPRITE);
        for (const char* state : {"system", "entering"})
            RenderSystem::Instance().RemoveGameState(state);
    }

    // An interpreter of the state, with the script classes, the clips' paths and `v`
    // bound to the video sprite.
    bool Open(GameLuaScriptImpl::LuaScriptEngine& engine)
    {
        if (!engine.Open())
            return false;
        GameLuaScriptImpl::RegisterGameStateScriptClasses(engine.GetState());
        const std::string text = "clip0 = '" + (folder / "clip0.ogv") + "' clip1 = '" +
                                 (folder / "clip1.ogv") + "' missing = '" +
                                 (folder / "missing.ogv") + "' v = SpriteVideo() v:SetName('intro')";
        return engine.RunString(text.c_str(), 0);
    }

    // One round; every fourth a missing file first, which must fail with the system's text.
    static std::string RunRound(LoadingFrameSides::Engine& engine, int round, int side)
    {
        if ((round + side) % 4 == 0) {
            const std::string failure = RunScript(engine, "v:SetVideoFile(missing)");
            const std::string expected = "Video not open.";
            if (failure.size() < expected.size() || failure.compare(failure.size() - expected.size(),
                                                                     expected.size(), expected) != 0)
                return "missing file: " + failure;
        }
        return RunScript(engine, Round(round, side));
    }

    static MobrixCore::HGESpriteVideo* Video()
    {
        std::shared_ptr<Resource> resource;
        if (!ResourceManager::Instance().GetResource("intro", Resource::RT_VIDEO_SPRITE, resource))
            return nullptr;
        return dynamic_cast<MobrixCore::HGESpriteVideo*>(resource.get());
    }

    TestSupport::TempFolder folder;
};

TEST_F(SpriteVideoThreadsTest, LoadingFramesDrawTheVideoBothSidesChange)
{
    EngineCore::GameStateScope system("system");
    GameLuaScriptImpl::LuaScriptEngine loadingScreen;
    ASSERT_TRUE(Open(loadingScreen));
    ASSERT_EQ("", RunScript(loadingScreen, "v:SetVideoFile(clip0)"));

    const LoadingFrameSides::Failures failures = LoadingFrameSides::RunBothSides(
        loadingScreen, kRounds, [this](LoadingFrameSides::Engine& engine) { return Open(engine); }, RunRound);
    EXPECT_EQ("", failures.loader);
    EXPECT_EQ("", failures.loadingScreen);

    // The quad draws the texture of the video open, over the whole of that texture.
    ASSERT_EQ("", RunScript(loadingScreen, "v:SetVideoFile(clip1)"));
    loadingScreen.Close();
    MobrixCore::HGESpriteVideo* video = Video();
    ASSERT_NE(nullptr, video);
    ASSERT_NE(nullptr, video->GetData());
    HGE* hge = MobrixCore::HGESystemObject::Instance().GetObjectW();
    const HTEXTURE texture = video->GetData()->GetTexture();
    ASSERT_NE(0u, texture);
    float x = -1.0f, y = -1.0f, width = 0.0f, height = 0.0f;
    video->GetData()->GetTextureRect(&x, &y, &width, &height);
    EXPECT_EQ(0.0f, x);
    EXPECT_EQ(0.0f, y);
    EXPECT_EQ(32.0f, width);
    EXPECT_EQ(16.0f, height);
    EXPECT_EQ(32, hge->Texture_GetWidth(texture, false));
    EXPECT_EQ(16, hge->Texture_GetHeight(texture, false));
}

// During a load each of the video sprite's script reads and video calls waits while the
// loading frame draws (the frame holds the render lock, as the access held here does).
TEST_F(SpriteVideoThreadsTest, ScriptCallsWaitForTheLoadingFrame)
{
    EngineCore::GameStateScope system("system");
    GameLuaScriptImpl::LuaScriptEngine engine;
    ASSERT_TRUE(Open(engine));
    ASSERT_EQ("", RunScript(engine, "v:SetVideoFile(clip0)"));
    const char* const calls[] = {
        "v:IsVisible()", "v:GetVerticalScale()", "v:GetHorizontalScale()", "v:GetRotation()",
        "v:GetPriority()", "v:IsFlipVertical()", "v:IsFlipHorizontal()", "v:GetPause()", "v:GetLoop()",
        "v:Pause()", "v:Play()", "v:Reset()", "v:SetLoop(1)", "v:SetFullScreenMode()",
        "v:SetVideoFile(clip1)", "v:SetVideoFile(missing)",
    };
    RenderSystem::Instance().SetWaitingStatus(true);
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        LoadingFrameSides::ExpectWaitsForTheLoadingFrame([&] { RunScript(engine, call); });
    }
}

}  // namespace
