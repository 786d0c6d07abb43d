// The GUI cursor during a load: the main thread's loading frame gives the cursor the
// waiting sprite and draws it under the render lock, while a loading state's script on
// the loader thread switches the sprite and drives the player. Run under
// ThreadSanitizer; a lock taken in the wrong order hangs the test.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine/Animation/AnimationPlayer.h"
#include "engine/GUI/Cursor.h"
#include "engine/GUI/GUISystem.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Renderer/Sprite.h"
#include "engine/Resources/ResourceManager.h"
#include "tests/support/FakeSprites.h"

using namespace EngineCore;

namespace {

// Drawing reads the cell of the texture that the cursor's player picked.
class CellSprite : public Sprite {
public:
    void Render() override
    {
        float x, y, w, h;
        GetTextureRect(x, y, w, h);
        drawnWidth += w;
    }
    float drawnWidth = 0;
};

std::shared_ptr<CellSprite> MakeCursorSprite(const char* name)
{
    auto sprite = std::make_shared<CellSprite>();
    ResourceManager::Instance().AddResource(name, sprite);
    sprite->SetTexture(std::make_shared<TestSupport::SizedTexture>(128, 32));
    sprite->SetTextureRect(0, 0, 32, 32);
    return sprite;
}

class CursorThreadsTest : public testing::Test {
protected:
    void SetUp() override
    {
        RenderSystem::Instance().SetCurrentGameState("system");
        waiting = MakeCursorSprite("Waiting");
        hand = MakeCursorSprite("Hand");
        cursor = std::make_shared<Cursor>();
        cursor->SetSprite(hand);
        GUISystem::Instance().SetCursorResource(cursor);
    }
    void TearDown() override
    {
        RenderSystem::Instance().SetWaitingStatus(false);
        GUISystem::Instance().SetRendererFunction(nullptr);
        GUISystem::Instance().Release();
        ResourceManager::Instance().Clear();
    }

    std::shared_ptr<CellSprite> waiting;
    std::shared_ptr<CellSprite> hand;
    std::shared_ptr<Cursor> cursor;
};

}  // namespace

TEST_F(CursorThreadsTest, TheLoadingFrameSwapsAndDrawsWhileTheLoaderDrivesThePointer)
{
    GUISystem& gui = GUISystem::Instance();
    RenderSystem& render = RenderSystem::Instance();
    // The back-end's layer draws whatever sprite the cursor holds at the time.
    gui.SetRendererFunction([this] {
        if (const std::shared_ptr<Resource> sprite = cursor->GetSprite())
            static_cast<CellSprite&>(*sprite).Render();
    });
    render.SetWaitingStatus(true);

    std::atomic<bool> loading{true};
    std::atomic<int> frames{0};
    std::thread loader([&] {
        // As the loader does, it runs its scripts once a loading frame has been drawn: the
        // loading flag stays up until then, so both sides take their turns.
        while (frames.load() == 0)
            std::this_thread::yield();
        for (int round = 0; round < 400; ++round) {
            cursor->SetSprite(hand);
            cursor->SetNumAnimatedFrames(4);
            cursor->SetAnimationSpeed(3.0f);
            cursor->SetStartAnimationFrame(1);
            cursor->Play();
            gui.ShowCursor();
            cursor->Update(0.1f);
            cursor->Pause();
            cursor->Stop();
            gui.HideCursor(round % 2 == 0);
            if (!gui.IsCursorVisible())
                gui.ShowCursor();
        }
        loading = false;
    });
    // What the loading frame does each frame: the waiting sprite, the pointer shown,
    // the cursor's animation stepped, then the draw under the render lock.
    while (loading) {
        const std::shared_ptr<Resource> current = cursor->GetSprite();
        cursor->SetSprite(waiting);
        if (!gui.IsCursorVisible())
            gui.ShowCursor();
        cursor->Update(1.0f / 60.0f);
        render.Update(1.0f / 60.0f);
        frames.fetch_add(1);
        EXPECT_TRUE(current == hand || current == waiting);
    }
    loader.join();
    render.SetWaitingStatus(false);

    EXPECT_GT(frames.load(), 0);
    // Every player the cursor made is bound to the sprite it was made for.
    const std::shared_ptr<AnimationPlayer> player = cursor->GetPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(cursor->GetSprite(), player->GetSprite());
}
