#pragma once
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace EngineCore {

// Shares the chunks of a loop out among the calling thread and helper threads that live as
// long as the team. Chunks are taken one at a time from a shared count, so a helper that the
// system does not run holds nobody back: the others, the caller among them, take its share,
// and a loop ends as soon as its chunks are done. Between loops the helpers sleep on a
// condition variable and never spin, so a team takes no processor time from other threads
// (the renderer's, on a busy machine) while it waits.
//
// A team never ends the program. A helper that cannot be started (no threads or no memory
// left) is done without: the team is then smaller, down to the caller alone, which can run
// every chunk. Every helper started is joined, by the destructor. For returns or throws only
// once no helper is inside the loop any more, so the body and what it refers to may go as
// soon as For is left.
//
// One thread at a time runs the team's loops: each caller of For makes its own team, or
// owns it.
class WorkTeam {
public:
    // Starts one helper running `run`, or throws (std::system_error, std::bad_alloc) when it
    // cannot. The default is a std::thread; tests make starts fail.
    using Starter = std::function<std::thread(std::function<void()> run)>;

    // A team of `threads` threads in all, the caller included (at least 1), or fewer when
    // helpers cannot be started.
    explicit WorkTeam(unsigned threads);
    WorkTeam(unsigned threads, const Starter& start);
    WorkTeam(const WorkTeam&) = delete;
    WorkTeam& operator=(const WorkTeam&) = delete;
    ~WorkTeam();

    unsigned Size() const { return static_cast<unsigned>(_helpers.size()) + 1; }

    // Runs body(chunk, worker) for every chunk in 0..chunks-1 and returns once all have run.
    // `worker` (0..Size()-1) is the same for every chunk one thread runs within a loop: a body
    // keeps its scratch per worker. The caller is worker 0.
    // When the body throws, on the caller or on a helper, no chunk starts any more, For waits
    // for the chunks under way and throws the first error; the team can run loops again.
    void For(int chunks, const std::function<void(int chunk, unsigned worker)>& body);

private:
    void Help(unsigned worker);
    // Runs chunks of the current loop until none is left or one throws; the first error of
    // the loop is kept for the caller.
    void RunChunks(const std::function<void(int, unsigned)>& body, int chunks, unsigned worker);

    std::mutex _lock;
    std::condition_variable _wake;
    std::condition_variable _finished;
    // Under _lock. The loop under way: its body is null between loops, so a helper that wakes
    // late never joins a loop that has ended.
    const std::function<void(int, unsigned)>* _body = nullptr;
    int _chunks = 0;
    unsigned _active = 0;
    unsigned long _loop = 0;
    bool _stop = false;
    // Under _lock: the first error of the loop under way.
    std::exception_ptr _error;
    std::atomic<int> _next{0};
    std::vector<std::thread> _helpers;
};

}  // namespace EngineCore
