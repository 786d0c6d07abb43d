/*
 * Routes input to GUI controls and drives the custom cursor and the update and render functions
 * set from outside. RegisterControl and UnregisterControl file controls per game state under
 * controlsLock. AddEvent re-sorts a copy of the current state's controls when marked, then sends
 * typed characters to the active edit box and mouse events through Dispatch, which picks one
 * target and sends it hover, press, click or leave events. AddMouseEvent remembers whether a press
 * landed on a control or was passed on, so the moves and the release that follow go the same way.
 * The keyboard and mouse handlers return true when the GUI leaves the event to go on.
 */
#include "engine/GUI/GUISystem.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/GUI/Control.h"
#include "engine/GUI/Cursor.h"
#include "engine/GUI/EditBox.h"
#include "engine/GUI/GuiEvent.h"
#include "engine/Input/DeviceManager.h"
#include "engine/Input/InputEvent.h"
#include "engine/Input/InputSystem.h"
#include "engine/Input/MouseDevice.h"
#include "engine/Renderer/GameStateScope.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/System/EngineError.h"
#include "engine/System/Mutex.h"
#include "engine/System/MutexLocker.h"

namespace EngineCore {

namespace {

const char* const kSource = "GUI\\GUISystem.cpp";

using ControlPtr = std::shared_ptr<Control>;

// The input system's mouse; throws "Internal error." at `line` without one.
std::shared_ptr<MouseDevice> RequireMouse(int line)
{
    std::shared_ptr<MouseDevice> mouse;
    const std::shared_ptr<DeviceManager>& manager = InputSystem::Instance().GetDeviceManager();
    std::shared_ptr<InputDevice> device;
    if (manager && manager->GetDevice(InputDevice::kDeviceMouse, device))
        mouse = std::dynamic_pointer_cast<MouseDevice>(device);
    if (!mouse)
        ThrowEngineError(kSource, line, "Internal error.");
    return mouse;
}

CPoint PointerOf(const MouseDevice& mouse)
{
    // The pitch axis gives x and the yaw axis gives y, each truncated to an int32.
    return CPoint{TruncateToInt32(mouse.GetAxisAbs(MouseDevice::kPitchAxis)),
                  TruncateToInt32(mouse.GetAxisAbs(MouseDevice::kYawAxis))};
}

void Send(const ControlPtr& control, const std::shared_ptr<GuiEvent>& event, GuiEvent::EventType type,
          const CPoint& point)
{
    // One event object may be sent more than once, so its type and position are overwritten before
    // each send.
    event->SetType(type);
    event->SetMousePosition(point);
    control->HandleEvent(event);
}

}  // namespace

struct GUISystem::Impl {
    // Set by either side of a load ("GUISystem:Enable"/"Disable"); read by every frame.
    std::atomic<bool> enabled{true};
    // Set from any thread that files or drops a control; guarded by `controlsLock`.
    bool needsResort = true;
    // Set by a real move during a frame. Update replays the last move only while this is false,
    // then clears it.
    bool mouseMovedThisFrame = false;
    // True after a press that found a target, until the release with no other button down. Later
    // presses stay in the GUI while it is set.
    bool pressOnControl = false;
    // True after a press that found no target, until the release with no other button down.
    // Meanwhile moves and presses skip dispatch and go on.
    bool pressPassedOn = false;
    // Read by the back-end's input pump without the lock.
    std::atomic<bool> systemCursor{false};
    // Guards cursor, cursorResource, updater and renderer.
    mutable Mutex lock;
    // Points into cursorResource when that is a Cursor, else null. It is set together with
    // cursorResource under lock.
    Cursor* cursor = nullptr;
    std::shared_ptr<Resource> cursorResource;
    // The control last sent kMouseOver. It is cleared when an event finds no target and it is not
    // the pressed control.
    ControlPtr hovered;
    // The control that took the left press. On release it gets the click or the leave wherever the
    // pointer is, and hover changes send it no leave meanwhile.
    ControlPtr pressed;
    // The last move event, replayed by Update.
    std::shared_ptr<InputEvent> lastMouseMove;
    // Shared, so a frame takes the current one without copying it and keeps it alive
    // while it runs, even if the call replaces it.
    std::shared_ptr<const std::function<void(float)>> updater;
    std::shared_ptr<const std::function<void()>> renderer;
    // Every state's controls, filed by the owner of the thread that made them: the
    // loader thread files the entering state's while the main thread dispatches.
    // Guarded by `controlsLock`, which is never held while a control is called.
    std::mutex controlsLock;
    // Keyed by the state name from GameStateScope::Owner at registration.
    std::map<std::string, std::list<ControlPtr>> controls;
    // The current state's controls in dispatch order; used on the dispatching thread.
    std::vector<ControlPtr> sorted;
    std::shared_ptr<const std::function<void(bool)>> systemCursorListener;

