// The blur's work team: every chunk of a loop runs once, on one worker at a time per worker
// index, loops follow one another, and a helper held inside a chunk holds back no other
// chunk: the rest of the team takes them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/System/WorkTeam.h"
#include "tests/support/ThreadState.h"

using namespace EngineCore;

namespace {

// Waits for `done` to hold, up to a bound far past any normal wait; false on the bound.
template <typename Done>
bool WaitFor(Done done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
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

namespace {

// Starts helpers as std::thread does until `allowed` have been started, then fails as a
// system out of threads does.
WorkTeam::Starter FailingAfter(unsigned allowed, unsigned& started)
{
    return [allowed, &started](std::function<void()> run) {
        if (started == allowed)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        ++started;
        return std::thread(std::move(run));
    };
}

}  // namespace

// Helpers that cannot be started are done without: the team is smaller, down to the caller
// alone, and still runs every chunk once, each on a worker the team has.
TEST(WorkTeamThreadsTest, ATeamWhoseHelpersCannotAllStartRunsEveryChunk)
{
    for (unsigned allowed : {0u, 1u, 3u}) {
        SCOPED_TRACE(allowed);
        unsigned started = 0;
        WorkTeam team(6, FailingAfter(allowed, started));
        EXPECT_EQ(allowed, started);
        ASSERT_EQ(allowed + 1, team.Size());
        const int chunks = 97;
        std::vector<std::atomic<int>> runs(chunks);
        std::atomic<int> badWorkers{0};
        for (int loop = 0; loop < 20; ++loop) {
            team.For(chunks, [&](int chunk, unsigned worker) {
                badWorkers += worker >= team.Size();
                ++runs[static_cast<size_t>(chunk)];
            });
        }
        for (int chunk = 0; chunk < chunks; ++chunk)
            EXPECT_EQ(20, runs[static_cast<size_t>(chunk)].load()) << "chunk " << chunk;
        EXPECT_EQ(0, badWorkers.load());
    }
}

namespace {

// What a throwing body refers to: every call notes that it began and ended, and a call made
// once For was left counts as late.
struct ThrowingLoop {
    std::atomic<int> begun{0};
    std::atomic<int> ended{0};
    std::atomic<int> helpersInside{0};
    std::atomic<bool> thrown{false};
    // The thread that threw, once it is about to.
    std::atomic<pid_t> thrower{0};
    std::atomic<bool> left{false};
    std::atomic<int> late{0};
};

}  // namespace

// A body that throws, on the caller or on a helper, ends For with that error, never the
// program; For is left only once no helper is inside the body, no chunk starts after it, and
// the team runs loops again afterwards. The error comes while another helper is inside a
// chunk, and that helper stays inside until the caller is asleep in For (waiting for it, as
// it must) or has left For: a For that did not wait for it is left with it inside. The
// chunks under way end only once the thrower has handed its error over and gone to sleep,
// so a chunk that starts after them started after the error, however fast they ran.
TEST(WorkTeamThreadsTest, AThrowingBodyLeavesNoHelperRunning)
{
    struct Case {
        const char* name;
        bool onCaller;
    };
    for (const Case& c : {Case{"caller throws", true}, Case{"helper throws", false}}) {
        SCOPED_TRACE(c.name);
        WorkTeam team(4);
        ASSERT_EQ(4u, team.Size());
        ThrowingLoop loop;
        const pid_t caller = TestSupport::KernelThreadId();
        const int chunks = 400;
        const auto body = [&](int, unsigned worker) {
            if (loop.left)
                ++loop.late;
            ++loop.begun;
            const bool helper = worker != 0;
            loop.helpersInside += helper;
            const bool throws = c.onCaller ? !helper : helper;
            if (throws && !loop.thrown.exchange(true)) {
                WaitFor([&] { return loop.helpersInside.load() > (helper ? 1 : 0); });
                loop.helpersInside -= helper;
                ++loop.ended;
                loop.thrower = TestSupport::KernelThreadId();
                throw std::runtime_error("chunk failed");
            }
            // Everyone else stays inside until the thrower sleeps (in For, or between loops),
            // a helper then until For could have been left.
            WaitFor([&] {
                const pid_t id = loop.thrower.load();
                return loop.left.load() || (id != 0 && TestSupport::IsAsleep(id));
            });
            if (helper)
                WaitFor([&] { return loop.left.load() || TestSupport::IsAsleep(caller); });
            loop.helpersInside -= helper;
            ++loop.ended;
        };
        try {
            team.For(chunks, body);
            ADD_FAILURE() << "For did not throw";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ("chunk failed", error.what());
        }
        const int begun = loop.begun.load();
        const int ended = loop.ended.load();
        loop.left = true;
        EXPECT_EQ(begun, ended) << "a chunk was still running when For threw";
        EXPECT_LT(begun, chunks) << "chunks kept starting after the error";

        std::atomic<int> runs{0};
        team.For(chunks, [&](int, unsigned) { ++runs; });
        EXPECT_EQ(chunks, runs.load());
        EXPECT_EQ(0, loop.late.load()) << "the throwing body was called after For was left";
    }
}
