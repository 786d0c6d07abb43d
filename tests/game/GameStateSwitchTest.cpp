#include <chrono>
#include <stdexcept>

#include "game/Logic/Property.h"
#include "game/Logic/PropertySystem.h"
#include "tests/game/GameFlowHarness.h"

using namespace GameFlowTest;
using GameCore::GameState;

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The error text a script file gives when it runs on its own.
std::string ScriptError(const std::string& path)
{
    GameLuaScriptImpl::LuaScriptEngine engine;
    engine.Open();
    return ErrorOf([&] { engine.RunFile(path); });
}

}  // namespace

class GameStateSwitchTest : public Harness {
protected:
    void SetTextures()
    {
        const struct {
            const char* state;
            const char* background;
            const char* end;
        } textures[] = {
            {"game", "PageGame", "End\"Game\\"},
            {"map", "PageMap", "EndMap"},
            {"menu", "PageMenu", "EndMenu"},
        };
        for (const auto& t : textures) {
            State(t.state)->SetBackgroundTexture(t.background);
            State(t.state)->SetBackgroundEndTexture(t.end);
        }
    }

    std::string CurrentName()
    {
        std::shared_ptr<GameState> current;
        return app.GetCurrentGameState(current) ? current->GetStateName() : "<none>";
    }
};

// One switch per row of the switch table that has a current state, in a chain.
TEST_F(GameStateSwitchTest, EachPairResetsTheLoadingScreenAndPlaysTheEffectItsRowSays)
{
    Start({"game", "map", "menu", "intro", "other"}, "");
    SetTextures();
    // No state is current: "menu" starts loading at once, with the effect.
    app.SetCurrentGameState(State("menu"), false);
    FinishLoad();
    EXPECT_EQ(Trace(), "FirstLoading|MenuLoading|PageFX:>PageMenu|");

    const struct {
        const char* next;
        const char* trace;
        bool cursorHidden;
    } rows[] = {
        {"map", "MenuLoading|PageFX:>PageMap|", false},
        {"game", "MenuLoading|PageFX:>PageGame|", false},
        // The system state's end texture becomes the game's own, equal to the new state's:
        // no effect plays.
        {"game", "GameLoading:End\"Game\\|", false},
        // Leaving "game" for "map" empties the end texture: the effect always plays.
        {"map", "MenuLoading|PageFX:>PageMap|", false},
        {"menu", "MenuLoading|PageFX:>PageMenu|", false},
        {"intro", "GameLoading:-|", true},
        {"menu", "MenuLoading|PageFX:>PageMenu|", false},
        // A pair not in the table: menu loading and no effect.
        {"game", "MenuLoading|", false},
        {"other", "MenuLoading|", false},
    };
    for (const auto& row : rows) {
        const std::string from = CurrentName();
        ClearTrace();
        cursor->calls.clear();
        app.SetCurrentGameState(State(row.next), false);
        if (std::string(row.next) == "intro") {
            // Entered at once, inside the frame that starts the switch.
            Frame();
            EXPECT_FALSE(app.IsWaiting());
            EXPECT_EQ(LuaGlobal(CurrentInterpreter(), "Visits"), "1");
        } else {
            FinishLoad();
        }
        EXPECT_EQ(CurrentName(), row.next) << from << " -> " << row.next;
        EXPECT_EQ(Trace(), row.trace) << from << " -> " << row.next;
        EXPECT_EQ(cursor->calls.find('H') != std::string::npos, row.cursorHidden) << from << " -> " << row.next;
    }
}

TEST_F(GameStateSwitchTest, IntroFirstLoadsAtOnceWithoutLoadingScreen)
{
    Start({"intro", "menu"}, "");
    cursor->calls.clear();
    app.SetCurrentGameState(State("intro"), false);
    // Back from the call: the intro's script has run, and no load is pending.
    EXPECT_EQ(LuaGlobal(CurrentInterpreter(), "Visits"), "1");
    EXPECT_EQ(LuaGlobal(CurrentInterpreter(), "SeenApi"), "nil");
    EXPECT_FALSE(app.IsWaiting());
    EXPECT_EQ(Trace(), "");
    EXPECT_EQ(cursor->calls, "H");
    EXPECT_FALSE(Frame());
    EXPECT_EQ(CurrentName(), "intro");
}

