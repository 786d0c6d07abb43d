#pragma once
#include <atomic>
#include <condition_variable>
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
// One thread at a time runs the team's loops: each caller of For makes its own team, or
// owns it.
class WorkTeam {
public:
    // A team of `threads` threads in all, the caller included (at least 1).
    explicit WorkTeam(unsigned threads);
    WorkTeam(const WorkTeam&) = delete;
    WorkTeam& operator=(const WorkTeam&) = delete;
    ~WorkTeam();

    unsigned Size() const { return static_cast<unsigned>(_helpers.size()) + 1; }

    // Runs body(chunk, worker) for every chunk in 0..chunks-1 and returns once all have run.
    // `worker` (0..Size()-1) is the same for every chunk one thread runs within a loop: a body
    // keeps its scratch per worker. The caller is worker 0.
    void For(int chunks, const std::function<void(int chunk, unsigned worker)>& body);

private:
    void Help(unsigned worker);
    // Runs chunks of the current loop until none is left; how many it ran.
    int RunChunks(const std::function<void(int, unsigned)>& body, int chunks, unsigned worker);

    std::mutex _lock;
    std::condition_variable _wake;
    std::condition_variable _finished;
    // Under _lock. The loop under way: its body is null between loops, so a helper that wakes
    // late never joins a loop that has ended.
    const std::function<void(int, unsigned)>* _body = nullptr;
    int _chunks = 0;
    int _done = 0;
    unsigned _active = 0;
    unsigned long _loop = 0;
    bool _stop = false;
    std::atomic<int> _next{0};
    std::vector<std::thread> _helpers;
};

}  // namespace EngineCore
