#include "platform/hge/FrameLimiter.h"

namespace hgeplatform {

void FrameLimiter::FrameEnded() {
    // The fence also hands the frame to the device now rather than when its queue fills.
    // Without one (none can be made) there is nothing to wait for.
    if (GLsync fence = fences_.Make()) inFlight_.push_back(fence);
    while (inFlight_.size() > most_) {
        const GLsync oldest = inFlight_.front();
        inFlight_.pop_front();
        const bool drawn = fences_.Wait(oldest);
        fences_.Delete(oldest);
        if (drawn) {
            if (stalled_ && log_) log_("Gfx_EndScene: the graphics device draws frames again");
            stalled_ = false;
            continue;
        }
        if (!stalled_ && log_)
            log_("Gfx_EndScene: the graphics device did not draw a frame within a second (hung or lost?); "
                 "frames go on without waiting for it");
        stalled_ = true;
        DeleteAll();
    }
}

void FrameLimiter::Reset() {
    DeleteAll();
    stalled_ = false;
}

void FrameLimiter::Abandon() {
    inFlight_.clear();
    stalled_ = false;
}

void FrameLimiter::DeleteAll() {
    for (GLsync fence : inFlight_) fences_.Delete(fence);
    inFlight_.clear();
}

}  // namespace hgeplatform
