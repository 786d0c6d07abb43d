/*
 * Turns SDL events into the game's input: Handle maps each keyboard, mouse button and wheel event
 * to a virtual key, updates the held, pressed and released tables and queues an hgeInputEvent with
 * the modifiers and pointer position of that moment. Text input then fills in the character of the
 * newest queued key press. NextEvent drains the queue oldest first, and EndFrame clears everything
 * that lasts one frame. MousePosition keeps the pointer's coordinates under a lock, so any thread
 * may read or set them.
 */
#include "platform/hge/InputState.h"

#include "platform/hge/VirtualKeys.h"

namespace hgeplatform {
namespace {

// The modifiers of SDL's state when this runs, not when the event happened.
int ModifierFlags() {
    const SDL_Keymod mod = SDL_GetModState();
    int flags = 0;
    if (mod & KMOD_SHIFT) flags |= HGEINP_SHIFT;
    if (mod & KMOD_CTRL) flags |= HGEINP_CTRL;
    if (mod & KMOD_ALT) flags |= HGEINP_ALT;
    if (mod & KMOD_CAPS) flags |= HGEINP_CAPSLOCK;
    if (mod & KMOD_SCROLL) flags |= HGEINP_SCROLLLOCK;
    if (mod & KMOD_NUM) flags |= HGEINP_NUMLOCK;
    return flags;
}

// Left, right and middle only; any other button gives 0, which Handle drops.
int ButtonCode(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return HGEK_LBUTTON;
    case SDL_BUTTON_RIGHT: return HGEK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return HGEK_MBUTTON;
    default: return 0;
    }
}

// The first code point of UTF-8 text, or -1 when the text is empty or malformed.
long FirstCodePoint(const char* text) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    // A byte below 0x80 is its own code point; a zero first byte (empty text) gives -1.
    if (s[0] < 0x80) return s[0] ? long(s[0]) : -1;
    int extra = 0;
    long cp = 0;
    if ((s[0] & 0xE0) == 0xC0) {
        extra = 1;
        cp = s[0] & 0x1F;
    } else if ((s[0] & 0xF0) == 0xE0) {
        extra = 2;
        cp = s[0] & 0x0F;
    } else if ((s[0] & 0xF8) == 0xF0) {
        extra = 3;
        cp = s[0] & 0x07;
    } else {
        return -1;
    }
    // The terminating zero of a cut-short sequence fails this test, so reading stops before the
    // string's end. Example: "é" is C3 A9: cp = 0x03, then (0x03 << 6) | 0x29 = 0xE9 = 233.
    for (int i = 1; i <= extra; ++i) {
        if ((s[i] & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    return cp;
}

}  // namespace

void InputState::Push(int type, int key, int chr, int wheel) {
    hgeInputEvent e{};
    e.type = type;
    e.key = key;
    e.flags = ModifierFlags();
    e.chr = chr;
    e.wheel = wheel;
    mouse_.Get(&e.x, &e.y);
    queue_.push_back(e);
}

// Keys outside 1..255 are dropped. The pressed and released edges stay set until EndFrame, so a
// press and a release in one frame both show.
void InputState::Press(int key) {
    if (!Valid(key)) return;
    held_[key] = true;
    pressed_[key] = true;
    lastKey_ = key;
}

void InputState::Release(int key) {
    if (!Valid(key)) return;
    held_[key] = false;
    released_[key] = true;
}

void InputState::Handle(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_KEYDOWN: {
        const int vk = VirtualKeyOf(ev.key.keysym);
        if (!vk) return;
        const int chr = ControlCharOf(vk);
        Press(vk);
        if (chr) lastChar_ = chr;
        Push(INPUT_KEYDOWN, vk, chr, 0);
        // Marks the event just queued, after Push has set its modifier flags.
        if (ev.key.repeat) queue_.back().flags |= HGEINP_REPEAT;
        return;
    }
    case SDL_KEYUP: {
        const int vk = VirtualKeyOf(ev.key.keysym);
        if (!vk) return;
        Release(vk);
        Push(INPUT_KEYUP, vk, 0, 0);
        return;
    }
    case SDL_TEXTINPUT: {
        // Text arrives after the key that typed it; characters beyond 8 bits are not
        // delivered.
        const long cp = FirstCodePoint(ev.text.text);
        // This drops -1 (malformed or empty), 0, and code points above 255.
        if (cp <= 0 || cp > 255) return;
        // Walks back past mouse events to the newest key event. Only a key down with no character
        // yet takes the text; a key up, or a key down that already has a control character, ends
        // the search with nothing set.
        for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
            if (it->type != INPUT_KEYDOWN && it->type != INPUT_KEYUP) continue;
            if (it->type == INPUT_KEYDOWN && it->chr == 0) {
                it->chr = int(cp);
                lastChar_ = int(cp);
            }
            break;
        }
        return;
    }
    case SDL_MOUSEMOTION:
        mouse_.Set(float(ev.motion.x), float(ev.motion.y));
        Push(INPUT_MOUSEMOVE, 0, 0, 0);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = ButtonCode(ev.button.button);
        if (!button) return;
        mouse_.Set(float(ev.button.x), float(ev.button.y));
        if (ev.type == SDL_MOUSEBUTTONDOWN) {
            Press(button);
            Push(INPUT_MBUTTONDOWN, button, 0, 0);
        } else {
            Release(button);
            Push(INPUT_MBUTTONUP, button, 0, 0);
        }
        return;
    }
    case SDL_MOUSEWHEEL: {
        int delta = ev.wheel.y;
        // Flipped wheels are negated so that a given sign always means the same way; a zero
        // vertical delta is dropped.
        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
        if (!delta) return;
        wheel_.Add(delta);
        Push(INPUT_MOUSEWHEEL, 0, 0, delta);
        return;
    }
    default:
        return;
    }
}

