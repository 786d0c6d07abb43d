/*
 * Tests how GameActionManager binds mouse, joystick and keyboard key names to action texts, how
 * GameDeviceManager hands those texts to a runner when it updates fake devices, and how
 * GameActionControllerManager runs named functions and "#" script texts. RecordingRunner stands in
 * for the real runner, so each test can read back which texts were dispatched and in what order.
 * Rig puts a fake mouse in device slot 1 and a fake keyboard in slot 2, calls Init, and only then
 * attaches the runner. RecordAt turns one table record into a single comparable string. The last
 * test uses the game-flow harness to start real states and checks which state's interpreter runs a
 * "#" text.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/GUI/GUISystem.h"
#include "engine/Input/ActionManager.h"
#include "engine/Input/InputEvent.h"
#include "engine/Input/JoystickActionManager.h"
#include "engine/Input/KeyboardDevice.h"
#include "engine/Input/KeyboardActionManager.h"
#include "engine/Input/MouseActionManager.h"
#include "engine/Renderer/RenderSystem.h"
#include "game/Base/Application.h"
#include "game/Base/GameState.h"
#include "game/Input/GameActionController.h"
#include "game/Input/GameActionControllerManager.h"
#include "game/Input/GameActionManager.h"
#include "game/Input/GameDeviceManager.h"
#include "tests/game/GameFlowHarness.h"
#include "tests/support/FakeInputDevices.h"

using GameCore::GameActionControllerManager;
using GameCore::GameActionManager;
using GameCore::GameDeviceManager;
using TestSupport::FakeKeyboard;
using TestSupport::FakeMouse;

namespace {

// Notes every text it is asked to run; `during` runs inside the call.
class RecordingRunner : public GameActionControllerManager {
public:
    // Every text handed in, in call order; a "()" suffix marks a call made with a null event.
    std::vector<std::string> texts;
    // Optional hook run inside RunAction after the text is recorded, so a test can change bindings
    // while a text is being dispatched.
    std::function<void()> during;

    // Always reports success, so dispatch never depends on whether the text names anything.
    bool RunAction(const char* text, const std::shared_ptr<EngineCore::InputEvent>& event) override
    {
        // For example, a while-held text "held" that arrives with no event is stored as "held()".
        texts.push_back(std::string(text) + (event ? "" : "()"));
        if (during)
            during();
        return true;
    }
    // Joins the recorded texts with single spaces and empties the list, so each check sees only
    // texts since the previous Take; for example {"down", "held()"} gives "down held()", and no
    // texts give "".
    std::string Take()
    {
        std::string all;
        for (const std::string& text : texts)
            all += (all.empty() ? "" : " ") + text;
        texts.clear();
        return all;
    }
};

// A device manager with fake devices and a recording runner, initialised.
struct Rig {
    GameDeviceManager manager;
    std::shared_ptr<FakeMouse> mouse = std::make_shared<FakeMouse>();
    // Built from `mouse`, which therefore has to be declared above it, because members are
    // constructed in declaration order.
    TestSupport::InputSystemMouse installed{mouse};
    std::shared_ptr<FakeKeyboard> keyboard = std::make_shared<FakeKeyboard>();
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();

    // Enables the GUI system, puts the devices in slots 1 and 2, and calls Init before attaching
    // the runner; a later test looks up slot 2 to check the keyboard is gone.
    Rig()
    {
        EngineCore::GUISystem::Instance().Enable();
        manager.SetDevice(1, mouse);
        manager.SetDevice(2, keyboard);
        manager.Init();
        Actions().SetActionControllerManager(runner);
    }
    // Returns a reference into the manager, so bindings made through it are the ones that Update
    // dispatches.
    GameActionManager& Actions() { return manager.GetActionManager(); }
};

// Returns "-" when GetRecord finds nothing at that code, otherwise name, action, on and off texts
// joined by "|"; empty fields show as adjacent bars, as in "Pitch||on Pitch|".
std::string RecordAt(const GameActionManager& actions, GameActionManager::Table table, int code)
{
    GameActionManager::ActionRecord record;
    if (!actions.GetRecord(table, code, record))
        return "-";
    return record.name + "|" + record.action + "|" + record.actionOn + "|" + record.actionOff;
}

}  // namespace

// A fresh manager has 1 mouse slot, 1 joystick slot and 256 keyboard slots. "AllAxis" at mouse
// code 7 grows the mouse table to 8 slots, and the later codes 1 and 4 fit without further growth.
// Joystick code 6 also gives 8 slots. Keyboard codes 34 and 103 lie below 256, so that table keeps
// its size.
TEST(GameActionManager, NamesBindTheirCodesAndTheTablesGrowToFitThem)
{
    GameActionManager actions;
    EXPECT_EQ(actions.GetSlotCount(GameActionManager::kMouseTable), 1);
    EXPECT_EQ(actions.GetSlotCount(GameActionManager::kJoystickTable), 1);
    EXPECT_EQ(actions.GetSlotCount(GameActionManager::kKeyboardTable), 256);

    // Each case names the register call to use, the table and code the name must land on, and the
    // slot count expected right after the bind.
    const struct {
        const char* device;
        const char* name;
        GameActionManager::Table table;
        int code;
        int slotsAfter;
    } cases[] = {
        {"mouse", "AllAxis", GameActionManager::kMouseTable, 7, 8},
        {"mouse", "LeftButton", GameActionManager::kMouseTable, 1, 8},
        {"mouse", "YawAxis", GameActionManager::kMouseTable, 4, 8},
        {"joystick", "Pitch", GameActionManager::kJoystickTable, 6, 8},
        {"joystick", "Key3", GameActionManager::kJoystickTable, 4, 8},
        {"keyboard", "A", GameActionManager::kKeyboardTable, 34, 256},
        {"keyboard", "PrintScreen", GameActionManager::kKeyboardTable, 103, 256},
    };
    for (const auto& c : cases) {
        const std::string device = c.device;
        const std::string on = std::string("on ") + c.name;
        bool bound = false;
        if (device == "mouse")
            bound = actions.RegisterMouseAction(c.name, "", on.c_str(), "");
        else if (device == "joystick")
            bound = actions.RegisterJoystickAction(c.name, "", on.c_str(), "");
        else
            bound = actions.RegisterKeyboardAction(c.name, "", on.c_str(), "");
        EXPECT_TRUE(bound) << c.name;
        // Only the on text was given, so the action and off fields of the record stay empty.
        EXPECT_EQ(RecordAt(actions, c.table, c.code), std::string(c.name) + "||" + on + "|") << c.name;
        EXPECT_EQ(actions.GetSlotCount(c.table), c.slotsAfter) << c.name;
    }
    // Earlier bindings are all still there.
    EXPECT_NE(RecordAt(actions, GameActionManager::kMouseTable, 7), "-");
    EXPECT_NE(RecordAt(actions, GameActionManager::kJoystickTable, 6), "-");
    // Binding also registers with the device's own action manager: mouse "YawAxis" under axis 4,
    // joystick "Pitch" under axis 2 although its table code is 6, and joystick "Key3" under key 4.
    EXPECT_TRUE(actions.GetMouseActionManager().GetAxisActions().IsExistAction(4));
    EXPECT_TRUE(actions.GetJoystickActionManager().GetAxisActions().IsExistAction(2));
    EXPECT_TRUE(actions.GetJoystickActionManager().GetKeyActions().IsExistAction(4));
}

TEST(GameActionManager, NamesThatAreNoKeyOfTheDeviceBindNothing)
{
    GameActionManager actions;
    // Each name must belong to the given device: "Escape" is no mouse key and "LeftButton" no
    // joystick key. The lowercase "escape" and the empty name bind nothing, while "Escape" binds
    // on the keyboard elsewhere.
    EXPECT_FALSE(actions.RegisterMouseAction("Escape", "a", "b", "c"));
    EXPECT_FALSE(actions.RegisterJoystickAction("LeftButton", "a", "b", "c"));
    EXPECT_FALSE(actions.RegisterKeyboardAction("escape", "a", "b", "c"));
    EXPECT_FALSE(actions.RegisterKeyboardAction("", "a", "b", "c"));
    // Failed binds leave the tables at their starting sizes, and the keyboard device's own manager
    // gets no entry.
    EXPECT_EQ(actions.GetSlotCount(GameActionManager::kMouseTable), 1);
    EXPECT_EQ(actions.GetSlotCount(GameActionManager::kJoystickTable), 1);
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(RecordAt(actions, GameActionManager::kKeyboardTable, code), "-") << code;
    EXPECT_FALSE(actions.GetKeyboardActionManager().GetActions().IsExistAction(0));

    EXPECT_TRUE(actions.RegisterKeyboardAction("A", "x", "y", "z"));
    // Unbinding a name the device does not know ("A" on the mouse), an unknown name, or a name
    // that is not bound leaves the existing "A" record untouched.
    actions.UnregisterKeyboardAction("NoSuchKey");
    actions.UnregisterMouseAction("A");
    actions.UnregisterKeyboardAction("B");
    EXPECT_EQ(RecordAt(actions, GameActionManager::kKeyboardTable, 34), "A|x|y|z");
}

TEST(GameActionManager, RebindingReplacesUnbindingErasesAndClearEmptiesEverything)
{
    GameActionManager actions;
    actions.RegisterMouseAction("RightButton", "1", "2", "3");
    // A second bind of the same name overwrites all three texts at the same code.
    actions.RegisterMouseAction("RightButton", "4", "5", "6");
    EXPECT_EQ(RecordAt(actions, GameActionManager::kMouseTable, 2), "RightButton|4|5|6");

    actions.UnregisterMouseAction("RightButton");
    EXPECT_EQ(RecordAt(actions, GameActionManager::kMouseTable, 2), "-");
    EXPECT_FALSE(actions.GetMouseActionManager().GetKeyActions().IsExistAction(2));
    // RightButton at code 2 grew the mouse table to 4 slots, and it keeps that size after the
    // unbind.
    EXPECT_EQ(actions.GetSlotCount(GameActionManager::kMouseTable), 4);  // never shrinks

    actions.RegisterKeyboardAction("Space", "", "", "");
    actions.RegisterJoystickAction("Roll", "", "", "");
    actions.UnregisterJoystickAction("Roll");
    // Unbinding the joystick "Roll" also removes axis 3 from the joystick's own action manager.
    EXPECT_FALSE(actions.GetJoystickActionManager().GetAxisActions().IsExistAction(3));
    // Clear drops every record and every slot, including the keyboard's starting 256, so all three
    // tables read 0 afterwards.
    actions.Clear();
    for (auto table : {GameActionManager::kMouseTable, GameActionManager::kJoystickTable,
                       GameActionManager::kKeyboardTable})
        EXPECT_EQ(actions.GetSlotCount(table), 0);
    // Code 13 is where "Space" was bound above (the same code that Press(13) triggers below);
    // after Clear the keyboard manager no longer has it.
    EXPECT_FALSE(actions.GetKeyboardActionManager().GetActions().IsExistAction(13));
    actions.RegisterKeyboardAction("Back", "", "", "");
    // After Clear the tables regrow from empty on the next bind: "Back" gives 2 keyboard slots and
    // mouse code 1 gives 2 mouse slots, not the 256 a fresh keyboard table starts with.
    EXPECT_EQ(actions.GetSlotCount(GameActionManager::kKeyboardTable), 2);
    actions.RegisterMouseAction("LeftButton", "", "", "");
    EXPECT_EQ(actions.GetSlotCount(GameActionManager::kMouseTable), 2);
}

// A state's scripts bind on the loader thread while the loading screen's scripts bind
// on the main thread. Each round starts from empty tables, so both threads grow the
// same tables at once; every binding of both comes through.
TEST(GameActionManager, TwoThreadsBindingAtOnceKeepEveryBinding)
{
    // The two key lists share no key, so each record is written by only one thread.
    const std::vector<std::string> loaderKeys = {"A", "S", "D", "W", "F1", "F5", "F9", "PrintScreen"};
    const std::vector<std::string> screenKeys = {"Escape", "Space", "Return", "P", "NumPad5", "F12", "Slash"};
    GameActionManager actions;
    // Each round clears first, so both threads grow the emptied tables at the same time; 50 rounds
    // give the race more chances to occur.
    for (int round = 0; round < 50; ++round) {
        actions.Clear();
        // Twenty passes bind every key to "#key" and the mouse axis to its own name, then unbind
        // and rebind one key in rotation, so each key ends bound. For example, pass 9 with the 8
        // loader keys picks keys[1], "S".
        const auto bind = [&actions](const std::vector<std::string>& keys, const char* axis) {
            for (int pass = 0; pass < 20; ++pass) {
                for (const std::string& key : keys)
                    actions.RegisterKeyboardAction(key.c_str(), "", ("#" + key).c_str(), "");
                actions.RegisterMouseAction(axis, "", axis, "");
                const std::string& again = keys[static_cast<size_t>(pass) % keys.size()];
                actions.UnregisterKeyboardAction(again.c_str());
                actions.RegisterKeyboardAction(again.c_str(), "", ("#" + again).c_str(), "");
            }
        };
        // std::thread copies the vector and the pointer into the thread, so the loader works on
        // its own copy of the key list.
        std::thread loader(bind, loaderKeys, "AllAxis");
        // Meanwhile the main thread binds the screen keys and mouse axis 4.
        bind(screenKeys, "YawAxis");
        loader.join();
        for (const std::vector<std::string>* keys : {&loaderKeys, &screenKeys})
            for (const std::string& key : *keys) {
                const int code = EngineCore::KeyboardDevice::GetKeyByName(key);
                // ASSERT stops the test at the first lost record and names the round it was lost
                // in.
                ASSERT_EQ(RecordAt(actions, GameActionManager::kKeyboardTable, code), key + "||#" + key + "|")
                    << "round " << round;
                ASSERT_TRUE(actions.GetKeyboardActionManager().GetActions().IsExistAction(code)) << key;
            }
        ASSERT_EQ(RecordAt(actions, GameActionManager::kMouseTable, 7), "AllAxis||AllAxis|");
        ASSERT_EQ(RecordAt(actions, GameActionManager::kMouseTable, 4), "YawAxis||YawAxis|");
    }
}

TEST(GameDeviceManager, BoundKeysAndButtonsHandTheirTextsToTheRunner)
{
    Rig rig;
    rig.Actions().RegisterKeyboardAction("Escape", "held", "down", "up");
    rig.Actions().RegisterMouseAction("LeftButton", "lheld", "ldown", "lup");
    rig.Actions().RegisterMouseAction("RollAxis", "", "wheel", "");

    // 12 is the code bound to "Escape" here; mouse button 1 is the one bound as "LeftButton".
    rig.keyboard->Press(12);
    rig.mouse->Button(1, EngineCore::InputEvent::kStatePressed);
    rig.manager.Update(0.0f);
    // Mouse first, then keyboard; the while-active texts get an empty event.
    EXPECT_EQ(rig.runner->Take(), "ldown lheld() down held()");
    rig.keyboard->Release(12);
    rig.mouse->Button(1, EngineCore::InputEvent::kStateReleased);
    // Axis 3 moves the wheel that is bound as "RollAxis".
    rig.mouse->Axis(3);
    rig.manager.Update(0.0f);
    // The wheel axis stays on once it moved, so its (empty) action text is handed on
    // every update from then on; the real runner does nothing with an empty text.
    EXPECT_EQ(rig.runner->Take(), "lup wheel () up");
    // Each Update polls each device once, so two updates give two polls per device.
    EXPECT_EQ(rig.keyboard->updates, 2);
    EXPECT_EQ(rig.mouse->updates, 2);

    // Dispatch with codes that have no record does nothing.
    const auto on = &GameActionManager::ActionRecord::actionOn;
    rig.Actions().Fire(GameActionManager::kKeyboardTable, on, reinterpret_cast<void*>(intptr_t(500)), nullptr);
    rig.Actions().Fire(GameActionManager::kKeyboardTable, on, reinterpret_cast<void*>(intptr_t(-1)), nullptr);
    rig.Actions().Fire(GameActionManager::kMouseTable, on, reinterpret_cast<void*>(intptr_t(3)), nullptr);
    rig.Actions().Fire(GameActionManager::kJoystickTable, on, nullptr, nullptr);
    EXPECT_EQ(rig.runner->Take(), "");
}

TEST(GameDeviceManager, ARunningTextMayUnbindOrClearItsOwnBinding)
{
    const char* const whats[] = {"unbind", "rebind", "clear"};
    // Each case builds a fresh Rig, so no binding or hook carries over between cases.
    for (const std::string what : whats) {
        Rig rig;
        rig.Actions().RegisterKeyboardAction("Space", "held", "down", "up");
        // The hook runs during the first text handed on ("down") and then clears itself, so it
        // changes the binding only once.
        rig.runner->during = [&rig, what] {
            if (what == "unbind")
                rig.Actions().UnregisterKeyboardAction("Space");
            else if (what == "rebind")
                rig.Actions().RegisterKeyboardAction("Space", "held2", "down2", "up2");
            else
                rig.Actions().Clear();
            rig.runner->during = nullptr;
        };
        rig.keyboard->Press(13);
        // Across both updates only "down" comes through: once the hook has changed the binding,
        // the old "held" text is not run in that update, and "held2" is not run in the next one
        // either.
        rig.manager.Update(0.0f);
        rig.manager.Update(0.0f);
        EXPECT_EQ(rig.runner->Take(), "down") << what;
        // A new press reaches the new texts only after a rebind; unbind and clear leave that key
        // without a record.
        rig.keyboard->Press(13);
        rig.manager.Update(0.0f);
        EXPECT_EQ(rig.runner->Take(), what == "rebind" ? "down2 held2()" : "") << what;
    }
}

TEST(GameDeviceManager, ReleaseEmptiesTheBindingsAndTheSlots)
{
    Rig rig;
    rig.Actions().RegisterKeyboardAction("A", "", "a", "");
    rig.keyboard->Press(34);
    // Release drops the bindings together with their slots, empties the keyboard's queued press
    // and removes device slot 2, so the later Update hands nothing on.
    rig.manager.Release();
    EXPECT_EQ(rig.Actions().GetSlotCount(GameActionManager::kKeyboardTable), 0);
    EXPECT_TRUE(rig.keyboard->queue.empty());
    std::shared_ptr<EngineCore::InputDevice> device;
    EXPECT_FALSE(rig.manager.GetDevice(2, device));
    rig.manager.Update(0.0f);
    EXPECT_EQ(rig.runner->Take(), "");
}

TEST(GameActionControllerManager, NamedFunctionsAndControllers)
{
    GameActionControllerManager runner;
    std::vector<std::string> calls;
    EXPECT_TRUE(runner.RegisterAction("jump", [&](const std::shared_ptr<EngineCore::InputEvent>& e) {
        calls.push_back(e ? "jump(event)" : "jump()");
    }));
    // The second registration under the same name still returns true, yet the calls below show
    // that the first function stays the one that runs.
    EXPECT_TRUE(runner.RegisterAction("jump", [&](const std::shared_ptr<EngineCore::InputEvent>&) {
        calls.push_back("second");
    }));
    EXPECT_TRUE(runner.RegisterAction("#", [&](const std::shared_ptr<EngineCore::InputEvent>&) {
        calls.push_back("hash");
    }));
    EXPECT_TRUE(runner.IsExistAction("jump"));

    // Only exact names run: empty, null, differently cased and unknown texts return false and call
    // nothing. Here "#" is just a registered name.
    const struct {
        const char* text;
        bool result;
    } cases[] = {{"", false}, {nullptr, false}, {"jump", true}, {"Jump", false}, {"#", true}, {"walk", false}};
    for (const auto& c : cases)
        EXPECT_EQ(runner.RunAction(c.text, std::make_shared<EngineCore::KeyboardEvent>()), c.result)
            << (c.text ? c.text : "(null)");
    EXPECT_EQ(calls, (std::vector<std::string>{"jump(event)", "hash"}));

    // Unregister returns true only while the name is present, so the second attempt fails and the
    // name no longer runs.
    EXPECT_TRUE(runner.UnregisterAction("#"));
    EXPECT_FALSE(runner.UnregisterAction("#"));
    EXPECT_FALSE(runner.RunAction("#", nullptr));

    // A controller that counts its updates and records the manager it was stored in.
    struct Counting : GameCore::GameActionController {
        GameActionControllerManager* storedIn = nullptr;
        int updates = 0;
        void Update() override { ++updates; }
        void OnStored(GameActionControllerManager* manager) override { storedIn = manager; }
        void OnRemoved() override {}
    };
    auto controller = std::make_shared<Counting>();
    // Storing calls OnStored with the storing manager, and each later Update of the runner updates
    // the controller once.
    runner.StoreGameActionController(controller);
    EXPECT_EQ(controller->storedIn, &runner);
    runner.Update();
    runner.Update();
    EXPECT_EQ(controller->updates, 2);
}

// "#" texts run in the current game state, and only once it has been entered.
class GameActionScriptTest : public GameFlowTest::Harness {};

TEST_F(GameActionScriptTest, HashTextsRunInTheEnteredCurrentStateOnly)
{
    GameActionControllerManager runner;
    // No current state yet: nothing runs, and that is no error.
    EXPECT_FALSE(runner.RunAction("#Ran = 1", nullptr));

    // "menu" to "map" plays the page effect: no two-second minimum.
    Start({"menu", "map"}, "menu");
    // Runs frames until the load of "menu" ends, followed by one more frame, so "menu" is the
    // state entered last.
    GameFlowTest::Harness::FinishLoad();
    lua_State* menu = GameFlowTest::CurrentInterpreter();
    // The text after "#" runs in the menu's interpreter and returns true.
    EXPECT_TRUE(runner.RunAction("#Ran = (Ran or 0) + 1", nullptr));
    EXPECT_EQ(GameFlowTest::LuaGlobal(menu, "Ran"), "1");
    // A failing "#" text reports an error that names the missing function.
    EXPECT_EQ(GameFlowTest::ErrorOf([&] { runner.RunAction("#NoSuchFunction()", nullptr); })
                  .find("NoSuchFunction") != std::string::npos,
              true);

    // The frame that starts the switch: "map" is current but not yet entered.
    app.SetCurrentGameState(State("map"), false);
    std::shared_ptr<GameCore::GameState> current;
    bool sawSwitchFrame = false;
    // The frame's update, then the check, as the input step of that frame would see it.
    app.Update(1.0f / 60.0f);
    ASSERT_TRUE(app.GetCurrentGameState(current));
    // The frame counts only while "map" is current but not yet entered, or while the load still
    // waits; a "#" text returns false then and does not run.
    if (current->GetStateName() == "map" && (!current->IsEntered() || app.IsWaiting())) {
        sawSwitchFrame = true;
        EXPECT_FALSE(runner.RunAction("#Ran = 100", nullptr));
    }
    // Finishes the frame that the test split into its update and render steps.
    app.UpdateRender(1.0f / 60.0f);
    EXPECT_TRUE(sawSwitchFrame);
    GameFlowTest::Harness::FinishLoad();
    lua_State* map = GameFlowTest::CurrentInterpreter();
    // "Ran" is nil in the map's interpreter, so neither the menu's value nor the refused text
    // reached it.
    EXPECT_EQ(GameFlowTest::LuaGlobal(map, "Ran"), "nil");
    EXPECT_TRUE(runner.RunAction("#Ran = 7", nullptr));
    EXPECT_EQ(GameFlowTest::LuaGlobal(map, "Ran"), "7");
}
