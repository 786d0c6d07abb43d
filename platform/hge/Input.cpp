// Keyboard and mouse queries; the queue is filled by the frame loop's event pump. The mouse
// position may be read and set, and the wheel read, from any thread; SDL's pointer moves on
// the window's thread only (WindowRequest.h).
#include "platform/hge/Engine.h"

namespace hgeplatform {

void Engine::Input_GetMousePos(float* x, float* y) { input_.MousePos(x, y); }

void Engine::Input_SetMousePos(float x, float y) {
    // Any thread: a running engine has its window, which only the window's thread reads
    // (ApplyMouseWarp).
    if (!Running()) return;
    const DisplayMapping mapping = Mapping();
    const float wx = mapping.WindowX(x);
    const float wy = mapping.WindowY(y);
    input_.SetMousePos(wx, wy);
    if (OnGlThread()) ApplyMouseWarp();
}

void Engine::ApplyMouseWarp() {
    float x = 0.0f, y = 0.0f;
    if (window_ && input_.TakeMouseWarp(&x, &y)) SDL_WarpMouseInWindow(window_, int(x), int(y));
}

int Engine::Input_GetMouseWheel() { return input_.Wheel(); }

bool Engine::Input_IsMouseOver() {
    if (!Running()) return false;
    return !windowed_ || input_.MouseOver();
}

bool Engine::Input_KeyDown(int key) { return input_.KeyDown(key); }
bool Engine::Input_KeyUp(int key) { return input_.KeyUp(key); }
bool Engine::Input_GetKeyState(int key) { return input_.KeyState(key); }
int Engine::Input_GetKey() { return input_.LastKey(); }
int Engine::Input_GetChar() { return input_.LastChar(); }
bool Engine::Input_GetEvent(hgeInputEvent* event) { return input_.NextEvent(event); }

}  // namespace hgeplatform
