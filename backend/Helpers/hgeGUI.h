#pragma once
// The back-end's GUI layer: it keeps the pointer position of the frame and draws
// the cursor sprite there. The control list of a full GUI is not needed: the
// engine's GUI system does the dispatch.

#include <functional>
#include <memory>
#include <mutex>

namespace MobrixCore {

class hgeSprite;

class hgeGUI {
public:
    hgeGUI();
    ~hgeGUI();
    hgeGUI(const hgeGUI&) = delete;
    hgeGUI& operator=(const hgeGUI&) = delete;

    // The sprite to draw as the cursor, asked for at every draw and kept alive by the
    // answer while it is drawn: a helper sprite freed since (its resource released or
    // re-initialised) is never drawn. An empty function, or one that answers null,
    // draws no cursor. Any thread may set it (a script of a loading state shows or
    // hides the cursor) while the main thread draws.
    using CursorFunction = std::function<std::shared_ptr<hgeSprite>()>;
    void SetCursor(const CursorFunction& cursor);
    bool HasCursor() const;

    // Reads the pointer and the buttons of this frame; 0: no control acted.
    int Update(float dt);
    // The cursor at the pointer, mapped into the game picture, while the pointer is
    // over the window.
    void Render();

    float GetMouseX() const { return _mouseX; }
    float GetMouseY() const { return _mouseY; }

private:
    // Guards `_cursor` alone; nothing is called under it. Shared, so a draw takes the
    // current function without copying it and keeps it while it runs.
    mutable std::mutex _cursorLock;
    std::shared_ptr<const CursorFunction> _cursor;
    float _mouseX = 0;
    float _mouseY = 0;
    int _wheel = 0;
    bool _leftPressed = false;
    bool _leftReleased = false;
    bool _rightPressed = false;
    bool _rightReleased = false;
};

}  // namespace MobrixCore