TEST_F(GameStateSwitchTest, AnIntroErrorLeavesTheStartupScript)
{
    Write("Startup.lua",
          "local s = GameState(); s:SetName('intro'); s:SetStartupScript('States/broken.lua')\n"
          "Application():SetCurrentGameState('intro')\n");
    Prepare();
    const std::string expected = ScriptError("States/broken.lua");
    EXPECT_NE(expected.find("List of script files:\n\tStates/broken.lua\n"), std::string::npos);
    EXPECT_EQ(ErrorOf([&] { app.Init("Startup.lua"); }), expected);
}

TEST_F(GameStateSwitchTest, AnErrorWhileLoadingEndsTheLoadAndThrowsOnTheNextFrame)
{
    StartWithScript("local s = GameState(); s:SetName('broken'); s:SetStartupScript('States/broken.lua')\n"
                    "Application():SetCurrentGameState('broken')\n");
    ASSERT_TRUE(AwaitLoadStart());
    const auto limit = std::chrono::steady_clock::now() + kHangGuard;
    while (app.IsWaiting() && std::chrono::steady_clock::now() < limit)
        EXPECT_FALSE(Frame());
    EXPECT_FALSE(app.IsWaiting());
    const std::string expected = ScriptError("States/broken.lua");
    EXPECT_EQ(ErrorOf([&] { Frame(); }), expected);
    // The game's own script ran first and is listed nowhere: it had ended.
    EXPECT_EQ(expected.find("GameAPI"), std::string::npos);
}

// A load without the page effect keeps the loading screen up for two seconds on the clock,
// drawing frame after frame; the page effect ends the load itself, with no minimum.
TEST_F(GameStateSwitchTest, TheLoadingScreenStaysTwoSecondsWithoutEffectAndNotLongerWithOne)
{
    Start({"other", "menu"}, "");
    // With the loader's clock standing still a minimum would never pass: a load with a
    // page effect that ends at once ends all the same.
    loadingClockRuns = false;
    app.SetCurrentGameState(State("menu"), false);
    FinishLoad();
    EXPECT_EQ(CurrentName(), "menu");

    // "menu" to "other" plays no effect: the screen stays while the clock stands still, a
    // loading frame each time (the loading screen counts them), and the load ends once the
    // clock runs again.
    RunSystem("Frames = 0");
    app.SetCurrentGameState(State("other"), false);
    Frame();
    ASSERT_TRUE(AwaitLoadStart());
    for (int i = 1; i <= 30; ++i) {
        EXPECT_FALSE(Frame());
        ASSERT_TRUE(app.IsWaiting()) << "frame " << i;
        ASSERT_EQ(LuaGlobal(System(), "Frames"), std::to_string(i));
    }
    loadingClockRuns = true;
    FinishLoad();
    EXPECT_EQ(CurrentName(), "other");
}

// On the monotonic clock: the two seconds are at least two seconds, and each loading frame
// sleeps at least 30 ms, leaving the processor to the loader.
TEST_F(GameStateSwitchTest, OnTheMonotonicClockTheLoadingScreenStaysAtLeastTwoSeconds)
{
    app.SetLoadingClock(nullptr);
    Start({"other", "menu"}, "");
    app.SetCurrentGameState(State("menu"), false);
    FinishLoad();

    const auto start = std::chrono::steady_clock::now();
    app.SetCurrentGameState(State("other"), false);
    const int frames = FinishLoad();
    const double seconds = SecondsSince(start);
    EXPECT_GE(seconds, 2.0);
    EXPECT_LE(frames * 0.030, seconds);
    // The loading screen saw its frame times, printed exactly.
    EXPECT_EQ(LuaGlobal(System(), "ExactFrameTime"), "true");
}

TEST_F(GameStateSwitchTest, ThePageEffectHoldsTheLoadUntilAScriptEndsIt)
{
    Start({"menu"}, "");
    RunSystem("EndPageFxAfter = nil");
    app.SetCurrentGameState(State("menu"), false);
    ASSERT_TRUE(AwaitLoadStart());
    for (int i = 0; i < 90; ++i)
        Frame();
    EXPECT_TRUE(app.IsWaiting());
    // Started once however many frames the effect takes.
    EXPECT_EQ(Trace(), "FirstLoading|MenuLoading|PageFX:>|");
    EXPECT_TRUE(RunSystem("EndPageFx()"));
    // Nothing else holds the load: it ends with no further frame.
    EXPECT_TRUE(AwaitLoadEnd());
    Frame();
    EXPECT_EQ(CurrentName(), "menu");
}

