/*
 * Backs the script object "InputDeviceManager". Mouse reads and writes go to the engine's mouse
 * device. Bindings and mouse effects go to the game action manager, reached through the input
 * system's device manager when that is a GameDeviceManager. When that manager or the mouse is
 * missing, handlers do nothing, or push 0 for mouse values. The three Register handlers share
 * RegisterWith, which binds a device name to held, down and up texts. It then logs a name that
 * bound nothing and each text that would run nothing, while the Unregister handlers share
 * UnregisterWith.
 */
#include "game/Wrappers/InputDeviceManagerWrapper.h"

#include <memory>
#include <string>

#include <lua.hpp>

#include "engine/Input/InputDevice.h"
#include "engine/Input/InputSystem.h"
#include "engine/Input/MouseActionManager.h"
#include "engine/Input/MouseDevice.h"
#include "engine/System/SystemLogger.h"
#include "game/Input/GameActionControllerManager.h"
#include "game/Input/GameActionManager.h"
#include "game/Input/GameDeviceManager.h"
#include "game/Wrappers/ScriptArguments.h"
#include "game/Wrappers/ScriptTextCheck.h"

namespace GameCore {

namespace {

GameActionManager* Actions()
{
    // Null when the input system's device manager is missing or is not a GameDeviceManager; every
    // caller checks for that.
    GameDeviceManager* manager = InputDeviceManagerWrapper::GetGameDeviceManager();
    return manager ? &manager->GetActionManager() : nullptr;
}

std::shared_ptr<EngineCore::MouseDevice> Mouse()
{
    const std::shared_ptr<EngineCore::DeviceManager>& manager = EngineCore::InputSystem::Instance().GetDeviceManager();
    std::shared_ptr<EngineCore::InputDevice> device;
    // Null when there is no device manager or no mouse device; the cast below also yields null if
    // the device is not a MouseDevice.
    if (!manager || !manager->GetDevice(EngineCore::InputDevice::kDeviceMouse, device))
        return nullptr;
    return std::dynamic_pointer_cast<EngineCore::MouseDevice>(device);
}

float MouseAxis(int axis)
{
    const std::shared_ptr<EngineCore::MouseDevice> mouse = Mouse();
    // A missing mouse reads as 0, so the getters always push a number.
    return mouse ? mouse->GetAxisAbs(axis) : 0.0f;
}

using Register = bool (GameActionManager::*)(const char*, const char*, const char*, const char*);
using Unregister = void (GameActionManager::*)(const char*);

// Logs each of a binding's texts that will run nothing (no '#', and no action function
// of that name either).
void CheckBindingTexts(GameActionManager& actions, const char* method, const std::string& name,
                       const std::string (&texts)[3])
{
    // Indexed like texts: held, down and up are script arguments 2, 3 and 4.
    static const char* const kinds[3] = {"held", "down", "up"};
    const std::shared_ptr<GameActionControllerManager>& functions = actions.GetActionControllerManager();
    // A text is logged only when RunsNothing holds and no action function of that exact name
    // exists; without a controller manager, RunsNothing alone decides.
    for (int i = 0; i < 3; ++i)
        if (RunsNothing(texts[i]) && !(functions && functions->IsExistAction(texts[i].c_str())))
            LogTextThatRunsNothing("InputDeviceManager:" + std::string(method) + "('" + name + "') " + kinds[i],
                                   texts[i]);
}

// A name is bound only when it is one of the device's names exactly ('Return', not
// 'Enter'; 'A', not 'a'): any other is accepted and binds nothing. That is logged when
// the binding is asked for, as a text that runs nothing is, and the texts are still
// checked: a name put right keeps them.
struct DeviceNames {
    // Phrase put after "is" in the log line, such as "no key name".
    const char* kind;
    // Sample names quoted in the log line.
    const char* examples;
};

void LogNameThatBindsNothing(const char* method, const std::string& name, const DeviceNames& names)
{
    // For RegisterKeyboardAction('Enter') this reads
    // "InputDeviceManager:RegisterKeyboardAction('Enter') binds nothing: 'Enter' is no key name
    // (names are exact, case included: 'Return', ...)."
    const std::string line = "InputDeviceManager:" + std::string(method) + "('" + name + "') binds nothing: '" +
                             name + "' is " + names.kind + " (names are exact, case included: " + names.examples +
                             ").";
    EngineCore::SystemLogger::Instance().Log(line.c_str());
}

const DeviceNames kMouseNames = {"no mouse button or axis name",
                                 "'LeftButton', 'RightButton', 'MiddleButton', 'YawAxis', 'PitchAxis', 'RollAxis', "
                                 "'AllAxis'"};
const DeviceNames kJoystickNames = {"no joystick key or axis name", "'Key0' to 'Key3', 'Yaw', 'Pitch', 'Roll'"};
const DeviceNames kKeyboardNames = {"no key name",
                                    "'Return', 'Escape', 'Space', 'Left', 'A' to 'Z', '0' to '9', 'F1' to 'F12' ..."};

int RegisterWith(lua_State* L, Register registerAction, const char* method, const DeviceNames& names)
{
    const std::string name = CheckString(L, 1);
    // Arguments are read before the manager is looked up, in the order the kinds table expects.
    const std::string texts[3] = {CheckString(L, 2), CheckString(L, 3), CheckString(L, 4)};
    if (GameActionManager* actions = Actions()) {
        // A false return from the register call is taken as the name binding nothing.
        if (!(actions->*registerAction)(name.c_str(), texts[0].c_str(), texts[1].c_str(), texts[2].c_str()))
            LogNameThatBindsNothing(method, name, names);
        // Texts are checked whether or not the name bound.
        CheckBindingTexts(*actions, method, name, texts);
    }
    return 0;
}

int UnregisterWith(lua_State* L, Unregister unregisterAction)
{
    const std::string name = CheckString(L, 1);
    // With no action manager the call is ignored.
    if (GameActionManager* actions = Actions())
        (actions->*unregisterAction)(name.c_str());
    return 0;
}

}  // namespace

const char InputDeviceManagerWrapper::className[] = "InputDeviceManager";

// The order of the rows is part of the script interface.
const GameLuaScriptImpl::LuaHelper<InputDeviceManagerWrapper>::RegType InputDeviceManagerWrapper::methods[] = {
    {"Clear", &InputDeviceManagerWrapper::Clear},
    {"GetMousePosition", &InputDeviceManagerWrapper::GetMousePosition},
    {"SetMousePosition", &InputDeviceManagerWrapper::SetMousePosition},
    {"GetMouseWheelPosition", &InputDeviceManagerWrapper::GetMouseWheelPosition},
    {"StopMouseEffect", &InputDeviceManagerWrapper::StopMouseEffect},
    {"StartMouseEffect", &InputDeviceManagerWrapper::StartMouseEffect},
    {"AddMassEffectClick", &InputDeviceManagerWrapper::AddMassEffectClick},
    {"RegisterMouseAction", &InputDeviceManagerWrapper::RegisterMouseAction},
    {"RegisterJoystickAction", &InputDeviceManagerWrapper::RegisterJoystickAction},
    {"RegisterKeyboardAction", &InputDeviceManagerWrapper::RegisterKeyboardAction},
    {"UnregisterMouseAction", &InputDeviceManagerWrapper::UnregisterMouseAction},
    {"UnregisterJoystickAction", &InputDeviceManagerWrapper::UnregisterJoystickAction},
    {"UnregisterKeyboardAction", &InputDeviceManagerWrapper::UnregisterKeyboardAction},
    {nullptr, nullptr},
};

InputDeviceManagerWrapper::InputDeviceManagerWrapper(lua_State*) {}

GameDeviceManager* InputDeviceManagerWrapper::GetGameDeviceManager()
{
    // dynamic_cast gives null both for an empty device manager and for one of another type.
    return dynamic_cast<GameDeviceManager*>(EngineCore::InputSystem::Instance().GetDeviceManager().get());
}

int InputDeviceManagerWrapper::Clear(lua_State*)
{
    // Without a game action manager there is nothing to clear.
    if (GameActionManager* actions = Actions())
        actions->Clear();
    return 0;
}

int InputDeviceManagerWrapper::GetMousePosition(lua_State* L)
{
    // The first result is the pitch axis and the second the yaw axis, each 0 when there is no
    // mouse.
    PushFloat(L, MouseAxis(EngineCore::MouseDevice::kPitchAxis));
    PushFloat(L, MouseAxis(EngineCore::MouseDevice::kYawAxis));
    return 2;
}

int InputDeviceManagerWrapper::SetMousePosition(lua_State* L)
{
    // Read as integers and passed on as floats, so 320 becomes 320.0f.
    const int x = CheckInt32(L, 1);
    const int y = CheckInt32(L, 2);
    // Game coordinates, as GetMousePosition gives them; the back-end maps them into our
    // own window, whatever window has the focus.
    if (const std::shared_ptr<EngineCore::MouseDevice> mouse = Mouse())
        mouse->SetMousePosition(static_cast<float>(x), static_cast<float>(y));
    return 0;
}

int InputDeviceManagerWrapper::GetMouseWheelPosition(lua_State* L)
{
    // The wheel is read as the mouse's roll axis.
    PushFloat(L, MouseAxis(EngineCore::MouseDevice::kRollAxis));
    return 1;
}

int InputDeviceManagerWrapper::StopMouseEffect(lua_State*)
{
    if (GameActionManager* actions = Actions())
        actions->GetMouseActionManager().StopMouseEffect();
    return 0;
}

int InputDeviceManagerWrapper::StartMouseEffect(lua_State* L)
{
    // Span, count and duration go to the mouse action manager unchanged and in this order.
    const float span = CheckFloat(L, 1);
    const uint32_t count = CheckUint32(L, 2);
    const float duration = CheckFloat(L, 3);
    if (GameActionManager* actions = Actions())
        actions->GetMouseActionManager().StartMouseEffect(span, count, duration);
    return 0;
}

int InputDeviceManagerWrapper::AddMassEffectClick(lua_State*)
{
    // Forwarded as a single AddClick on the mouse action manager.
    if (GameActionManager* actions = Actions())
        actions->GetMouseActionManager().AddClick();
    return 0;
}

int InputDeviceManagerWrapper::RegisterMouseAction(lua_State* L)
{
    // The method name string is used only in log lines, and kMouseNames supplies the hint for an
    // unknown name.
    return RegisterWith(L, &GameActionManager::RegisterMouseAction, "RegisterMouseAction", kMouseNames);
}

int InputDeviceManagerWrapper::RegisterJoystickAction(lua_State* L)
{
    return RegisterWith(L, &GameActionManager::RegisterJoystickAction, "RegisterJoystickAction", kJoystickNames);
}

int InputDeviceManagerWrapper::RegisterKeyboardAction(lua_State* L)
{
    return RegisterWith(L, &GameActionManager::RegisterKeyboardAction, "RegisterKeyboardAction", kKeyboardNames);
}

int InputDeviceManagerWrapper::UnregisterMouseAction(lua_State* L)
{
    // The Unregister handlers share UnregisterWith and log nothing.
    return UnregisterWith(L, &GameActionManager::UnregisterMouseAction);
}

int InputDeviceManagerWrapper::UnregisterJoystickAction(lua_State* L)
{
    return UnregisterWith(L, &GameActionManager::UnregisterJoystickAction);
}

int InputDeviceManagerWrapper::UnregisterKeyboardAction(lua_State* L)
{
    return UnregisterWith(L, &GameActionManager::UnregisterKeyboardAction);
}

}  // namespace GameCore
