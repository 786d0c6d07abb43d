/*
 * Binds device key, button and axis names to three handler texts, and routes engine input back to
 * those texts. Register looks a name up on its device and registers an engine action whose user
 * pointer carries the action code. It then stores the texts at that code. When the engine fires,
 * Fire reads the text back through the code and hands it to the controller manager. One mutex in
 * Impl guards every table; Fire and Update copy what they need under it and run the controllers
 * only after leaving it.
 */
#include "game/Input/GameActionManager.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Input/ActionInfo.h"
#include "engine/Input/JoystickActionManager.h"
#include "engine/Input/JoystickDevice.h"
#include "engine/Input/KeyboardActionManager.h"
#include "engine/Input/KeyboardDevice.h"
#include "engine/Input/MouseActionManager.h"
#include "engine/Input/MouseDevice.h"
#include "engine/System/Mutex.h"
#include "engine/System/MutexLocker.h"
#include "game/Input/GameActionControllerManager.h"

namespace GameCore {

namespace {

// Axis codes are placed after the key codes in the same table: mouse axis 1 gets code 1 + 3 = 4,
// and joystick axis 1 gets 1 + 4 = 5.
const int kMouseAxisBase = 3;
const int kJoystickAxisBase = 4;

using Record = GameActionManager::ActionRecord;

// Records indexed by action code; a slot is valid when it is in range and occupied.
class ActionStorage {
public:
    explicit ActionStorage(int slots) : _records(static_cast<size_t>(slots)), _occupied(static_cast<size_t>(slots)) {}

    int Count() const { return static_cast<int>(_records.size()); }
    // A slot counts only when it is in range and marked occupied, so a default record left by
    // growth or Erase is never reported.
    bool Valid(int code) const { return code >= 0 && code < Count() && _occupied[static_cast<size_t>(code)]; }
    const Record& At(int code) const { return _records[static_cast<size_t>(code)]; }

    // A code at or past the end grows both vectors to the smallest power of two above it, starting
    // from 2. For example, code 5 in a 1-slot table tries 2, then 4, then 8, so the table gets 8
    // slots. Negative codes are ignored.
    void Store(int code, const Record& record)
    {
        if (code < 0)
            return;
        if (code >= Count()) {
            int count = 2;
            while (count <= code)
                count *= 2;
            _records.resize(static_cast<size_t>(count));
            _occupied.resize(static_cast<size_t>(count), false);
        }
        _records[static_cast<size_t>(code)] = record;
        _occupied[static_cast<size_t>(code)] = true;
    }
    void Erase(int code)
    {
        if (!Valid(code))
            return;
        // The record is reset, not just unmarked, so the erased texts are not kept alive in the
        // slot.
        _records[static_cast<size_t>(code)] = Record();
        _occupied[static_cast<size_t>(code)] = false;
    }
    void Clear()
    {
        // Clearing leaves zero slots, so every code is invalid until a Store grows the table
        // again.
        _records.clear();
        _occupied.clear();
    }

private:
    std::vector<Record> _records;
    std::vector<bool> _occupied;
};

// The action code travels through the engine's void* user field and is read back unchanged by
// PointerCode in Fire.
void* CodePointer(int code) { return reinterpret_cast<void*>(static_cast<intptr_t>(code)); }
int PointerCode(void* pointer) { return static_cast<int>(reinterpret_cast<intptr_t>(pointer)); }

// A null text is stored as an empty string.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// Where a name binds on one device: its action code, and the engine's key (button) or
// axis number.
struct Target {
    int code = 0;
    bool axis = false;
    int id = 0;
};

// One device kind: its table of records, how its names map to keys and axes, and its
// engine action manager.
struct Device {
    Device(int slots, int (*keyByName)(const std::string&), int (*axisByName)(const std::string&), int axisBase)
        : records(slots), keyByName(keyByName), axisByName(axisByName), axisBase(axisBase)
    {
    }

    // False for a name that is no key, button or axis of the device. No key has code 0:
    // binding it would fire on every key the back-end does not map.
    bool Find(const std::string& name, Target& target) const
    {
        // Key names are tried first. Only when that lookup gives 0 and the device has axes is the
        // name tried as an axis, and its code is then moved past the keys by axisBase.
        target.id = keyByName(name);
        target.axis = false;
        if (target.id == 0 && axisByName) {
            target.id = axisByName(name);
            target.axis = true;
        }
        target.code = target.axis ? target.id + axisBase : target.id;
        return target.id != 0;
    }

