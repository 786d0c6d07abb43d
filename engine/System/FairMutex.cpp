#include "engine/System/FairMutex.h"

namespace EngineCore {

void FairMutex::lock()
{
    const std::thread::id self = std::this_thread::get_id();
    if (_owner.load(std::memory_order_relaxed) == self) {
        _mutex.lock();
        ++_depth;
        return;
    }
    if (self == _favoured.load(std::memory_order_relaxed)) {
        // Counted from before the attempt, so a holder that lets go and asks again finds
        // this thread waiting, however soon it asks.
        _waiting.fetch_add(1);
        // Lowered however the attempt ends: a mutex that throws must not leave the others
        // waiting for a turn that never comes.
        struct Asking {
            FairMutex& self;
            ~Asking()
            {
                {
                    const std::lock_guard<std::mutex> turn(self._turnLock);
                    self._waiting.fetch_sub(1);
                }
                self._turn.notify_all();
            }
        };
        const Asking asking{*this};
        _mutex.lock();
    } else {
        // The favoured thread asked: it goes first.
        if (_waiting.load() > 0) {
            std::unique_lock<std::mutex> turn(_turnLock);
            _turn.wait(turn, [this] { return _waiting.load() == 0; });
        }
        _mutex.lock();
    }
    _owner.store(self, std::memory_order_relaxed);
    _depth = 1;
}

void FairMutex::unlock()
{
    if (--_depth == 0)
        _owner.store(std::thread::id(), std::memory_order_relaxed);
    _mutex.unlock();
}

void FairMutex::Favour(std::thread::id thread)
{
    _favoured.store(thread, std::memory_order_relaxed);
}

bool FairMutex::IsAsked() const
{
    return _waiting.load() > 0;
}

}  // namespace EngineCore
