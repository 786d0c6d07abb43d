#include "engine/System/TicketLock.h"

namespace EngineCore {

void TicketLock::lock()
{
    std::unique_lock<std::mutex> held(_lock);
    const unsigned long ticket = _drawn++;
    _served.wait(held, [&] { return _done == ticket; });
}

// The waiters are woken before the inner mutex is let go: once it is, the next ticket may be
// served, end its hold and destroy the lock, so nothing here may touch the lock after that.
void TicketLock::unlock()
{
    const std::lock_guard<std::mutex> held(_lock);
    ++_done;
    // Every waiter looks: only the next ticket goes on, the others wait again.
    _served.notify_all();
}

unsigned TicketLock::Waiting() const
{
    const std::lock_guard<std::mutex> held(_lock);
    const unsigned long asked = _drawn - _done;
    return asked == 0 ? 0u : static_cast<unsigned>(asked - 1);
}

}  // namespace EngineCore