    ActionStorage records;
    int (*keyByName)(const std::string&);
    // Null: the device has no axes.
    int (*axisByName)(const std::string&);
    int axisBase;
    // Set in Impl's constructor, not here; Register and Unregister call them directly, so they
    // must be set before the first binding.
    std::function<void(const Target&, const EngineCore::ActionInfo&)> bind;
    std::function<void(const Target&)> unbind;
};

// A device whose names are keys (buttons) or axes, each bound in the engine manager.
template <class Manager>
void BindKeysAndAxes(Device& device, Manager& manager)
{
    // The manager is captured by reference; it lives in the same Impl as the device that holds
    // this lambda.
    device.bind = [&manager](const Target& t, const EngineCore::ActionInfo& info) {
        if (t.axis)
            manager.RegisterAxisAction(t.id, info);
        else
            manager.RegisterKeyAction(t.id, info);
    };
    device.unbind = [&manager](const Target& t) {
        if (t.axis)
            manager.UnregisterAxisAction(t.id);
        else
            manager.UnregisterKeyAction(t.id);
    };
}

}  // namespace

struct GameActionManager::Impl {
    // The managers are declared above the devices, so they are built first and destroyed last,
    // outliving the lambdas that refer to them.
    EngineCore::MouseActionManager mouseActions;
    EngineCore::JoystickActionManager joystickActions;
    EngineCore::KeyboardActionManager keyboardActions;
    Device mouse{1, &EngineCore::MouseDevice::GetKeyByName, &EngineCore::MouseDevice::GetAxisByName, kMouseAxisBase};
    Device joystick{1, &EngineCore::JoystickDevice::GetKeyByName, &EngineCore::JoystickDevice::GetAxisByName,
                    kJoystickAxisBase};
    Device keyboard{256, &EngineCore::KeyboardDevice::GetKeyByName, nullptr, 0};
    std::shared_ptr<GameActionControllerManager> controllers = std::make_shared<GameActionControllerManager>();
    // Guards the three devices (their records and engine actions) and `controllers`.
    mutable EngineCore::Mutex mutex;

    Impl()
    {
        BindKeysAndAxes(mouse, mouseActions);
        BindKeysAndAxes(joystick, joystickActions);
        // The keyboard has no axes, so every target goes to the keyboard manager's single register
        // call by key number.
        keyboard.bind = [this](const Target& t, const EngineCore::ActionInfo& info) {
            keyboardActions.RegisterAction(t.id, info);
        };
        keyboard.unbind = [this](const Target& t) { keyboardActions.UnregisterAction(t.id); };
    }

