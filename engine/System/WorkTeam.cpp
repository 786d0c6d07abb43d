#include "engine/System/WorkTeam.h"

namespace EngineCore {

WorkTeam::WorkTeam(unsigned threads)
{
    for (unsigned worker = 1; worker < threads; ++worker) {
        _helpers.emplace_back([this, worker] { Help(worker); });
    }
}

WorkTeam::~WorkTeam()
{
    {
        const std::lock_guard<std::mutex> held(_lock);
        _stop = true;
    }
    _wake.notify_all();
    for (std::thread& helper : _helpers) {
        helper.join();
    }
}

void WorkTeam::For(int chunks, const std::function<void(int, unsigned)>& body)
{
    if (chunks <= 0) {
        return;
    }
    {
        const std::lock_guard<std::mutex> held(_lock);
        _body = &body;
        _chunks = chunks;
        _done = 0;
        _next.store(0);
        ++_loop;
    }
    if (!_helpers.empty()) {
        _wake.notify_all();
    }
    const int ran = RunChunks(body, chunks, 0);
    std::unique_lock<std::mutex> held(_lock);
    _done += ran;
    // Every chunk ran, and no helper is still inside the loop: `body` may go.
    _finished.wait(held, [this] { return _done == _chunks && _active == 0; });
    _body = nullptr;
}

int WorkTeam::RunChunks(const std::function<void(int, unsigned)>& body, int chunks, unsigned worker)
{
    int ran = 0;
    for (int chunk = _next.fetch_add(1); chunk < chunks; chunk = _next.fetch_add(1)) {
        body(chunk, worker);
        ++ran;
    }
    return ran;
}

void WorkTeam::Help(unsigned worker)
{
    unsigned long seen = 0;
    std::unique_lock<std::mutex> held(_lock);
    for (;;) {
        _wake.wait(held, [&] { return _stop || _loop != seen; });
        if (_stop) {
            return;
        }
        seen = _loop;
        if (_body == nullptr) {
            continue;
        }
        const std::function<void(int, unsigned)>& body = *_body;
        const int chunks = _chunks;
        ++_active;
        held.unlock();
        const int ran = RunChunks(body, chunks, worker);
        held.lock();
        _done += ran;
        --_active;
        if (_active == 0 && _done == _chunks) {
            _finished.notify_all();
        }
    }
}

}  // namespace EngineCore
