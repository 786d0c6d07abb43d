#include "platform/hge/Fences.h"

namespace hgeplatform {

namespace {

class GlFences final : public Fences {
public:
    GLsync Make() override { return glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0); }
    bool Wait(GLsync fence) override {
        if (!fence) return false;
        // The flush bit hands the queued commands to the device, or the wait could outlast
        // them. A working device ends a frame's draws within a frame or two: a second
        // means a hung or lost one, and then the frame loop goes on (the ring with fresh
        // storage, the frame limiter without its fences) rather than stop.
        constexpr GLuint64 kLimitNs = 1000000000;
        const GLenum result = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kLimitNs);
        return result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED;
    }
    void Delete(GLsync fence) override {
        if (fence) glDeleteSync(fence);
    }
};

}  // namespace

Fences& Fences::Gl() {
    static GlFences fences;
    return fences;
}

}  // namespace hgeplatform
