// Records that the scripts of both sides of a load reach at once: the state asked for
// next and the one asked to be removed, the stage and level, a quest item shared by name,
// the names of the inventory and of the spell book, the GUI's enabled flag and properties
// made by name. Two threads make the calls together, one as the loading screen and one as
// the entering state would. A fault shows as a sanitizer report, a crash, or a value read
// back that neither side wrote.
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/GUI/GUISystem.h"
#include "game/Logic/PropertySystem.h"
#include "game/Logic/QuestItem.h"
#include "game/Logic/QuestItemStorage.h"
#include "game/ScriptEngine/LuaScriptEngine/GameStateScriptClasses.h"
#include "tests/game/GameFlowHarness.h"

using namespace GameFlowTest;

namespace {

// Calls of each side per test: enough to overlap, quick under the sanitizer.
const int kRounds = 2000;

// An interpreter of its own with a game state's script classes, used by one thread at a time.
class Side {
public:
    Side()
    {
        opened = engine.Open();
        if (opened)
            GameLuaScriptImpl::RegisterGameStateScriptClasses(engine.GetState());
    }
    ~Side() { engine.Close(); }

    // The failure text, empty when the text ran.
    std::string Run(const std::string& text)
    {
        if (!opened)
            return "no interpreter";
        return TestSupport::ErrorOf(
            [&] {
                if (!engine.RunString(text.c_str(), 0))
                    throw std::runtime_error("the script failed");
            },
            "");
    }