    // A copy of the current state's controls.
    std::vector<ControlPtr> CurrentControls()
    {
        const std::string current = RenderSystem::Instance().GetCurrentGameState();
        std::lock_guard<std::mutex> guard(controlsLock);
        const auto found = controls.find(current);
        if (found == controls.end())
            return {};
        // A copy, so callers can walk and call the controls after the lock is released.
        return std::vector<ControlPtr>(found->second.begin(), found->second.end());
    }

    void MarkResort()
    {
        std::lock_guard<std::mutex> guard(controlsLock);
        needsResort = true;
    }

    void Resort()
    {
        {
            std::lock_guard<std::mutex> guard(controlsLock);
            if (!needsResort)
                return;
            // Cleared before the copy is taken: a registration arriving after this sets it again
            // and is picked up on the next event.
            needsResort = false;
        }
        sorted = CurrentControls();
        // Stable: controls of equal priority keep their registration order.
        std::stable_sort(sorted.begin(), sorted.end(),
                  [](const ControlPtr& a, const ControlPtr& b) { return a->GetPriority() < b->GetPriority(); });
    }

    // Capture first, then the lowest priority value whose rectangle and shape hold
    // the point. Chosen before any control is called.
    ControlPtr FindTarget(const CPoint& point) const
    {
        // Capture: the first visible control with drag-and-drop enabled takes every event,
        // wherever the point is.
        for (const ControlPtr& control : sorted)
            if (control->IsVisible() && control->IsDragAndDropEnable())
                return control;
        // sorted ascends by priority, so with priorities 1 and 5 both under the point, the 1 wins.
        // The shape test runs only inside the rectangle.
        for (const ControlPtr& control : sorted)
            if (control->IsVisible() && control->GetViewRect().PtInRect(point) && control->IsCollided(point))
                return control;
        return nullptr;
    }