    // Any table value other than mouse or joystick selects the keyboard.
    Device& Of(Table table) { return table == kMouseTable ? mouse : table == kJoystickTable ? joystick : keyboard; }
};

GameActionManager::GameActionManager() : _impl(new Impl) {}
GameActionManager::~GameActionManager() = default;

bool GameActionManager::Register(Table table, const char* name, const char* action, const char* actionOn,
                                 const char* actionOff)
{
    EngineCore::MutexLocker lock(_impl->mutex);
    Device& device = _impl->Of(table);
    const std::string key = Text(name);
    Target target;
    if (!device.Find(key, target))
        return false;
    // Builds, for one text member of ActionRecord, the callback the engine calls. All three
    // callbacks go to Fire and differ only in which text they pick.
    const auto firing = [this, table](std::string ActionRecord::*text) {
        return [this, table, text](void* code, const std::shared_ptr<EngineCore::InputEvent>& event) {
            Fire(table, text, code, event);
        };
    };
    EngineCore::ActionInfo info;
    info.user = CodePointer(target.code);
    info.whileActive = firing(&ActionRecord::action);
    info.on = firing(&ActionRecord::actionOn);
    info.off = firing(&ActionRecord::actionOff);
    // The engine action is bound before the record is stored. A repeated name lands on the same
    // code and overwrites the earlier record.
    device.bind(target, info);
    device.records.Store(target.code, Record{key, Text(action), Text(actionOn), Text(actionOff)});
    return true;
}

void GameActionManager::Unregister(Table table, const char* name)
{
    EngineCore::MutexLocker lock(_impl->mutex);
    Device& device = _impl->Of(table);
    Target target;
    if (!device.Find(Text(name), target))
        return;
    // Erase ignores a code without a record, so unbind still runs for a name that was never
    // stored.
    device.records.Erase(target.code);
    device.unbind(target);
}

void GameActionManager::Fire(Table table, std::string ActionRecord::*text, void* code,
                             const std::shared_ptr<EngineCore::InputEvent>& event)
{
    // The text and the runner are copied: the text may rebind or clear this very action.
    std::string chosen;
    std::shared_ptr<GameActionControllerManager> runner;
    {
        EngineCore::MutexLocker lock(_impl->mutex);
        const ActionStorage& records = _impl->Of(table).records;
        // The code comes back from the user pointer. A slot that was erased or cleared since the
        // binding was made fails Valid, and nothing runs.
        const int at = PointerCode(code);
        if (!records.Valid(at))
            return;
        chosen = records.At(at).*text;
        runner = _impl->controllers;
    }
    if (runner)
        runner->RunAction(chosen.c_str(), event);
}

void GameActionManager::Update()
{
    std::shared_ptr<GameActionControllerManager> controllers;
    {
        EngineCore::MutexLocker lock(_impl->mutex);
        _impl->mouseActions.Update();
        _impl->keyboardActions.Update();
        _impl->joystickActions.Update();
        // The controller manager is copied under the lock and updated after the lock is left, so a
        // replacement set meanwhile cannot free it mid-update.
        controllers = _impl->controllers;
    }
    if (controllers)
        controllers->Update();
}

void GameActionManager::Clear()
{
    EngineCore::MutexLocker lock(_impl->mutex);
    // Records go first, then the engine actions; afterwards every table reports a slot count of 0.
    for (Device* device : {&_impl->mouse, &_impl->joystick, &_impl->keyboard})
        device->records.Clear();
    _impl->mouseActions.Clear();
    _impl->keyboardActions.Clear();
    _impl->joystickActions.Clear();
}

void GameActionManager::SetMouseDevice(const std::shared_ptr<EngineCore::InputDevice>& device)
{
    _impl->mouseActions.SetDevice(device);
}

void GameActionManager::SetJoystickDevice(const std::shared_ptr<EngineCore::InputDevice>& device)
{
    _impl->joystickActions.SetDevice(device);
}

void GameActionManager::SetKeyboardDevice(const std::shared_ptr<EngineCore::InputDevice>& device)
{
    _impl->keyboardActions.SetDevice(device);
}

EngineCore::MouseActionManager& GameActionManager::GetMouseActionManager() const { return _impl->mouseActions; }

EngineCore::KeyboardActionManager& GameActionManager::GetKeyboardActionManager() const
{
    return _impl->keyboardActions;
}

EngineCore::JoystickActionManager& GameActionManager::GetJoystickActionManager() const
{
    return _impl->joystickActions;
}

void GameActionManager::SetActionControllerManager(const std::shared_ptr<GameActionControllerManager>& manager)
{
    EngineCore::MutexLocker lock(_impl->mutex);
    // Replaces the runner seen by later Fire and Update calls; calls already past their lock keep
    // their own copy.
    _impl->controllers = manager;
}

const std::shared_ptr<GameActionControllerManager>& GameActionManager::GetActionControllerManager() const
{
    return _impl->controllers;
}

bool GameActionManager::GetRecord(Table table, int code, ActionRecord& record) const
{
    EngineCore::MutexLocker lock(_impl->mutex);
    const ActionStorage& records = _impl->Of(table).records;
    if (!records.Valid(code))
        return false;
    // The record is copied out while locked, so the caller's copy stays intact if the slot changes
    // afterwards.
    record = records.At(code);
    return true;
}

int GameActionManager::GetSlotCount(Table table) const
{
    EngineCore::MutexLocker lock(_impl->mutex);
    return _impl->Of(table).records.Count();
}

}  // namespace GameCore
