// The vertex ring's bookkeeping against a pretend device whose draws are done only once a
// fence after them has been waited for: so a write over vertices still to be drawn, a
// needless wait or a fence left behind shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "platform/hge/VertexRing.h"

using hgeplatform::Fences;
using hgeplatform::VertexRing;

namespace {

class PretendDevice final : public Fences {
public:
    int64_t issued = 0;  // vertices whose draws have been issued
    int64_t done = 0;    // vertices whose draws are done
    int waits = 0;
    bool failWaits = false;
    std::map<uintptr_t, int64_t> live;  // fence -> vertices issued before it
    int made = 0;
    int errors = 0;  // waits on or deletions of fences that are not live

    GLsync Make() override {
        live[uintptr_t(++made)] = issued;
        return reinterpret_cast<GLsync>(uintptr_t(made));
    }
    bool Wait(GLsync fence) override {
        ++waits;
        const auto it = live.find(reinterpret_cast<uintptr_t>(fence));
        if (it == live.end()) {
            ++errors;
            return false;
        }
        if (failWaits) return false;
        if (it->second > done) done = it->second;
        return true;
    }
    void Delete(GLsync fence) override {
        if (live.erase(reinterpret_cast<uintptr_t>(fence)) != 1) ++errors;
    }
};

// Places batches of 1 to `largest` vertices (now and then a whole ring) over many laps,
// a frame ending after every `frame` batches (0: never), checking each placement against
// what the slots hold.
void RunLaps(int capacity, int stretch, int largest, int frame, unsigned seed) {
    PretendDevice device;
    VertexRing ring(capacity, stretch, device);
    std::vector<int64_t> slots(size_t(capacity), -1);  // position of the vertex each holds
    std::mt19937 random(seed);
    int64_t written = 0;
    for (int batch = 0; written < int64_t(capacity) * 20; ++batch) {
        const int count = batch % 37 == 36 ? capacity : 1 + int(random() % unsigned(largest));
        // A wait is due only when the part holds vertices whose draws are not known done.
        int first = -1;
        const int waitsBefore = device.waits;
        const int64_t doneBefore = device.done;
        ASSERT_TRUE(ring.Place(count, &first));
        ASSERT_GE(first, 0);
        ASSERT_LE(first + count, capacity);
        bool due = false;
        for (int i = first; i < first + count; ++i) {
            const int64_t held = slots[size_t(i)];
            if (held < 0) continue;
            ASSERT_LT(held, device.done) << "slot " << i << " is written while its draw is queued";
            due |= held >= doneBefore;
        }
        if (!due) {
            EXPECT_EQ(device.waits, waitsBefore) << "a wait for vertices already drawn";
        }
        for (int i = first; i < first + count; ++i) slots[size_t(i)] = written++;
        device.issued = written;
        ring.Issued();
        if (frame && batch % frame == frame - 1) ring.FrameEnded();
        ASSERT_LE(ring.FencesHeld(), size_t(capacity / stretch + 2));
    }
    EXPECT_GT(device.waits, 0);
    ring.Reset();
    EXPECT_TRUE(device.live.empty()) << device.live.size() << " fences left";
    EXPECT_EQ(device.errors, 0);
}

}  // namespace

TEST(VertexRing, LapsAfterLapsNeverOverwriteQueuedVerticesNorWaitNeedlessly) {
    struct Case {
        int capacity, stretch, largest, frame;
    } cases[] = {
        {1000, 250, 40, 5},    // many batches a stretch
        {1000, 250, 400, 3},   // batches over stretches and over the ring's end
        {1000, 1000, 90, 7},   // one fence a lap
        {1024, 1, 700, 1},     // a fence after every batch
        {1000, 250, 300, 0},   // no frame ends: every fence made when the ring comes round
        {1000, 100, 60, 40},   // frames of more than a lap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.capacity << " / " << c.stretch << " / " << c.largest << " / "
                                          << c.frame);
        RunLaps(c.capacity, c.stretch, c.largest, c.frame, unsigned(c.largest));
    }
}

TEST(VertexRing, AFailedWaitStopsTheReuseAndResetStartsAFreshRing) {
    PretendDevice device;
    VertexRing ring(100, 25, device);
    int first = -1;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(ring.Place(20, &first));
        device.issued += 20;
        ring.Issued();
        ring.FrameEnded();
    }
    device.failWaits = true;
    EXPECT_FALSE(ring.Place(20, &first));
    ring.Reset();
    EXPECT_TRUE(device.live.empty());
    // Fresh storage holds nothing queued: the whole of it goes without a wait.
    const int waits = device.waits;
    ASSERT_TRUE(ring.Place(100, &first));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(device.waits, waits);
    EXPECT_EQ(device.errors, 0);
}
