#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace EngineCore {

// A recursive lock at which one thread, the favoured one, goes first: while it waits for the
// lock, every other thread that does not hold the lock waits for it to have had its turn
// before starting to take it. With a plain mutex a thread that lets go and asks again at once
// wins again almost every time, so a run of short holds on another thread could keep the
// favoured one out for as long as the run lasts; here it waits for one hold at most. Nested
// locks by the holder never wait.
//
// The lock itself is an ordinary recursive mutex, so tools that check lock order see it as
// one; the turn is kept apart. A thread waits for the favoured one only while it holds no
// level of this lock, and the favoured thread then needs nothing but the mutex, so taking
// turns adds no wait that a plain lock would not have.
class FairMutex {
public:
    FairMutex() = default;
    FairMutex(const FairMutex&) = delete;
    FairMutex& operator=(const FairMutex&) = delete;

    void lock();
    void unlock();

    // The thread that goes first from now on (none at first: the lock is then a plain one).
    void Favour(std::thread::id thread);
    // True while the favoured thread waits for the lock (or, briefly, takes it). For tests:
    // a thread known to wait.
    bool IsAsked() const;

private:
    std::recursive_mutex _mutex;
    // Written only by the thread that holds _mutex, so a thread that reads its own id here
    // holds it.
    std::atomic<std::thread::id> _owner{};
    unsigned _depth = 0;
    std::atomic<std::thread::id> _favoured{};
    // The favoured thread while it takes the mutex (0 or 1).
    std::atomic<int> _waiting{0};
    std::mutex _turnLock;
    std::condition_variable _turn;
};

}  // namespace EngineCore
