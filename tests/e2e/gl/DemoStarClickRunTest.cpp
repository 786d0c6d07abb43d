// The demo's star, clicked for real: the demo on a private X server, driven by xdotool.
// A click in a gap between the star's points does nothing; a click on the star sets it
// turning at a steady speed in degrees, through more than half a turn; a second click
// stops it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/gl/KeldryProcess.h"
#include "tests/e2e/gl/XServer.h"

using namespace E2E;

namespace {

// The demo's menu, which writes the star's angle to the log every frame, marks when it is
// ready for clicks and when the star has turned for 120 frames, and quits 30 frames after
// the star has stopped again.
const char* const kMenuProbe =
    "Probe = { frames = 0, turning = 0, stopped = 0, marks = {} }\n"
    "function Probe.Mark(name)\n"
    "  if not Probe.marks[name] then Probe.marks[name] = true; local s = Sprite(); s:SetName(name) end\n"
    "end\n"
    "function Probe.OnFrame(dt)\n"
    "  Probe.frames = Probe.frames + 1\n"
    "  Menu.OnFrame(dt)\n"
    "  Debugger():ShowValue('Star', 'star at ' .. Menu.star:GetRotation())\n"
    "  if Probe.frames == 5 then Probe.Mark('Probe.Ready') end\n"
    "  if Menu.starSpin == 1 then Probe.turning = Probe.turning + 1 end\n"
    "  if Probe.turning == 120 then Probe.Mark('Probe.Turned') end\n"
    "  if Probe.turning >= 120 and Menu.starSpin == 0 then\n"
    "    Probe.stopped = Probe.stopped + 1\n"
    "    if Probe.stopped >= 30 then GameStateSystem():Quit() end\n"
    "  end\n"
    "end\n"
    "GameStateSystem():SetUpdaterFunctionName('Probe.OnFrame')\n";

}  // namespace

TEST(DemoStarClickRun, AClickOnTheStarSetsItTurningAndTheNextStopsIt)
{
    ASSERT_TRUE(XServer::Available()) << "Xvfb or xdotool is missing: scripts/setup.sh installs them";
    XServer server;
    ASSERT_FALSE(server.Display().empty()) << "no X server could be started";

    KeldryProcess keldry;
    // The menu stays up (no start after a while), things move by 1/60 s a frame.
    const std::string base = std::string(DEMO_GAME_DIR) + "/Base/";
    WriteReplacement(keldry.home, "override/Scripts/Settings.lua",
                     "Settings = { menuIdleSeconds = 0, quitAfterFrames = 0, fixedStep = 1 / 60 }\n",
                     base + "Scripts/Settings.lua");
    WriteReplacement(keldry.home, "override/States/Menu.lua", ReadText(base + "States/Menu.lua") + kMenuProbe,
                     base + "States/Menu.lua");
    keldry.environment = {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", server.Display()}};

    MarkWaits marks(keldry, std::chrono::seconds(90));
    std::thread player([&] {
        if (!marks.Await("Probe.Ready"))
            return;
        // A gap between two points (250, 350), then the star's middle (208, 394). Had the
        // gap answered, the second click would stop the star again and it would never turn
        // for long.
        OnGameWindow(server.Display(),
                     {"windowfocus", "--sync", "%1", "mousemove", "--window", "%1", "250", "350", "sleep", "0.3",
                      "click", "1", "sleep", "0.3", "mousemove", "--window", "%1", "208", "394", "sleep", "0.3",
                      "click", "1"});
        if (!marks.Await("Probe.Turned"))
            return;
        OnGameWindow(server.Display(), {"mousemove", "--window", "%1", "208", "394", "sleep", "0.3", "click", "1"});
    });
    const RunResult run = keldry.Run(DEMO_GAME_DIR, {"-resource", "Base", "-resource", keldry.home / "override",
                                                     "-windowed"},
                                     120);
    player.join();
    ASSERT_TRUE(marks.missed.empty()) << "the game never showed " << marks.missed << "\n" << run.stderrText << run.log;
    ASSERT_EQ(run.status, 0) << run.stderrText << run.log;
    EXPECT_EQ(run.log.find("FatalError"), std::string::npos) << run.log;

    // Frame by frame the star stands still or turns by 120 degrees a second, 2 degrees a
    // frame; the frames it turns are one run, from the click on it to the next, and
    // together they make more than half a turn.
    const std::vector<double> angles = LoggedValues(run.log, "star at");
    ASSERT_GE(angles.size(), 150u) << run.log;
    EXPECT_EQ(angles.front(), 0.0);
    size_t firstTurn = 0, lastTurn = 0;
    double turned = 0;
    for (size_t k = 1; k < angles.size(); ++k) {
        const double step = std::remainder(angles[k] - angles[k - 1], 360.0);
        if (std::fabs(step) < 0.01)
            continue;
        SCOPED_TRACE("frame " + std::to_string(k));
        EXPECT_NEAR(step, 2.0, 0.01) << angles[k - 1] << " to " << angles[k];
        if (firstTurn == 0)
            firstTurn = k;
        else
            EXPECT_EQ(lastTurn, k - 1) << "the star stopped before the second click";
        lastTurn = k;
        turned += step;
    }
    EXPECT_GT(firstTurn, 1u) << "the star turned before it was clicked";
    EXPECT_GE(turned, 180.0);
    EXPECT_GE(angles.size() - 1 - lastTurn, 29u) << "the star kept turning after the second click";
}