    std::string Global(const char* name) const { return LuaGlobal(engine.GetState(), name); }

private:
    GameLuaScriptImpl::LuaScriptEngine engine;
    bool opened = false;
};

// Runs both on threads of their own, released together.
void AtOnce(const std::function<void()>& first, const std::function<void()>& second)
{
    std::atomic<int> ready{0};
    const auto run = [&ready](const std::function<void()>& calls) {
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();
        calls();
    };
    std::thread one(run, std::cref(first));
    std::thread two(run, std::cref(second));
    one.join();
    two.join();
}

std::string Rounds() { return std::to_string(kRounds); }

class SharedRecordsThreadsTest : public Harness {
protected:
    std::string CurrentName() const
    {
        std::shared_ptr<GameCore::GameState> current;
        return app.GetCurrentGameState(current) ? current->GetStateName() : "none";
    }
};

// One side asks by script for "game" and to leave the current state, and reads the stage
// and level as a pair; the other asks for "menu", for the removal of "other", and notes
// a stage and level each round. The frame after makes one removal and enters one state.
TEST_F(SharedRecordsThreadsTest, StateSwitchesAndStageLevelAskedFromBothSides)
{
    Start({"map", "game", "menu", "other"}, "map");
    FinishLoad();
    ASSERT_EQ(CurrentName(), "map");

    Side entering;
    std::string failure;
    const std::shared_ptr<GameCore::GameState> menu = State("menu");
    const std::shared_ptr<GameCore::GameState> other = State("other");
    AtOnce(
        [&] {
            failure = entering.Run("local gs = GameStateSystem()\n"
                                   "for i = 1, " + Rounds() + " do\n"
                                   "  gs:ChangeState('game') gs:QuitFromState()\n"
                                   "  local s, l = gs:GetCurrentStageLevel()\n"
                                   "  if s ~= l then Torn = s .. '/' .. l end\n"
                                   "end\n");
        },
        [&] {
            for (int i = 1; i <= kRounds; ++i) {
                app.SetCurrentGameState(menu, false);
                app.RemoveGameState(other, false);
                app.SetCurrentStageLevel(i, i);
            }
        });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(entering.Global("Torn"), "nil");

    FinishLoad();
    EXPECT_NE(State("map") == nullptr, State("other") == nullptr) << "one removal, of a state asked for";
    const std::string entered = CurrentName();
    EXPECT_TRUE(entered == "game" || entered == "menu") << entered;
    EXPECT_EQ(entering.Run("local s, l = GameStateSystem():GetCurrentStageLevel() Pair = s .. '/' .. l"), "");
    EXPECT_EQ(entering.Global("Pair"), Rounds() + "/" + Rounds());
}

// One side sets a quest item's images by script; the other reads them by the item's name.
TEST_F(SharedRecordsThreadsTest, QuestItemImagesReadByNameWhileTheOtherSideSetsThem)
{
    Side setting;
    Side reading;
    const std::string images =
        "Images = {'Items/Lamp/inventory_lit.png', 'Items/Lamp/inventory_dark.png'}\n"
        "Alphas = {'Items/Lamp/inventory_lit_alpha.png', 'Items/Lamp/inventory_dark_alpha.png'}\n";
    ASSERT_EQ(setting.Run(images + "Item = QuestItem() Item:SetName('Threads.Lamp')\n"
                                   "Item:SetInventoryImage(Images[1]) Item:SetInventoryImageAlpha(Alphas[1])"),
              "");
    ASSERT_EQ(reading.Run(images), "");

    std::string setFailure;
    std::string readFailure;
    AtOnce(
        [&] {
            setFailure = setting.Run("for i = 1, " + Rounds() + " do\n"
                                     "  Item:SetInventoryImage(Images[i % 2 + 1])\n"
                                     "  Item:SetInventoryImageAlpha(Alphas[i % 2 + 1])\n"
                                     "  Item:SetDescriptionImage(Images[i % 2 + 1])\n"
                                     "end\n");
        },
        [&] {
            readFailure = reading.Run("local st = QuestItemStorage()\n"
                                      "for i = 1, " + Rounds() + " do\n"
                                      "  local image = st:GetItemInventoryImage('Threads.Lamp')\n"
                                      "  local alpha = st:GetItemInventoryImageAlpha('Threads.Lamp')\n"
                                      "  if image ~= Images[1] and image ~= Images[2] then Torn = image end\n"
                                      "  if alpha ~= Alphas[1] and alpha ~= Alphas[2] then Torn = alpha end\n"
                                      "end\n");
        });
    EXPECT_EQ(setFailure, "");
    EXPECT_EQ(readFailure, "");
    EXPECT_EQ(reading.Global("Torn"), "nil");

    std::shared_ptr<GameCore::QuestItem> stored;
    ASSERT_TRUE(GameCore::QuestItemStorage::Instance().GetQuestItem("Threads.Lamp", stored));
    EXPECT_EQ(std::string(stored->GetInventoryImage()), "Items/Lamp/inventory_lit.png");
    EXPECT_EQ(std::string(stored->GetInventoryImageAlpha()), "Items/Lamp/inventory_lit_alpha.png");
    EXPECT_EQ(std::string(stored->GetDescriptionImage()), "Items/Lamp/inventory_lit.png");
}

// One side moves each name of the inventory and of the spell book to the end of its list
// by script; the other reads the names by position.
TEST_F(SharedRecordsThreadsTest, ItemNamesReadByPositionWhileTheOtherSideReordersTheLists)
{
    Side changing;
    Side reading;
    const std::string lists = "Lists = {CharacterInventory(), CharacterSpellBook()}\n"
                              "Names = {'Threads.Item.Amber.Lantern', 'Threads.Item.Brass.Compass',\n"
                              "         'Threads.Item.Cobalt.Key.Ring', 'Threads.Item.Dusty.Old.Map',\n"
                              "         'Threads.Item.Emerald.Seal'}\n";
    ASSERT_EQ(changing.Run(lists + "for j = 1, 2 do\n"
                                   "  for k = 1, 5 do Lists[j]:RemoveItem(Names[k]) Lists[j]:AddItem(Names[k]) end\n"
                                   "end\n"),
              "");
    ASSERT_EQ(reading.Run(lists + "Known = {}\nfor k = 1, 5 do Known[Names[k]] = true end"), "");

    std::string changeFailure;
    std::string readFailure;
    AtOnce(
        [&] {
            changeFailure = changing.Run("for i = 1, " + Rounds() + " do\n"
                                         "  local name = Names[i % 5 + 1]\n"
                                         "  for j = 1, 2 do Lists[j]:RemoveItem(name) Lists[j]:AddItem(name) end\n"
                                         "end\n");
        },
        [&] {
            readFailure = reading.Run("for i = 1, " + Rounds() + " do\n"
                                      "  for j = 1, 2 do\n"
                                      "    local name = Lists[j]:GetItemName(i % 5)\n"
                                      "    if name ~= nil and not Known[name] then Torn = name end\n"
                                      "  end\n"
                                      "end\n");
        });
    EXPECT_EQ(changeFailure, "");
    EXPECT_EQ(readFailure, "");
    EXPECT_EQ(reading.Global("Torn"), "nil");

    // The last five rounds moved the names to the end in the order 2, 3, 4, 5, 1.
    ASSERT_EQ(reading.Run("Final = {}\n"
                          "for j = 1, 2 do\n"
                          "  Final[j] = Lists[j]:GetNumItems()\n"
                          "  for k = 0, 5 do Final[j] = Final[j] .. ',' .. (Lists[j]:GetItemName(k) or 'nil') end\n"
                          "end\n"
                          "Inventory, SpellBook = Final[1], Final[2]"),
              "");
    const std::string expected = "5,Threads.Item.Brass.Compass,Threads.Item.Cobalt.Key.Ring,Threads.Item.Dusty.Old.Map,"
                                 "Threads.Item.Emerald.Seal,Threads.Item.Amber.Lantern,nil";
    EXPECT_EQ(reading.Global("Inventory"), expected);
    EXPECT_EQ(reading.Global("SpellBook"), expected);
}

// Both sides set the same fresh property names by script in step, each its own value, and
// read each back a few times at once. One property is filed under a name, whichever side
// makes it: a side never reads the empty property of a name made anew after its write (the
// object its write went to no longer filed), and the value left is one a side wrote.
TEST_F(SharedRecordsThreadsTest, FreshPropertiesSetByBothSidesAtOnce)
{
    const auto calls = [](const std::string& side, const std::string& other) {
        return "local ps = PropertySystem()\n"
               "local alone = false\n"
               "for i = 1, " + Rounds() + " do\n"
               // A round starts once both sides have reached it, unless the other side has
               // stopped.
               "  ps:SetValue('Turn." + side + "', i)\n"
               "  local waits = 0\n"
               "  while not alone and ps:GetValue('Turn." + other + "') < i do\n"
               "    waits = waits + 1 alone = waits > 100000\n"
               "  end\n"
               "  local name = 'Fresh.' .. i\n"
               "  ps:SetValue(name, " + side + ")\n"
               "  for k = 1, 10 do\n"
               "    local got = ps:GetValue(name)\n"
               "    if got ~= 1 and got ~= 2 then Lost = name .. ' read ' .. got end\n"
               "  end\n"
               "end\n";
    };
    GameCore::PropertySystem& properties = GameCore::PropertySystem::Instance();
    Side sides[2];
    ASSERT_EQ(sides[0].Run("PropertySystem():SetValue('Turn.1', 0) PropertySystem():SetValue('Turn.2', 0)"), "");
    std::string failures[2];
    AtOnce([&] { failures[0] = sides[0].Run(calls("1", "2")); },
           [&] { failures[1] = sides[1].Run(calls("2", "1")); });
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(failures[side], "") << side;
        EXPECT_EQ(sides[side].Global("Lost"), "nil") << side;
    }
    for (int i = 1; i <= kRounds; ++i) {
        const std::shared_ptr<GameCore::Property> property = properties.GetPropertyByName("Fresh." + std::to_string(i));
        ASSERT_NE(property, nullptr) << i;
        float value = 0.0f;
        EXPECT_TRUE(property->GetValue(value) && (value == 1.0f || value == 2.0f)) << i << ": " << value;
    }
    properties.Clear();
}

// One side turns the GUI off and on by script while the other reads the flag, as the
// frame's input step does.
TEST_F(SharedRecordsThreadsTest, GuiEnabledFlagSetByScriptWhileTheFrameReadsIt)
{
    Side switching;
    ASSERT_EQ(switching.Run("Gui = GUISystem()"), "");
    EngineCore::GUISystem& gui = EngineCore::GUISystem::Instance();

    std::string failure;
    AtOnce(
        [&] {
            failure = switching.Run("for i = 1, " + Rounds() + " do Gui:Disable() Gui:Enable() end\nGui:Disable()");
        },
        [&] {
            for (int i = 0; i < kRounds * 4; ++i)
                static_cast<void>(gui.IsEnabled());
        });
    EXPECT_EQ(failure, "");
    EXPECT_FALSE(gui.IsEnabled());
    gui.Enable();
}

}  // namespace
