// The back-end's GUI layer during a load: the loading frames draw the layer's cursor on the
// main thread while the entering state, on the loader thread, sets the cursor, replaces it
// and clears it, as the back-end cursor does when a script shows, changes or hides it. Run
// under ThreadSanitizer: every draw takes the cursor the other thread replaces.
#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "backend/Base/HGEGUISystem.h"
#include "backend/Base/HGESystemObject.h"
#include "backend/Helpers/hgeGUI.h"
#include "backend/Helpers/hgeSprite.h"
#include "engine/Renderer/GameStateScope.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Renderer/Sprite.h"

using EngineCore::RenderSystem;

namespace {

const char kSystemState[] = "system";

// A sprite of the loading screen: a loading frame with none draws nothing, the cursor neither.
class LoadingScreenSprite : public EngineCore::Sprite {
public:
    void Render() override {}
};

class CursorLayerThreadsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, MobrixCore::HGESystemObject::Instance().GetObjectW());
        // Made here, the layer puts its draw into the GUI system's, which every loading
        // frame runs.
        layer = MobrixCore::HGEGUISystem::Instance().GetObjectW();
        render.SetCurrentGameState(kSystemState);
        loadingScreen = std::make_shared<LoadingScreenSprite>();
    }
    void TearDown() override
    {
        render.SetWaitingStatus(false);
        layer->SetCursor(nullptr);
        loadingScreen.reset();
        render.RemoveGameState(kSystemState);
    }

    RenderSystem& render = RenderSystem::Instance();
    MobrixCore::hgeGUI* layer = nullptr;
    std::shared_ptr<LoadingScreenSprite> loadingScreen;
};

}  // namespace

TEST_F(CursorLayerThreadsTest, TheLoadingFrameDrawsTheCursorTheLoaderSetsReplacesAndClears)
{
    const int kRounds = 3000;
    // Cursors that answer no sprite: the draw asks for none while the pointer is not over
    // a window, and draws none when it is.
    const MobrixCore::hgeGUI::CursorFunction cursors[2] = {
        [] { return std::shared_ptr<MobrixCore::hgeSprite>(); },
        [] { return std::shared_ptr<MobrixCore::hgeSprite>(); },
    };
    render.SetWaitingStatus(true);
    std::atomic<int> frames{0};
    std::atomic<bool> done{false};
    std::thread loader([&] {
        const EngineCore::GameStateScope entering("entering");
        // As the loader does, it starts once the first loading frame is under way.
        while (frames.load() == 0)
            std::this_thread::yield();
        for (int round = 0; round < kRounds; ++round) {
            layer->SetCursor(cursors[round % 2]);
            if (round % 3 == 0)
                layer->SetCursor(nullptr);
        }
        layer->SetCursor(cursors[0]);
        done.store(true);
    });
    do {
        render.Update(0.02f);
        frames.fetch_add(1);
    } while (!done.load());
    loader.join();
    render.SetWaitingStatus(false);

    EXPECT_TRUE(layer->HasCursor()) << "the last cursor set stands";
    layer->SetCursor(nullptr);
    EXPECT_FALSE(layer->HasCursor());
}
