#pragma once
#include <condition_variable>
#include <mutex>

namespace EngineCore {

// A lock taken in the order it was asked for: each asker draws the next ticket and waits for
// its number to be served. With a plain mutex a thread that lets go and asks again at once
// wins again almost every time, so a thread that takes it back to back could keep another
// out for as long as its run lasts; here a thread that asks waits for those who asked before
// it, and never for a later ask. Two threads that share it thus each wait for one hold of the
// other at most.
//
// Like a standard mutex, it may be destroyed by the last thread it served as soon as that
// thread's unlock returns: an unlock touches nothing of the lock once the turn has passed on.
//
// Not recursive. Built from a mutex and a condition variable, so tools that check threads
// see every hand-over; nothing else is taken under its inner mutex.
class TicketLock {
public:
    TicketLock() = default;
    TicketLock(const TicketLock&) = delete;
    TicketLock& operator=(const TicketLock&) = delete;

    void lock();
    void unlock();

    // Askers waiting for their turn, the holder not counted. For tests: a thread known to wait.
    unsigned Waiting() const;

private:
    mutable std::mutex _lock;
    std::condition_variable _served;
    // Under _lock. Tickets drawn and tickets whose hold has ended; the holder, when there is
    // one, has ticket number _done. Unsigned, so a wrap keeps the difference right.
    unsigned long _drawn = 0;
    unsigned long _done = 0;
};

}  // namespace EngineCore
