// The blur's work team: every chunk of a loop runs once, on one worker at a time per worker
// index, loops follow one another, and a helper held inside a chunk holds back no other
// chunk: the rest of the team takes them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/System/WorkTeam.h"

using namespace EngineCore;

namespace {

// Waits for `done` to hold, up to a bound far past any normal wait; false on the bound.
template <typename Done>
bool WaitFor(Done done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

TEST(WorkTeamThreadsTest, EveryChunkRunsOnceAndEachWorkerRunsOneChunkAtATime)
{
    for (unsigned threads : {1u, 2u, 5u}) {
        SCOPED_TRACE(threads);
        WorkTeam team(threads);
        ASSERT_EQ(threads, team.Size());
        std::vector<std::atomic<bool>> busy(threads);
        std::atomic<int> overlaps{0};
        std::atomic<int> badWorkers{0};
        // Many short loops: helpers that wake late meet loops that have ended.
        for (int loop = 0; loop < 300; ++loop) {
            const int chunks = 1 + loop % 17;
            std::vector<std::atomic<int>> runs(static_cast<size_t>(chunks));
            team.For(chunks, [&](int chunk, unsigned worker) {
                if (worker >= threads) {
                    ++badWorkers;
                    return;
                }
                if (busy[worker].exchange(true))
                    ++overlaps;
                ++runs[static_cast<size_t>(chunk)];
                busy[worker] = false;
            });
            for (int chunk = 0; chunk < chunks; ++chunk)
                ASSERT_EQ(1, runs[static_cast<size_t>(chunk)].load()) << "loop " << loop << " chunk " << chunk;
        }
        EXPECT_EQ(0, overlaps.load());
        EXPECT_EQ(0, badWorkers.load());
    }
}

// The first helper to take a chunk keeps it until every other chunk has run: the caller and
// the other helpers take them. A team that gave each thread a fixed share would leave the
// held helper's share undone.
TEST(WorkTeamThreadsTest, AHeldHelperHoldsBackNoOtherChunk)
{
    WorkTeam team(4);
    const int chunks = 64;
    std::atomic<int> done{0};
    std::atomic<bool> held{false};
    std::atomic<bool> restDone{true};
    team.For(chunks, [&](int, unsigned worker) {
        if (worker != 0 && !held.exchange(true))
            restDone = WaitFor([&] { return done.load() == chunks - 1; });
        ++done;
    });
    EXPECT_EQ(chunks, done.load());
    EXPECT_TRUE(restDone.load()) << "the other chunks waited for the held helper";
}
