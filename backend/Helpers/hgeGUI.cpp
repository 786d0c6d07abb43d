/*
 * Samples the pointer and mouse buttons from HGE each frame and draws a cursor sprite at the
 * pointer. SetCursor publishes a shared copy of the cursor function under `_cursorLock`. Render
 * takes a reference under that lock and calls the function outside it, so a concurrent SetCursor
 * cannot free it mid-call. Render draws at the position the latest Update read.
 */
#include "backend/Helpers/hgeGUI.h"

#include "backend/Base/HGESystemObject.h"
#include "backend/Helpers/hgeSprite.h"

namespace MobrixCore {

hgeGUI::hgeGUI() = default;

hgeGUI::~hgeGUI() = default;

void hgeGUI::SetCursor(const CursorFunction& cursor)
{
    // The copy is made before locking, and `replaced` is destroyed after the lock guard, so the
    // old function is freed outside the lock.
    std::shared_ptr<const CursorFunction> replaced = cursor ? std::make_shared<const CursorFunction>(cursor) : nullptr;
    std::lock_guard<std::mutex> lock(_cursorLock);
    _cursor.swap(replaced);
}

bool hgeGUI::HasCursor() const
{
    std::lock_guard<std::mutex> lock(_cursorLock);
    return static_cast<bool>(_cursor);
}

int hgeGUI::Update(float)
{
    HGE* hge = HGESystemObject::Instance().GetObjectW();
    if (!hge)
        return 0;
    hge->Input_GetMousePos(&_mouseX, &_mouseY);
    _leftPressed = hge->Input_KeyDown(HGEK_LBUTTON);
    _leftReleased = hge->Input_KeyUp(HGEK_LBUTTON);
    _rightPressed = hge->Input_KeyDown(HGEK_RBUTTON);
    _rightReleased = hge->Input_KeyUp(HGEK_RBUTTON);
    _wheel = hge->Input_GetMouseWheel();
    return 0;
}

void hgeGUI::Render()
{
    HGE* hge = HGESystemObject::Instance().GetObjectW();
    if (!hge)
        return;
    std::shared_ptr<const CursorFunction> cursor;
    {
        std::lock_guard<std::mutex> lock(_cursorLock);
        cursor = _cursor;
    }
    if (!cursor || !hge->Input_IsMouseOver())
        return;
    const std::shared_ptr<hgeSprite> sprite = (*cursor)();
    if (!sprite)
        return;
    // Window coordinates into the picture: with scale 2 and offset 10, a pointer x of 100 draws at
    // 100 / 2 + 10 = 60.
    sprite->Render(_mouseX / hge->Gfx_GetHorizontalScale() + hge->Gfx_GetHorizontalOffset(),
                   _mouseY / hge->Gfx_GetVerticalScale() + hge->Gfx_GetVerticalOffset());
}

}  // namespace MobrixCore
