#include "platform/hge/VertexRing.h"

#include <algorithm>

namespace hgeplatform {

bool VertexRing::Place(int count, int* first) {
    int64_t start = issued_;
    const int64_t offset = start % capacity_;
    if (offset + count > capacity_) start += capacity_ - offset;  // the tail stays unused this lap
    if (start % capacity_ == 0) lastLapEnd_ = issued_;
    // The part [start, start + count) last held the vertices a lap before, up to where that
    // lap ended; past that end, vertices of the lap before it, whose draws ended before
    // any of the last lap's could be overwritten.
    const int64_t reused = std::min(start + count - capacity_, lastLapEnd_);
    while (done_ < reused) {
        // Round again before a frame's end fenced the lap: fence it now.
        if (pending_.empty()) pending_.push_back({fences_.Make(), issued_});
        const Pending oldest = pending_.front();
        pending_.pop_front();
        const bool ok = fences_.Wait(oldest.fence);
        fences_.Delete(oldest.fence);
        if (!ok) return false;
        done_ = oldest.covers;
    }
    placed_ = start + count;
    *first = int(start % capacity_);
    return true;
}

void VertexRing::FrameEnded() {
    if (issued_ < nextFence_) return;
    pending_.push_back({fences_.Make(), issued_});
    nextFence_ = (issued_ / stretch_ + 1) * stretch_;
}

void VertexRing::Reset() {
    for (const Pending& p : pending_) fences_.Delete(p.fence);
    pending_.clear();
    issued_ = placed_ = done_ = lastLapEnd_ = 0;
    nextFence_ = stretch_;
}

}  // namespace hgeplatform
