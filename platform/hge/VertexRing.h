#pragma once
// Where each batch goes in the quad renderer's one vertex buffer, used as a ring: batches
// follow each other through the storage and wrap to its start, and the storage is never
// replaced. (A fresh storage per wrap cost the driver an allocation and a clear of 6 MB,
// and when the C library handed the freed one back to the system, a page fault per page
// of the next one: a light scene ran at half speed in some runs.)
//
// The writes stay unsynchronised; what keeps them off the data a queued draw still reads
// is a fence after the draws of each stretch of the ring, set at the next frame's end
// (a fence hands the queued draws to the device: mid-frame, on the software rasteriser,
// it would split the frame's rasterising in two), or at once when the ring comes round
// before one. Writing into a part of the previous lap first waits for the fence that
// covers it, so only a ring that comes round to draws not yet done waits. GL thread only.
#include <cstdint>
#include <deque>

#include "platform/hge/Fences.h"

namespace hgeplatform {

class VertexRing {
public:
    // A ring of `capacity` vertices with a fence every `stretch` vertices or so.
    VertexRing(int capacity, int stretch, Fences& fences = Fences::Gl())
        : capacity_(capacity), stretch_(stretch), fences_(fences), nextFence_(stretch) {}
    VertexRing(const VertexRing&) = delete;
    VertexRing& operator=(const VertexRing&) = delete;
    ~VertexRing() = default;  // Reset first, while the context is current

    // The index of the first of `count` vertices (1 to the capacity), in one piece after
    // the vertices placed before, or at the ring's start when they do not fit before its
    // end. Once it returns, no draw queued before reads that part. False when a wait
    // failed: the storage can't be written safely; give it fresh storage and Reset.
    bool Place(int count, int* first);
    // The draws of the vertices placed last have been issued.
    void Issued() { issued_ = placed_; }
    // At a frame's end: fences the draws issued since the last fence once they reach past
    // a stretch.
    void FrameEnded();
    // Deletes every fence and starts again at the ring's start, as with fresh storage.
    void Reset();

    size_t FencesHeld() const { return pending_.size(); }

private:
    struct Pending {
        GLsync fence;
        int64_t covers;  // the vertices before this position were drawn before the fence
    };
    const int capacity_;
    const int stretch_;
    Fences& fences_;
    // Positions count every vertex since the start (the ring's index is the position
    // modulo the capacity): they only grow, so "before" needs no lap numbers.
    int64_t issued_ = 0;  // end of the vertices whose draws have been issued
    int64_t placed_ = 0;  // end of the vertices placed last
    int64_t done_ = 0;    // the draws of the vertices before this are known to be done
    int64_t lastLapEnd_ = 0;  // end of the vertices of the lap before the current one
    int64_t nextFence_;   // the next stretch boundary that earns a fence
    std::deque<Pending> pending_;  // oldest first
};

}  // namespace hgeplatform
