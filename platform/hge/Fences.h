#pragma once
// The fence calls of the GL thread's waits for the device (the vertex ring's and the frame
// limiter's), apart so their bookkeeping can be followed without a device.
#include <epoxy/gl.h>

namespace hgeplatform {

class Fences {
public:
    // A fence after every command issued so far (null when none can be made).
    virtual GLsync Make() = 0;
    // Waits, within a bound, until the commands before `fence` are done: false when they
    // are not (a hung or lost device), or for a null fence.
    virtual bool Wait(GLsync fence) = 0;
    virtual void Delete(GLsync fence) = 0;
    // OpenGL's sync objects; the context must be current.
    static Fences& Gl();

protected:
    ~Fences() = default;
};

}  // namespace hgeplatform