TEST_F(GameStateSwitchTest, QuitEndsTheGameWhileTheLoaderWaits)
{
    const struct {
        const char* state;
        const char* why;
    } cases[] = {
        {"menu", "page effect never ended"},
        {"other", "minimum loading time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Quit is sticky: each case is a run of its own.
        Start({"menu", "other"}, "");
        RunSystem("EndPageFxAfter = nil");
        app.SetCurrentGameState(State(c.state), false);
        ASSERT_TRUE(AwaitLoadStart());
        for (int i = 0; i < 10; ++i)
            EXPECT_FALSE(Frame());
        app.Quit();
        // The loader gives up with no further frame; the frame that sees the load's end
        // ends it, and the next one reports the quit.
        EXPECT_TRUE(AwaitLoadEnd());
        EXPECT_FALSE(Frame());
        EXPECT_TRUE(Frame());
        EXPECT_FALSE(app.IsWaiting());
        // A loader that missed the quit would hold Release for ever: end what it waits for.
        RunSystem("EndPageFx()");
        app.Release();
        released = true;
    }
}

// Two copies of one name dated the same second: the folder indexed last holds the name.
TEST_F(GameStateSwitchTest, BaseIsIndexedAgainByTheFirstLoadOfARunOnly)
{
    folder.WriteFile("Base/Probe.lua", "base");
    folder.WriteFile("data/Probe.lua", "data");
    const time_t date = TestSupport::UtcTime(2020, 5, 6, 7, 8, 9);
    folder.SetModificationTime("Base/Probe.lua", date);
    folder.SetModificationTime("data/Probe.lua", date);
    auto holder = [] {
        EngineCore::FileInfo info;
        return EngineCore::FileSystem::Instance().GetFileInfo("Probe.lua", info) ? info.GetDiskPath() : "<none>";
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        EngineCore::FileSystem::Instance().AddDirectory("data");
        ASSERT_EQ(holder(), "data");
        Start({"menu", "map"}, "");
        app.SetCurrentGameState(State("menu"), false);
        FinishLoad();
        EXPECT_EQ(holder(), "Base") << "the first load indexes Base after the other folders";

        EngineCore::FileSystem::Instance().AddDirectory("data");
        app.SetCurrentGameState(State("map"), false);
        FinishLoad();
        EXPECT_EQ(CurrentName(), "map");
        EXPECT_EQ(holder(), "data") << "a later load indexed Base again";
        app.Release();
        released = true;
    }
}

// A loader still waiting for its first frame gives up on the quit that Release sets: Release
// returns (a loader that kept waiting would hold it for ever) with the state never entered.
TEST_F(GameStateSwitchTest, ReleaseWaitsForALoaderThatHasNotFinished)
{
    GameCore::PropertySystem& properties = GameCore::PropertySystem::Instance();
    std::shared_ptr<GameCore::Property> entered;
    properties.RemoveProperty("Release.Entered", entered);
    Write("States/other.lua", "PropertySystem():SetValue('Release.Entered', 1)\n");
    Start({"other"}, "other");
    ASSERT_TRUE(AwaitLoadStart());
    // No frame is drawn: the loader still waits for the first one.
    std::shared_ptr<GameState> other = State("other");
    app.Release();
    released = true;
    EXPECT_FALSE(properties.FindProperty("Release.Entered", entered)) << "the loader entered the state after the quit";
    EXPECT_FALSE(other->RunScriptString("x = 1"));
    EXPECT_FALSE(app.IsWaiting());
}

TEST_F(GameStateSwitchTest, ReleaseAfterAFailedLoadClosesEverything)
{
    StartWithScript("local s = GameState(); s:SetName('broken'); s:SetStartupScript('States/broken.lua')\n"
                    "Application():SetCurrentGameState('broken')\n");
    ASSERT_TRUE(AwaitLoadStart());
    std::string error;
    const auto limit = std::chrono::steady_clock::now() + kHangGuard;
    while (error.empty() && std::chrono::steady_clock::now() < limit) {
        try {
            Frame();
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    ASSERT_FALSE(error.empty());
    std::shared_ptr<GameState> broken = State("broken");
    app.Release();
    released = true;
    EXPECT_FALSE(broken->RunScriptString("x = 1"));
    EXPECT_FALSE(State("broken"));
}
