// Sprites of the loading screen that a group or an animation player changes while
// the other side of the load reaches them too: the loading frame draws them on the
// main thread under the render lock, and the other thread's script sets them under
// RenderSystem::SpriteAccess.
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Animation/Animation.h"
#include "engine/Animation/AnimationPlayer.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Renderer/SpriteGroup.h"

using namespace EngineCore;

namespace {

const char kSystemState[] = "system";

// A loading frame in progress: the render system waits, and the sprites made here
// are the "system" state's, which the loading frame draws.
class DrivenSpritesThreadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        render.SetCurrentGameState(kSystemState);
        render.SetWaitingStatus(true);
    }
    void TearDown() override
    {
        render.SetWaitingStatus(false);
        render.RemoveGameState(kSystemState);
    }

    // Draws loading frames on this thread until `done`.
    void DrawUntil(const std::atomic<bool>& done)
    {
        while (!done.load())
            render.Update(0.02f);
    }

    RenderSystem& render = RenderSystem::Instance();
};

// Its draw checks that it shows one frame of Slide(): x = 100 t together with a
// vertical scale of 1 + t.
class FrameCheckingSprite : public Sprite {
public:
    void Render() override
    {
        ++draws;
        if (std::fabs(GetPositionX() - 100.0f * (GetVerticalScale() - 1.0f)) > 0.01f)
            ++halfApplied;
    }

    std::atomic<int> draws{0};
    std::atomic<int> halfApplied{0};
};

// Over one second: translation x 0 to 100, vertical scale offset 0 to 1.
std::shared_ptr<Animation> Slide()
{
    auto animation = std::make_shared<Animation>();
    AnimationKey start;
    start.SetTranslation(D3DXVECTOR3{0, 0, 0});
    start.SetScale(D3DXVECTOR3{0, 0, 0});
    AnimationKey end;
    end.SetTranslation(D3DXVECTOR3{100, 0, 0});
    end.SetScale(D3DXVECTOR3{0, 1, 0});
    animation->AddAnimationKey(start, 0);
    animation->AddAnimationKey(end, 1);
    return animation;
}

}  // namespace

// The other side moves the member by one, reading and writing it in one guarded
// section, while this side moves the group there and back. Every step of the other
// side must stay: a group pass that reads the member before such a step and writes
// it back after loses the step, and the member keeps the wrong place for good.
TEST_F(DrivenSpritesThreadsTest, AGroupPassNeverLosesTheOtherSidesChangeOfAMember)
{
    SpriteGroup group;
    auto member = std::make_shared<FrameCheckingSprite>();
    ASSERT_TRUE(group.AddSprite(member));

    // Whole numbers stay exact in a float far beyond the steps the other side takes.
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    int moved = 0;
    std::thread otherSide([&] {
        started.store(true);
        for (; !done.load() && moved < 4000000; ++moved) {
            const RenderSystem::SpriteAccess access;
            member->SetPosition(member->GetPositionX() + 1.0f, member->GetPositionY());
        }
    });
    while (!started.load())
        std::this_thread::yield();
    for (int i = 0; i < 100000; ++i) {
        group.SetPosition(1.0f, 0.0f);
        group.SetPosition(0.0f, 0.0f);
    }
    done.store(true);
    otherSide.join();

    EXPECT_EQ(static_cast<float>(moved), member->GetPositionX());
}

// The other side moves a group of many members back and forth between two places, neither
// of them the origin, while this side looks at the group as a loading frame does, under the
// guard it draws under. Each look must find every member at its own offset from the group's
// place: a look between the two passes of one move finds the members at their bare offsets,
// under the group's old place or already its new one.
TEST_F(DrivenSpritesThreadsTest, TheLoadingFrameSeesAGroupMoveWholeOrNotAtAll)
{
    const int kMembers = 48;
    const int kMoves = 20000;
    // Whole numbers: a member's place less the group's is its offset exactly.
    const float places[2][2] = {{120.0f, 40.0f}, {-75.0f, 310.0f}};
    SpriteGroup group;
    std::vector<std::shared_ptr<Sprite>> members;
    for (int i = 0; i < kMembers; ++i) {
        members.push_back(std::make_shared<FrameCheckingSprite>());
        // The group is at the origin yet: its place plus the offset (i, -2 i).
        members.back()->SetPosition(static_cast<float>(i), static_cast<float>(-2 * i));
        ASSERT_TRUE(group.AddSprite(members.back()));
    }

    std::atomic<int> looks{0};
    std::atomic<bool> done{false};
    std::thread otherSide([&] {
        // As the loader does, it starts once the first loading frame is under way.
        while (looks.load() == 0)
            std::this_thread::yield();
        for (int move = 0; move < kMoves; ++move)
            group.SetPosition(places[move % 2][0], places[move % 2][1]);
        done.store(true);
    });
    int halfMoved = 0;
    while (!done.load()) {
        const RenderSystem::SpriteAccess frame;
        const float x = group.GetPositionX();
        const float y = group.GetPositionY();
        for (int i = 0; i < kMembers; ++i) {
            if (members[i]->GetPositionX() - x != static_cast<float>(i) ||
                members[i]->GetPositionY() - y != static_cast<float>(-2 * i)) {
                ++halfMoved;
                break;
            }
        }
        looks.fetch_add(1);
    }
    otherSide.join();

    EXPECT_EQ(0, halfMoved) << "of " << looks.load() << " looks";
    const float* last = places[(kMoves - 1) % 2];
    for (int i = 0; i < kMembers; ++i) {
        EXPECT_EQ(last[0] + static_cast<float>(i), members[i]->GetPositionX()) << i;
        EXPECT_EQ(last[1] - static_cast<float>(2 * i), members[i]->GetPositionY()) << i;
    }
}

// The other side plays, stops, rewinds and rebinds a player on sprites the loading
// frame draws meanwhile: each draw shows a whole frame, never the scale of one and
// the place of another.
TEST_F(DrivenSpritesThreadsTest, TheLoadingFrameNeverDrawsAPlayersFrameHalfApplied)
{
    auto first = std::make_shared<FrameCheckingSprite>();
    auto second = std::make_shared<FrameCheckingSprite>();
    first->SetVisible(true);
    second->SetVisible(true);

    std::atomic<bool> done{false};
    std::thread otherSide([&] {
        AnimationPlayer player;
        player.SetAnimation(Slide());
        player.SetAnimationType(AnimationPlayer::AT_LOOP);
        player.SetSprite(first);
        player.Play();
        // Until the loading frame has drawn often enough to meet every kind of step.
        for (int i = 0; i < 20000 || first->draws.load() + second->draws.load() < 20000; ++i) {
            switch (i % 100) {
            case 25:
                player.Stop();
                player.Play();
                break;
            case 50:
                player.SetAnimationFrame(1);
                break;
            case 75:
                // Rewinds the sprite bound before to the first key.
                player.SetSprite(i % 200 < 100 ? second : first);
                break;
            default:
                player.Update(0.013f, i % 7 == 0);
            }
        }
        done.store(true);
    });
    DrawUntil(done);
    otherSide.join();

    EXPECT_EQ(0, first->halfApplied.load());
    EXPECT_EQ(0, second->halfApplied.load());
}