    bool Dispatch(const MouseEvent& event);
};

// One mouse event through the controls. The shares taken here keep every control
// that is called alive for the whole step, whatever its action frees or resets.
bool GUISystem::Impl::Dispatch(const MouseEvent& event)
{
    const CPoint point{event.GetAbsolutePosition().x, event.GetAbsolutePosition().y};
    const ControlPtr target = FindTarget(point);
    const int state = event.GetState();
    const bool left = event.GetKeyType() == MouseDevice::kLeftButton;

    if (target) {
        if (state == InputEvent::kStateAxisChanged) {
            // The hover and the leave of one move travel in one event object.
            const auto moveEvent = std::make_shared<GuiEvent>();
            Send(target, moveEvent, GuiEvent::kMouseOver, point);
            const ControlPtr old = hovered;
            // No leave for the pressed control: the release decides between its click and its
            // leave.
            if (old && old != target && old != pressed)
                Send(old, moveEvent, GuiEvent::kMouseOut, point);
            hovered = target;
        } else if (state == InputEvent::kStatePressed && left && !pressed) {
            Send(target, std::make_shared<GuiEvent>(), GuiEvent::kPress, point);
            pressed = target;
        }
    }
    // The release is handled even without a target, so a press dragged off every control still
    // ends with a leave.
    if (state == InputEvent::kStateReleased && left) {
        const ControlPtr holder = pressed;
        // Cleared before the send, so the handler already sees no press pending.
        pressed.reset();
        if (holder) {
            const auto releaseEvent = std::make_shared<GuiEvent>();
            // Click only when the release lands on the pressed control. For a press on A and a
            // release over B, A gets a leave and B nothing.
            Send(holder, releaseEvent, holder == target ? GuiEvent::kClick : GuiEvent::kMouseOut, point);
        }
    }
    // Over no control, the hovered one gets a leave, unless it is the pressed one, which the
    // release handles.
    if (!target) {
        const ControlPtr old = hovered;
        if (old && old != pressed) {
            hovered.reset();
            Send(old, std::make_shared<GuiEvent>(), GuiEvent::kMouseOut, point);
        }
    }
    return static_cast<bool>(target);
}

GUISystem& GUISystem::Instance()
{
    // A function-local static, so the first call builds it and later calls share it.
    static GUISystem instance;
    return instance;
}

GUISystem::GUISystem() : _impl(new Impl) {}

GUISystem::~GUISystem()
{
    delete _impl;
    _impl = nullptr;
}

void GUISystem::Init() {}

void GUISystem::Enable()
{
    _impl->enabled = true;
}

void GUISystem::Disable()
{
    _impl->enabled = false;
}

bool GUISystem::IsEnabled() const
{
    return _impl->enabled;
}

void GUISystem::ResortControls()
{
    _impl->MarkResort();
}

void GUISystem::RegisterControl(const std::shared_ptr<Control>& control)
{
    if (!control)
        return;
    // Controls are filed under the state being built on this thread, and registering outside any
    // state scope throws.
    const std::string owner = GameStateScope::Owner();
    if (owner.empty())
        ThrowEngineError(kSource, 259, "Internal error.");
    std::lock_guard<std::mutex> guard(_impl->controlsLock);
    std::list<ControlPtr>& list = _impl->controls[owner];
    // A second registration of the same control in one state is ignored, so it is dispatched once.
    if (std::find(list.begin(), list.end(), control) != list.end())
        return;
    list.push_back(control);
    // Set directly because the guard is already held: MarkResort would lock controlsLock again.
    _impl->needsResort = true;
}

// Every state's list is searched: a script object collected while another state
// is current must not leave its control behind for its own state's next visit.
void GUISystem::UnregisterControl(const std::shared_ptr<Control>& control)
{
    // Declared first: a last share is dropped after the lock is released.
    ControlPtr dropped;
    std::lock_guard<std::mutex> guard(_impl->controlsLock);
    _impl->needsResort = true;
    for (auto& entry : _impl->controls) {
        std::list<ControlPtr>& list = entry.second;
        const auto found = std::find(list.begin(), list.end(), control);
        if (found != list.end()) {
            dropped = std::move(*found);
            list.erase(found);
            return;
        }
    }
}

bool GUISystem::AddEvent(const std::shared_ptr<InputEvent>& event) const
{
    // Resort runs even when disabled or given a null event, so sorted follows registrations on
    // every call.
    _impl->Resort();
    if (!_impl->enabled || !event)
        return false;
    switch (event->GetType()) {
    case InputEvent::kEventKeyboard:
        return AddKeyboardEvent(*event);
    case InputEvent::kEventMouse:
        // Only moves are kept for replay. Presses and releases are never replayed.
        if (event->GetState() == InputEvent::kStateAxisChanged)
            _impl->lastMouseMove = event;
        return AddMouseEvent(static_cast<const MouseEvent&>(*event));
    default:
        return false;
    }
}

bool GUISystem::AddKeyboardEvent(const InputEvent& event) const
{
    std::shared_ptr<EditBox> box;
    // The first active edit box in dispatch order takes the keys.
    for (const ControlPtr& control : _impl->sorted) {
        if (control->GetType() != Control::kEditBox)
            continue;
        auto candidate = std::dynamic_pointer_cast<EditBox>(control);
        if (candidate && candidate->GetState() == EditBox::kActive) {
            box = candidate;
            break;
        }
    }
    // With no active box, or a state other than pressed, the key goes on untouched.
    if (!box || event.GetState() != InputEvent::kStatePressed)
        return true;
    const auto* key = dynamic_cast<const KeyboardEvent*>(&event);
    // A keyboard event that is not a KeyboardEvent reads as -1 and goes on.
    const int keyChar = key ? key->GetKeyChar() : -1;
    // Keys that type nothing (Shift, arrows...) are not text: they pass on.
    if (keyChar <= 0)
        return true;
    auto guiEvent = std::make_shared<GuiEvent>();
    guiEvent->SetType(GuiEvent::kCharacter);
    guiEvent->SetKeyChar(keyChar);
    box->HandleEvent(guiEvent);
    // A typed character is consumed and does not go on past the GUI.
    return false;
}

bool GUISystem::AddMouseEvent(const MouseEvent& event) const
{
    Impl& impl = *_impl;
    switch (event.GetState()) {
    case InputEvent::kStateAxisChanged: {
        // While a press is passed on, moves skip dispatch, so controls see no hover until the
        // release.
        if (impl.pressPassedOn)
            return true;
        const bool found = impl.Dispatch(event);
        impl.mouseMovedThisFrame = true;
        // A move over a control stays in the GUI; a move over none goes on.
        return !found;
    }
    case InputEvent::kStatePressed: {
        if (impl.pressPassedOn)
            return true;
        const bool found = impl.Dispatch(event);
        // After one press landed on a control, later presses stay in the GUI even off every
        // control. For example, left on a button and then right on empty space are both kept.
        if (impl.pressOnControl)
            return false;
        if (found) {
            impl.pressOnControl = true;
            return false;
        }
        // A press off every control with none pending: it and the moves and presses up to the last
        // release go on.
        impl.pressPassedOn = true;
        return true;
    }
    case InputEvent::kStateReleased: {
        const std::shared_ptr<MouseDevice> mouse = RequireMouse(568);
        bool otherDown = false;
        // Checks the left through middle buttons other than the released one.
        for (int button = MouseDevice::kLeftButton; button <= MouseDevice::kMiddleButton; ++button)
            if (button != event.GetKeyType() && mouse->GetKeyStatus(button) == MouseDevice::kKeyDown)
                otherDown = true;
        // Another button is still down, so this release ends nothing and both flags stay set.
        if (otherDown) {
            if (impl.pressPassedOn)
                return true;
            impl.Dispatch(event);
            return false;
        }
        // The last button up ends a passed-on sequence without any dispatch.
        if (impl.pressPassedOn) {
            impl.pressPassedOn = false;
            return true;
        }
        // The last button up after a press on a control is dispatched, so the pressed control gets
        // its click or leave. With neither flag set, nothing is dispatched.
        if (impl.pressOnControl) {
            impl.Dispatch(event);
            impl.pressOnControl = false;
        }
        return false;
    }
    default:
        return false;
    }
}

void GUISystem::Reset()
{
    Impl& impl = *_impl;
    // sorted is emptied here and rebuilt by the next AddEvent's Resort, since MarkResort set the
    // flag.
    impl.enabled = true;
    impl.MarkResort();
    impl.mouseMovedThisFrame = false;
    impl.pressOnControl = false;
    impl.pressPassedOn = false;
    impl.hovered.reset();
    impl.pressed.reset();
    impl.sorted.clear();
    // A copy: a control's reset may register or unregister controls.
    const std::vector<ControlPtr> current = impl.CurrentControls();
    for (const ControlPtr& control : current)
        control->Reset();
}

void GUISystem::Release()
{
    // Reset runs first. The cursor's share moves into dropped, which outlives locker, so it is
    // released after the lock.
    Reset();
    std::shared_ptr<Resource> dropped;
    MutexLocker locker(_impl->lock);
    _impl->cursor = nullptr;
    _impl->cursorResource.swap(dropped);
}

void GUISystem::Update(float dt)
{
    std::shared_ptr<Resource> cursorResource;
    std::shared_ptr<const std::function<void(float)>> updater;
    {
        MutexLocker locker(_impl->lock);
        // Copied under lock and called after it is released, so the lock is not held while the
        // cursor or the updater runs.
        cursorResource = _impl->cursorResource;
        updater = _impl->updater;
    }
    if (auto* cursor = dynamic_cast<Cursor*>(cursorResource.get()))
        cursor->Update(dt);
    // A replay happens only when no real move came this frame.
    if (!_impl->mouseMovedThisFrame && _impl->lastMouseMove) {
        // So hover and leave follow controls that move or appear under a resting pointer.
        const std::shared_ptr<InputEvent> replay = _impl->lastMouseMove;
        AddEvent(replay);
    }
    if (updater)
        (*updater)(dt);
    // Cleared after the updater, so only moves of the next frame count for it.
    _impl->mouseMovedThisFrame = false;
}

void GUISystem::SystemUpdate(float dt)
{
    MutexLocker locker(_impl->lock);
    // Unlike Update, this calls the updater with lock held and skips the cursor and the move
    // replay.
    const std::shared_ptr<const std::function<void(float)>> updater = _impl->updater;
    if (updater)
        (*updater)(dt);
}

void GUISystem::Render()
{
    std::shared_ptr<const std::function<void()>> renderer;
    {
        MutexLocker locker(_impl->lock);
        renderer = _impl->renderer;
    }
    if (renderer)
        (*renderer)();
}

void GUISystem::SetUpdaterFunction(const std::function<void(float)>& updater)
{
    // An empty function stores null, so Update and Render skip the call. The shared copy is made
    // before locking.
    auto shared = updater ? std::make_shared<const std::function<void(float)>>(updater) : nullptr;
    MutexLocker locker(_impl->lock);
    _impl->updater = std::move(shared);
}

void GUISystem::SetRendererFunction(const std::function<void()>& renderer)
{
    auto shared = renderer ? std::make_shared<const std::function<void()>>(renderer) : nullptr;
    MutexLocker locker(_impl->lock);
    _impl->renderer = std::move(shared);
}

void GUISystem::SetCursorResource(const std::shared_ptr<Resource>& cursor)
{
    // The previous resource ends up in replaced and is released after locker ends.
    std::shared_ptr<Resource> replaced = cursor;
    MutexLocker locker(_impl->lock);
    _impl->cursorResource.swap(replaced);
    // A resource that is not a Cursor is held while cursor stays null, so show, hide and
    // visibility do nothing with it.
    _impl->cursor = dynamic_cast<Cursor*>(cursor.get());
}

std::shared_ptr<Resource> GUISystem::GetCursorResource() const
{
    MutexLocker locker(_impl->lock);
    return _impl->cursorResource;
}

void GUISystem::ShowCursor()
{
    // SpriteAccess comes before lock here, as in every cursor call of this file.
    RenderSystem::SpriteAccess access;
    MutexLocker locker(_impl->lock);
    // The custom cursor is shown only while the system cursor is off.
    if (!_impl->systemCursor && _impl->cursor != nullptr)
        _impl->cursor->Show();
}

void GUISystem::HideCursor(bool force)
{
    RenderSystem::SpriteAccess access;
    MutexLocker locker(_impl->lock);
    // Without force, hiding happens only while the system cursor is on; force hides it either way.
    if ((_impl->systemCursor || force) && _impl->cursor != nullptr)
        _impl->cursor->Hide();
}

bool GUISystem::IsCursorVisible() const
{
    RenderSystem::SpriteAccess access;
    MutexLocker locker(_impl->lock);
    return _impl->cursor != nullptr && _impl->cursor->IsVisible();
}

void GUISystem::EnableSystemCursor(bool enable)
{
    _impl->systemCursor = enable;
    {
        RenderSystem::SpriteAccess access;
        MutexLocker locker(_impl->lock);
        if (_impl->cursor != nullptr) {
            if (enable)
                _impl->cursor->Hide();
            else
                _impl->cursor->Show();
        }
    }
    // The listener is called after the guard and lock are released, with the new setting.
    const std::shared_ptr<const std::function<void(bool)>> listener = _impl->systemCursorListener;
    if (listener)
        (*listener)(enable);
}

bool GUISystem::IsEnabledSystemCursor() const
{
    return _impl->systemCursor;
}

void GUISystem::SetEvent(const std::function<void(bool)>& systemCursorListener)
{
    // An empty function stores null, so EnableSystemCursor calls nothing.
    _impl->systemCursorListener =
        systemCursorListener ? std::make_shared<const std::function<void(bool)>>(systemCursorListener) : nullptr;
}

bool GUISystem::GetQuestControlUnderCursor(std::shared_ptr<Control>& out) const
{
    // Reads the mouse's current position rather than the last event, and throws without a mouse.
    const CPoint point = PointerOf(*RequireMouse(721));
    for (const ControlPtr& control : _impl->sorted) {
        // Only the view rectangle is tested, not the shape or drag capture; the first match in
        // priority order wins.
        if (control->IsVisible() && control->IsQuestedControl() && control->GetViewRect().PtInRect(point)) {
            out = control;
            return true;
        }
    }
    return false;
}

bool GUISystem::GetDraggableImageControlUnderCursor(std::shared_ptr<Control>& out,
                                                    const std::shared_ptr<Control>& exclude) const
{
    const CPoint point = PointerOf(*RequireMouse(757));
    for (const ControlPtr& control : _impl->sorted) {
        // exclude lets a caller look past one control to the draggable image under it.
        if (control != exclude && control->IsVisible() && control->GetType() == Control::kDraggableImage &&
            control->GetViewRect().PtInRect(point)) {
            out = control;
            return true;
        }
    }
    return false;
}

}  // namespace EngineCore
