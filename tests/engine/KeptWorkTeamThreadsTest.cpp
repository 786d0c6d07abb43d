// A kept team is started once: later loops of the same size or smaller reuse it, also when
// its helpers could not all start (a machine short of threads would otherwise stop and start
// them at every loop); only a bigger size than any asked before makes it again.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/System/KeptWorkTeam.h"

using namespace EngineCore;

namespace {

// Starts helpers while fewer than `room` run at once, then fails as a system out of threads
// does; counts every start asked for.
struct ShortOfThreads {
    unsigned room = 0;
    std::atomic<unsigned> running{0};
    unsigned asked = 0;

    WorkTeam::Starter Starter()
    {
        return [this](std::function<void()> run) {
            ++asked;
            if (running == room)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            ++running;
            return std::thread([this, run = std::move(run)] {
                run();
                --running;
            });
        };
    }
};

}  // namespace

TEST(KeptWorkTeamThreadsTest, ATeamThatCameOutShortIsKeptAtTheSizeItReached)
{
    ShortOfThreads system;
    system.room = 2;
    KeptWorkTeam kept(system.Starter());

    EXPECT_EQ(3u, kept.Team(6).Size());
    const unsigned startsAsked = system.asked;
    for (unsigned threads : {6u, 4u, 3u, 6u}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(3u, kept.Team(threads).Size());
        EXPECT_EQ(startsAsked, system.asked) << "the short team's helpers were tried again";
    }

    // A bigger size than any asked before is tried; once there is room the team grows,
    // and a smaller loop after it reuses it: no start asked for, the size it grew to. (An
    // address proves nothing here: a team made again may be handed the freed one's memory.)
    system.room = 7;
    EXPECT_EQ(8u, kept.Team(8).Size());
    const unsigned startsAfterGrowing = system.asked;
    EXPECT_EQ(8u, kept.Team(2).Size());
    EXPECT_EQ(startsAfterGrowing, system.asked) << "the grown team was made again for a smaller loop";

    // The kept team still runs its loops.
    int runs = 0;
    kept.Team(8).For(1, [&](int, unsigned) { ++runs; });
    EXPECT_EQ(1, runs);
}
