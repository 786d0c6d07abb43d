// The demo's pause key, pressed for real: the demo on a private X server, driven by xdotool.
// P held down over several key repeats pauses the game once; a second press resumes it.
// A key the probe binds to count its down text, held the same way first, shows that the
// repeats reach the game.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/gl/KeldryProcess.h"
#include "tests/e2e/gl/XServer.h"

using namespace E2E;

namespace {

// The demo's menu, which starts the game on its third frame.
const char* const kMenuProbe =
    "Probe = { frames = 0 }\n"
    "function Probe.OnFrame(dt)\n"
    "  Probe.frames = Probe.frames + 1\n"
    "  Menu.OnFrame(dt)\n"
    "  if Probe.frames == 3 then GameStateSystem():ChangeState('game') end\n"
    "end\n"
    "GameStateSystem():SetUpdaterFunctionName('Probe.OnFrame')\n";

// The demo's game, which counts the pause's turns and the down texts of O, writes both and
// whether the game is paused to the log every frame, marks when it is ready for keys and
// when the first turn has come, and quits 10 frames after the second.
const char* const kGameProbe =
    "Probe = { frames = 0, turns = 0, oDowns = 0, resumed = 0, marks = {} }\n"
    "function Probe.Mark(name)\n"
    "  if not Probe.marks[name] then Probe.marks[name] = true; local s = Sprite(); s:SetName(name) end\n"
    "end\n"
    "Probe.TogglePause = Play.TogglePause\n"
    "function Play.TogglePause()\n"
    "  Probe.turns = Probe.turns + 1\n"
    "  Probe.TogglePause()\n"
    "end\n"
    "Play.input:RegisterKeyboardAction('O', '', '#Probe.oDowns = Probe.oDowns + 1', '')\n"
    "function Probe.OnFrame(dt)\n"
    "  Probe.frames = Probe.frames + 1\n"
    "  Play.OnFrame(dt)\n"
    "  Debugger():ShowValue('Turns', 'pause turns ' .. Probe.turns)\n"
    "  Debugger():ShowValue('Paused', 'paused ' .. (Play.paused and 1 or 0))\n"
    "  Debugger():ShowValue('O', 'o downs ' .. Probe.oDowns)\n"
    "  if Probe.frames == 5 then Probe.Mark('Probe.Ready') end\n"
    "  if Probe.turns >= 1 then Probe.Mark('Probe.Turned') end\n"
    "  if Probe.turns >= 2 then\n"
    "    Probe.resumed = Probe.resumed + 1\n"
    "    if Probe.resumed >= 10 then GameStateSystem():Quit() end\n"
    "  end\n"
    "end\n"
    "GameStateSystem():SetUpdaterFunctionName('Probe.OnFrame')\n";

// xdotool actions that hold `key` down for about a second, sending it down again five
// times meanwhile as a held key's repeats do, then let it go.
std::vector<std::string> HoldWithRepeats(const std::string& key)
{
    std::vector<std::string> actions = {"keydown", key};
    for (int repeat = 0; repeat < 5; ++repeat) {
        for (const char* action : {"sleep", "0.15", "keydown"})
            actions.push_back(action);
        actions.push_back(key);
    }
    for (const char* action : {"sleep", "0.15", "keyup"})
        actions.push_back(action);
    actions.push_back(key);
    return actions;
}

}  // namespace

TEST(DemoPauseKeyRun, PHeldOverItsRepeatsPausesOnceAndASecondPressResumes)
{
    ASSERT_TRUE(XServer::Available()) << "Xvfb or xdotool is missing: scripts/setup.sh installs them";
    XServer server;
    ASSERT_FALSE(server.Display().empty()) << "no X server could be started";

    KeldryProcess keldry;
    const std::string base = std::string(DEMO_GAME_DIR) + "/Base/";
    WriteReplacement(keldry.home, "override/Scripts/Settings.lua",
                     "Settings = { menuIdleSeconds = 0, quitAfterFrames = 0, fixedStep = 1 / 60 }\n",
                     base + "Scripts/Settings.lua");
    WriteReplacement(keldry.home, "override/States/Menu.lua", ReadText(base + "States/Menu.lua") + kMenuProbe,
                     base + "States/Menu.lua");
    WriteReplacement(keldry.home, "override/States/Game.lua", ReadText(base + "States/Game.lua") + kGameProbe,
                     base + "States/Game.lua");
    keldry.environment = {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", server.Display()}};

    MarkWaits marks(keldry, std::chrono::seconds(90));
    std::thread player([&] {
        if (!marks.Await("Probe.Ready"))
            return;
        OnGameWindow(server.Display(), {"windowfocus", "--sync", "%1"});
        OnGameWindow(server.Display(), HoldWithRepeats("o"));
        OnGameWindow(server.Display(), HoldWithRepeats("p"));
        // The second press only once the first has turned the pause (at its release).
        if (!marks.Await("Probe.Turned"))
            return;
        OnGameWindow(server.Display(), {"keydown", "p", "sleep", "0.1", "keyup", "p"});
    });
    const RunResult run = keldry.Run(DEMO_GAME_DIR, {"-resource", "Base", "-resource", keldry.home / "override",
                                                     "-windowed"},
                                     120);
    player.join();
    ASSERT_TRUE(marks.missed.empty()) << "the game never showed " << marks.missed << "\n" << run.stderrText << run.log;
    ASSERT_EQ(run.status, 0) << run.stderrText << run.log;
    EXPECT_EQ(run.log.find("FatalError"), std::string::npos) << run.log;

    // The held O ran its down text at each repeat: the held keys did repeat.
    const std::vector<double> oDowns = LoggedValues(run.log, "o downs");
    ASSERT_FALSE(oDowns.empty()) << run.log;
    EXPECT_GE(oDowns.back(), 4.0) << "the held key's repeats never reached the game";

    // Frame by frame the pause turned once for the held P and once for the second press,
    // paused between the two and running after them: the frames' (turns, paused) pairs, with
    // runs of equal ones made one, are these three.
    const std::vector<double> turns = LoggedValues(run.log, "pause turns");
    const std::vector<double> paused = LoggedValues(run.log, "paused");
    ASSERT_EQ(turns.size(), paused.size()) << run.log;
    std::string states;
    for (size_t k = 0; k < turns.size(); ++k) {
        const std::string state = std::to_string(int(turns[k])) + (paused[k] != 0 ? " paused" : " running");
        if (k == 0 || turns[k] != turns[k - 1] || paused[k] != paused[k - 1])
            states += (states.empty() ? "" : ", ") + state;
    }
    EXPECT_EQ(states, "0 running, 1 paused, 2 running") << "turns of the pause, and what each left";
}
