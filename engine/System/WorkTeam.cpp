#include "engine/System/WorkTeam.h"

#include <new>
#include <system_error>
#include <utility>

namespace EngineCore {

namespace {

std::thread StartThread(std::function<void()> run)
{
    return std::thread(std::move(run));
}

}  // namespace

WorkTeam::WorkTeam(unsigned threads) : WorkTeam(threads, StartThread) {}

WorkTeam::WorkTeam(unsigned threads, const Starter& start)
{
    if (threads <= 1) {
        return;
    }
    // Room for every helper first: adding one started then never throws, so no started
    // helper is ever dropped unjoined.
    try {
        _helpers.reserve(threads - 1);
    } catch (const std::bad_alloc&) {
        return;
    }
    // The first helper that cannot be started ends the starts: workers stay numbered
    // 0..Size()-1, and a system out of threads would refuse the next ones too.
    for (unsigned worker = 1; worker < threads; ++worker) {
        std::thread helper;
        try {
            helper = start([this, worker] { Help(worker); });
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
        if (!helper.joinable()) {
            break;
        }
        _helpers.push_back(std::move(helper));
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
        _error = nullptr;
        _next.store(0);
        ++_loop;
    }
    if (!_helpers.empty()) {
        _wake.notify_all();
    }
    RunChunks(body, chunks, 0);
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> held(_lock);
        // The caller took chunks until none was left to take (all taken, or the rest given
        // up after an error); the helpers still inside the loop run the last of those taken.
        // Once none is inside, `body` may go.
        _finished.wait(held, [this] { return _active == 0; });
        _body = nullptr;
        error = std::exchange(_error, nullptr);
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

void WorkTeam::RunChunks(const std::function<void(int, unsigned)>& body, int chunks, unsigned worker)
{
    try {
        for (int chunk = _next.fetch_add(1); chunk < chunks; chunk = _next.fetch_add(1)) {
            body(chunk, worker);
        }
    } catch (...) {
        // No chunk starts any more; those under way on other threads end.
        _next.store(chunks);
        const std::lock_guard<std::mutex> held(_lock);
        if (!_error) {
            _error = std::current_exception();
        }
    }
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
        // A loop that has ended, or whose chunks are all taken: joining it would only make
        // the caller wait for this helper to leave it again.
        if (_body == nullptr || _next.load() >= _chunks) {
            continue;
        }
        const std::function<void(int, unsigned)>& body = *_body;
        const int chunks = _chunks;
        ++_active;
        held.unlock();
        RunChunks(body, chunks, worker);
        held.lock();
        --_active;
        if (_active == 0) {
            _finished.notify_all();
        }
    }
}

}  // namespace EngineCore
