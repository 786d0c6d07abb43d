// The frame limiter against a pretend device whose frames are drawn or not as the test
// says: a wait that gives up (a hung device) must return, be logged once however many
// frames follow, leave no fence behind, and the limiting must resume once frames are
// drawn again.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/hge/FrameLimiter.h"

using hgeplatform::Fences;
using hgeplatform::FrameLimiter;

namespace {

class PretendDevice final : public Fences {
public:
    bool drawing = true;  // whether a wait sees its frame drawn
    bool canFence = true;
    std::set<uintptr_t> live;
    uintptr_t made = 0;
    int waits = 0;
    int errors = 0;  // waits on or deletions of fences that are not live

    GLsync Make() override {
        if (!canFence) return nullptr;
        live.insert(++made);
        return reinterpret_cast<GLsync>(made);
    }
    bool Wait(GLsync fence) override {
        ++waits;
        if (!live.count(reinterpret_cast<uintptr_t>(fence))) ++errors;
        return drawing;
    }
    void Delete(GLsync fence) override {
        if (live.erase(reinterpret_cast<uintptr_t>(fence)) != 1) ++errors;
    }
};

struct Limiter {
    PretendDevice device;
    std::vector<std::string> lines;
    FrameLimiter limiter{2, [this](const char* line) { lines.push_back(line); }, device};

    // `frames` frames; each must leave at most two fences.
    void Frames(int frames) {
        for (int i = 0; i < frames; ++i) {
            limiter.FrameEnded();
            ASSERT_LE(limiter.FencesHeld(), 2u);
            ASSERT_EQ(device.live.size(), limiter.FencesHeld());
        }
    }
};

const char kGaveUp[] =
    "Gfx_EndScene: the graphics device did not draw a frame within a second (hung or lost?); frames go on "
    "without waiting for it";
const char kDrawsAgain[] = "Gfx_EndScene: the graphics device draws frames again";

TEST(FrameLimiter, AWorkingDeviceIsWaitedForFromTheThirdFrameOn) {
    Limiter l;
    l.Frames(2);
    EXPECT_EQ(0, l.device.waits);
    l.Frames(10);
    EXPECT_EQ(10, l.device.waits);
    EXPECT_TRUE(l.lines.empty());
    l.limiter.Reset();
    EXPECT_TRUE(l.device.live.empty());
    EXPECT_EQ(0, l.device.errors);
}

// Frames go on while the device draws nothing: each frame's wait returns, one line is
// logged for the whole stall, and every fence given up is deleted. When the device draws
// again, the limit holds again and the log says so once; a second stall is logged again.
TEST(FrameLimiter, AWaitThatGivesUpIsLoggedOnceAndTheLimitComesBack) {
    Limiter l;
    l.Frames(5);
    l.device.drawing = false;
    l.Frames(60);
    EXPECT_TRUE(l.limiter.Stalled());
    EXPECT_EQ(std::vector<std::string>{kGaveUp}, l.lines);
    // Each give-up drops every fence: the next wait comes only once two more frames are
    // fenced, so a hung device costs one bounded wait every third frame.
    EXPECT_EQ(20, l.device.waits - 3);
    EXPECT_EQ(0, l.device.errors);

    l.device.drawing = true;
    const int waitsBefore = l.device.waits;
    l.Frames(20);
    EXPECT_FALSE(l.limiter.Stalled());
    EXPECT_EQ((std::vector<std::string>{kGaveUp, kDrawsAgain}), l.lines);
    EXPECT_GE(l.device.waits - waitsBefore, 18);

    l.device.drawing = false;
    l.Frames(10);
    EXPECT_EQ((std::vector<std::string>{kGaveUp, kDrawsAgain, kGaveUp}), l.lines);
    l.limiter.Reset();
    EXPECT_TRUE(l.device.live.empty());
    EXPECT_EQ(0, l.device.errors);
}

// Without fences there is nothing to wait for; a context that goes takes its fences with it
// (Abandon deletes none) and the next one starts unstalled.
TEST(FrameLimiter, NoFencesAndAContextThatGoes) {
    Limiter l;
    l.device.canFence = false;
    l.Frames(10);
    EXPECT_EQ(0, l.device.waits);
    EXPECT_EQ(0u, l.limiter.FencesHeld());

    l.device.canFence = true;
    l.device.drawing = false;
    l.Frames(4);
    EXPECT_TRUE(l.limiter.Stalled());
    l.limiter.Abandon();
    EXPECT_FALSE(l.limiter.Stalled());
    EXPECT_EQ(0u, l.limiter.FencesHeld());
    l.device.live.clear();  // gone with the context
    l.Frames(4);
    EXPECT_EQ(2u, l.lines.size());  // the new context's first stall is logged too
    EXPECT_EQ(0, l.device.errors);
}

}  // namespace