// held_ is kept: keys stay down across frames until released.
void InputState::EndFrame() {
    queue_.clear();
    for (int i = 0; i < 256; ++i) pressed_[i] = released_[i] = false;
    wheel_.Clear();
    lastKey_ = 0;
    lastChar_ = 0;
}

// Only the held state is cleared; this frame's pressed and released edges stay.
void InputState::ReleaseAll() {
    for (bool& h : held_) h = false;
}

bool InputState::NextEvent(hgeInputEvent* out) {
    if (queue_.empty()) return false;
    if (out) *out = queue_.front();
    queue_.pop_front();
    return true;
}

MousePosition& MousePosition::operator=(const MousePosition& other) {
    // Returns early on self-assignment, because locking the same mutex twice would be undefined;
    // scoped_lock takes both locks without deadlock when two copies run in opposite directions.
    if (this == &other) return *this;
    const std::scoped_lock held(lock_, other.lock_);
    x_ = other.x_;
    y_ = other.y_;
    warp_ = other.warp_;
    return *this;
}

// Either pointer may be null, and that coordinate is then skipped.
void MousePosition::Get(float* x, float* y) const {
    const std::lock_guard<std::mutex> held(lock_);
    if (x) *x = x_;
    if (y) *y = y_;
}

void MousePosition::Set(float x, float y) {
    const std::lock_guard<std::mutex> held(lock_);
    x_ = x;
    y_ = y;
}

// One step under the position's lock: of two threads asking, the one whose position stands
// is the one whose warp is taken last. The warp's own lock is a leaf.
void MousePosition::SetAndWarp(float x, float y) {
    const std::lock_guard<std::mutex> held(lock_);
    x_ = x;
    y_ = y;
    warp_.Ask(Point{x, y});
}

// Neither output is touched when no warp waits.
bool MousePosition::TakeWarp(float* x, float* y) {
    Point to;
    if (!warp_.Take(&to)) return false;
    *x = to.x;
    *y = to.y;
    return true;
}

}  // namespace hgeplatform
