#pragma once
// Keeps the game at most a few screen frames ahead of the picture, as a driver does at the
// swap: without it a software renderer lets the game run dozens of frames (and hundreds of
// megabytes) ahead of what is drawn. Each frame's end is fenced; once more frames than the
// limit are fenced, the oldest is waited for.
//
// A wait is bounded (the fences' own bound, a second for OpenGL's): a hung or lost device
// must not hang the frame loop. A wait that gives up drops every fence held (the frames
// behind the one not drawn can't be known drawn either) and the frames go on; the log gets
// one line when the waits start giving up and one when a wait succeeds again, never a line
// a frame. GL thread only.
#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

#include "platform/hge/Fences.h"

namespace hgeplatform {

class FrameLimiter {
public:
    using Log = std::function<void(const char* line)>;

    // At most `most` frames queued but not drawn; `log` takes the lines above.
    FrameLimiter(size_t most, Log log, Fences& fences = Fences::Gl())
        : most_(most), log_(std::move(log)), fences_(fences) {}
    FrameLimiter(const FrameLimiter&) = delete;
    FrameLimiter& operator=(const FrameLimiter&) = delete;
    ~FrameLimiter() = default;  // Reset or Abandon first

    // After each screen frame's draws have been issued.
    void FrameEnded();
    // Deletes every fence held; the context must be current.
    void Reset();
    // Forgets the fences of a context that is going, with it.
    void Abandon();

    size_t FencesHeld() const { return inFlight_.size(); }
    // Whether the last wait gave up (and none has succeeded since).
    bool Stalled() const { return stalled_; }

private:
    void DeleteAll();

    const size_t most_;
    const Log log_;
    Fences& fences_;
    std::deque<GLsync> inFlight_;  // oldest first; never null
    bool stalled_ = false;
};

}  // namespace hgeplatform
