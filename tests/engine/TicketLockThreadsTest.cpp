// A ticket lock may go as a standard mutex may: the last thread it serves destroys it as
// soon as its own unlock returns, while the thread that handed it the turn may still be in
// its unlock. The thread sanitizer sees any touch of the lock after the hand-over as a
// race with the delete (whichever came first in time), so the run below shows it every
// time; without the sanitizer it shows only when the hand-over is slow enough to crash.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/System/TicketLock.h"

using namespace EngineCore;

TEST(TicketLockThreadsTest, TheLastThreadServedMayDestroyTheLockAsItsUnlockReturns)
{
    for (int round = 0; round < 200; ++round) {
        auto* lock = new TicketLock;
        lock->lock();
        std::atomic<bool> asking{false};
        // Asks while the lock is held or just after it is let go: either way it is served
        // last, and nothing else uses the lock once it has.
        std::thread last([&] {
            asking = true;
            lock->lock();
            lock->unlock();
            delete lock;
        });
        // Alternate rounds let go before and after the other thread has had time to ask.
        if (round % 2 == 0) {
            while (!asking.load()) {
                std::this_thread::yield();
            }
        }
        lock->unlock();
        last.join();
    }
}
