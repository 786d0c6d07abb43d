#pragma once
// Keyboard and mouse as the game sees them: a queue of this frame's events, the keys
// held now, the keys pressed and released this frame, and the wheel of this frame.
// The main thread's event pump fills it and the main thread reads it, except the mouse
// position and the wheel: a script of either side of a load may read them on its own
// thread. The position's x and y are read and written together under a lock of their own;
// the wheel is an atomic count.
#include <SDL.h>

#include <atomic>
#include <deque>
#include <mutex>

#include "platform/hge/WindowRequest.h"
#include "platform/hge/hge.h"

namespace hgeplatform {

// The pointer's position in window pixels, whole under its lock, and a warp of the
// pointer: the window's thread takes it and moves SDL's pointer (see WindowRequest.h).
class MousePosition {
public:
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };

    MousePosition() = default;
    MousePosition(const MousePosition& other) { *this = other; }
    MousePosition& operator=(const MousePosition& other);

    void Get(float* x, float* y) const;
    // Where an event puts the pointer.
    void Set(float x, float y);
    // Set now, on any thread; the pointer moves there when the window's thread next takes
    // the warp.
    void SetAndWarp(float x, float y);
    // The newest warp asked and not yet taken; false when none waits.
    bool TakeWarp(float* x, float* y);

private:
    mutable std::mutex lock_;
    float x_ = 0.0f;
    float y_ = 0.0f;
    WindowRequest<Point> warp_;
};

// This frame's wheel movement: the pump adds to it, any thread reads it. Copied with the
// input state.
class WheelCount {
public:
    WheelCount() = default;
    WheelCount(const WheelCount& other) : value_(other.Get()) {}
    WheelCount& operator=(const WheelCount& other) {
        value_.store(other.Get(), std::memory_order_relaxed);
        return *this;
    }

    int Get() const { return value_.load(std::memory_order_relaxed); }
    void Add(int delta) { value_.fetch_add(delta, std::memory_order_relaxed); }
    void Clear() { value_.store(0, std::memory_order_relaxed); }

private:
    std::atomic<int> value_{0};
};

class InputState {
public:
    // Takes a keyboard, text, mouse or wheel event; others are ignored.
    void Handle(const SDL_Event& event);
    // Ends a frame: drops unread events, edges, wheel, last key and character.
    void EndFrame();
    // Releases every key and button without events (the window lost the focus).
    void ReleaseAll();

    bool NextEvent(hgeInputEvent* out);
    // Any thread.
    void MousePos(float* x, float* y) const { mouse_.Get(x, y); }
    // Any thread: reads back at once; TakeMouseWarp on the window's thread hands the
    // position on to SDL.
    void SetMousePos(float x, float y) { mouse_.SetAndWarp(x, y); }
    bool TakeMouseWarp(float* x, float* y) { return mouse_.TakeWarp(x, y); }
    // Any thread.
    int Wheel() const { return wheel_.Get(); }
    bool KeyState(int key) const { return Valid(key) && held_[key]; }
    bool KeyDown(int key) const { return Valid(key) && pressed_[key]; }
    bool KeyUp(int key) const { return Valid(key) && released_[key]; }
    int LastKey() const { return lastKey_; }
    int LastChar() const { return lastChar_; }

    bool MouseOver() const { return mouseOver_; }
    void SetMouseOver(bool over) { mouseOver_ = over; }

private:
    static bool Valid(int key) { return key > 0 && key < 256; }
    void Push(int type, int key, int chr, int wheel);
    void Press(int key);
    void Release(int key);

    std::deque<hgeInputEvent> queue_;
    bool held_[256] = {};
    bool pressed_[256] = {};
    bool released_[256] = {};
    MousePosition mouse_;
    WheelCount wheel_;
    int lastKey_ = 0;
    int lastChar_ = 0;
    bool mouseOver_ = false;
};

}  // namespace hgeplatform
