#pragma once
// A setting of the window that any thread may ask for and only the window's thread hands to
// SDL: SDL's window, cursor and GL calls belong to the thread that made the window, and a
// script of a loading state runs on the loader thread. The newest value asked reads back at
// once, on every thread. The window's thread takes it and applies it: at once when it asked
// itself, else at its next event pump. A take always hands over the newest value, so of two
// calls from two threads the one asked last is the one SDL ends with, whichever thread
// applies it.
//
// Where each SDL call a script can reach runs (a state's start-up script: the loader thread):
//   pointer warp (Input_SetMousePos)       window's thread: asked elsewhere, a WindowRequest
//   cursor shown or hidden (HGE_HIDEMOUSE) window's thread: asked elsewhere, a WindowRequest
//   window title                           the back-end keeps it; its frame function sets it
//   windowed / stretch (HGE_WINDOWED)      held by the render system to the end of the load
//   minimise (survey browser)              window's thread: asked elsewhere, a WindowRequest
//   snapshots, scenes, quads, read-back    refused off the window's thread
//   textures and targets                   CPU copy on any thread; GL on the window's thread
//   mouse position, wheel, display scale   no SDL: state the pump keeps, read under locks
//   audio                                  OpenAL, which is thread-safe; SDL is not used
// Nothing reaches the clipboard, text input (started once with the window), the message box
// (the exit question and the launcher's dialogs, main thread only) or the icon (set by the
// launcher before the loop) from a script.
#include <mutex>

namespace hgeplatform {

template <typename T>
class WindowRequest {
public:
    explicit WindowRequest(const T& value = T()) : value_(value) {}
    // Copied with the state that holds it (the input state is reset by assignment).
    WindowRequest(const WindowRequest& other) { *this = other; }
    WindowRequest& operator=(const WindowRequest& other) {
        if (this == &other) return *this;
        const std::scoped_lock held(lock_, other.lock_);
        value_ = other.value_;
        waiting_ = other.waiting_;
        return *this;
    }

    // The newest value asked, on any thread.
    T Get() const {
        const std::lock_guard<std::mutex> held(lock_);
        return value_;
    }
    // Any thread: `value` is the newest, waiting to be applied.
    void Ask(const T& value) {
        const std::lock_guard<std::mutex> held(lock_);
        value_ = value;
        waiting_ = true;
    }
    // The window's thread: the newest value, and whether it waited to be applied (it no
    // longer does). The caller applies it after the lock is gone: SDL is never called
    // under it, which keeps it a leaf lock.
    bool Take(T* value) {
        const std::lock_guard<std::mutex> held(lock_);
        *value = value_;
        const bool waited = waiting_;
        waiting_ = false;
        return waited;
    }

private:
    mutable std::mutex lock_;
    T value_;
    bool waiting_ = false;
};

}  // namespace hgeplatform
