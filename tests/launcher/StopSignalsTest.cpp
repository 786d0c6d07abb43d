// Stop signals in a child process: the first asks for the orderly end, copies of it that
// arrive within half a second of it (as `timeout` sends one to the process and to its group)
// change nothing, and a later one ends the process at once with status 1. Once the
// fatal-error box is up there is no orderly end to wait for: every stop ends at once, one
// that came before too.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "launcher/Misc/StopSignals.h"

namespace {

// Runs `body` in a child that installed the handlers; its exit status, or -1.
template <typename Body>
int InChild(Body body)
{
    const pid_t child = fork();
    if (child == 0) {
        ApplicationCore::InstallStopSignals();
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The child's stand-in for the monotonic clock: it stands still until the child moves it,
// so a signal is seen at the time the child says, however late the machine delivers it.
std::atomic<int64_t> g_testNowNs{0};
static_assert(std::atomic<int64_t>::is_always_lock_free, "the signal handler reads the test clock");

int64_t TestNow() { return g_testNowNs.load(); }

const int64_t kMs = 1000 * 1000;

// A signal the child raises with the test clock `at` nanoseconds after the first one;
// `clearFirst` forgets the earlier ones before it.
struct Raised {
    int signal;
    int64_t at;
    bool clearFirst = false;
};

// Raises `signals` in a child on the test clock: 7 when the child ends by itself with a stop
// asked for, 3 when none was, 1 when a signal ended it at once.
int RaiseOnTestClock(const std::vector<Raised>& signals)
{
    return InChild([&signals] {
        ApplicationCore::SetStopSignalClock(&TestNow);
        const int64_t start = 1000 * kMs;
        for (const Raised& r : signals) {
            if (r.clearFirst)
                ApplicationCore::ClearStopRequest();
            g_testNowNs = start + r.at;
            raise(r.signal);
        }
        return ApplicationCore::StopRequested() ? 7 : 3;
    });
}

TEST(StopSignals, CopiesWithinHalfASecondOfTheFirstAskOnceAndALaterOneEndsAtOnce)
{
    struct Case {
        const char* name;
        std::vector<Raised> signals;
        int status;
    };
    const Case cases[] = {
        {"one", {{SIGTERM, 0}}, 7},
        {"two at once", {{SIGTERM, 0}, {SIGINT, 0}}, 7},
        {"three at once", {{SIGTERM, 0}, {SIGINT, 0}, {SIGHUP, 0}}, 7},
        {"a copy just inside the window", {{SIGHUP, 0}, {SIGTERM, 500 * kMs - 1}}, 7},
        {"a second one as the window closes", {{SIGHUP, 0}, {SIGTERM, 500 * kMs}}, 1},
        {"a second one long after", {{SIGTERM, 0}, {SIGTERM, 60000 * kMs}}, 1},
        // The window is counted from the first signal, not moved on by each copy.
        {"copies do not stretch the window", {{SIGTERM, 0}, {SIGTERM, 300 * kMs}, {SIGTERM, 600 * kMs}}, 1},
        // A cleared request starts again from the next signal.
        {"a signal after a clear is a first one", {{SIGTERM, 0}, {SIGTERM, 700 * kMs, true}}, 7},
        {"its own window after a clear", {{SIGTERM, 0}, {SIGTERM, 700 * kMs, true}, {SIGINT, 1100 * kMs}}, 7},
        {"a later one after a clear", {{SIGTERM, 0}, {SIGTERM, 700 * kMs, true}, {SIGINT, 1200 * kMs}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.status, RaiseOnTestClock(c.signals));
    }
}

// On the monotonic clock a second signal at least 700 ms after the first is a second
// request however late either arrives: the window only lengthens the gap.
TEST(StopSignals, OnTheMonotonicClockASecondSignalAfterTheWindowEndsAtOnce)
{
    EXPECT_EQ(1, InChild([] {
                  raise(SIGHUP);
                  std::this_thread::sleep_for(std::chrono::milliseconds(700));
                  raise(SIGTERM);
                  return 7;
              }));
}

TEST(StopSignals, WhileTheErrorBoxIsUpAStopEndsAtOnceEvenOneThatCameBefore)
{
    EXPECT_EQ(1, InChild([] {
                  raise(SIGTERM);
                  ApplicationCore::EndAtOnceOnStopSignals();
                  return 7;
              }));
    EXPECT_EQ(1, InChild([] {
                  ApplicationCore::EndAtOnceOnStopSignals();
                  raise(SIGHUP);
                  return 7;
              }));
    EXPECT_EQ(7, InChild([] {
                  ApplicationCore::EndAtOnceOnStopSignals();
                  return 7;
              }));
}

}  // namespace
