#pragma once
// SIGTERM, SIGHUP and SIGINT ask the game to end in order, as a script's Quit does:
// the frame loop ends, the profiles are saved and the log is completed. No exit
// question is asked (the window's close button keeps it). The orderly end needs the
// frame loop; when it cannot run (a stuck load, a modal box), a second signal ends
// the process at once with status 1. Signals within half a second of the first are that
// first one delivered again (to the process and to its group), not a second request.
#include <cstdint>

namespace ApplicationCore {

// Installs the handlers. Called before the display is opened, so the window
// system's own handlers leave these signals to us.
void InstallStopSignals();

// True once a stop signal arrived; stays true.
bool StopRequested();

// Forgets an earlier signal (for a second run in one process).
void ClearStopRequest();

// From here on no frame loop runs again: the first stop signal ends the process at
// once with status 1. For the box that ends a failed run, whose text the log and
// stderr already hold.
void EndAtOnceOnStopSignals();

// The clock the handlers read, in nanoseconds, never 0. The monotonic clock unless a test
// puts its own in (null puts the monotonic one back), so that the half-second window is
// driven by the test rather than by how soon the machine delivers a signal. The clock runs
// inside a signal handler: it must be async-signal-safe.
using StopSignalClock = int64_t (*)();
void SetStopSignalClock(StopSignalClock clock);

}  // namespace ApplicationCore
