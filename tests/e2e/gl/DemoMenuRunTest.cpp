// The demo's menu in the real program, at a fixed frame time so that game seconds are a
// count of frames: it waits for the player, starting the game by itself only once it has
// been left alone for 15 seconds (a move of the pointer begins the wait again), and the
// star's light, when the pointer is on it, is plain to see on the yellow star. On a private
// X server, driven by xdotool: every kind of input begins the wait again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/gl/ImageCompare.h"
#include "tests/e2e/gl/KeldryProcess.h"
#include "tests/e2e/gl/XServer.h"

using namespace E2E;

namespace {

const std::string kBase = std::string(DEMO_GAME_DIR) + "/Base/";

struct PointerMove {
    int frame, x, y;
};

// The demo's menu, which moves the pointer before the frames of `moves`, quits on its frame
// `quitAt` (never when 0), and marks the frame on which it leaves for the game.
std::string MenuProbe(const std::vector<PointerMove>& moves, int quitAt)
{
    std::string probe = "Probe = { frames = 0, left = false }\n"
                        "function Probe.OnFrame(dt)\n"
                        "  Probe.frames = Probe.frames + 1\n";
    for (const PointerMove& move : moves)
        probe += "  if Probe.frames == " + std::to_string(move.frame) + " then InputDeviceManager():SetMousePosition(" +
                 std::to_string(move.x) + ", " + std::to_string(move.y) + ") end\n";
    return probe +
           "  Menu.OnFrame(dt)\n"
           "  if Menu.leaving and not Probe.left then\n"
           "    Probe.left = true\n"
           "    local s = Sprite(); s:SetName('Probe.Left.' .. Probe.frames)\n"
           "  end\n"
           "  if Probe.frames == " + std::to_string(quitAt) + " then GameStateSystem():Quit() end\n"
           "end\n"
           "GameStateSystem():SetUpdaterFunctionName('Probe.OnFrame')\n";
}

// Starts the demo with the menu probe and the demo's own settings, but for a game that
// quits on its second frame; `frameTime` seconds a frame.
pid_t StartDemo(KeldryProcess& keldry, const std::string& probe, const char* frameTime)
{
    WriteReplacement(keldry.home, "override/Scripts/Settings.lua",
                     ReadText(kBase + "Scripts/Settings.lua") + "Settings.quitAfterFrames = 2\n",
                     kBase + "Scripts/Settings.lua");
    WriteReplacement(keldry.home, "override/States/Menu.lua", ReadText(kBase + "States/Menu.lua") + probe,
                     kBase + "States/Menu.lua");
    keldry.environment = {{"KELDRY_TEST_SNAPSHOT", keldry.home / "last.bmp"}, {"KELDRY_TEST_FIXED_DELTA", frameTime}};
    return keldry.Start(DEMO_GAME_DIR, {"-resource", "Base", "-resource", keldry.home / "override", "-windowed"});
}

// The frame the menu left on, from its mark; 0 when it never left.
int FrameLeftOn(const std::string& log)
{
    const std::string head = "Sprite_Create (Probe.Left.";
    const size_t at = log.find(head);
    return at == std::string::npos ? 0 : std::stoi(log.substr(at + head.size()));
}

// The demo's menu, counting the times it hears from the player (every way in goes through
// Menu.Woke). After 20 frames without any it marks Probe.Quiet.<n>, n the number of
// quiet spells the player has ended so far; it quits at the sixth mark.
const char* const kWakeProbe =
    "Probe = { wakes = 0, seen = 0, quietFrames = 0, woken = 0, quiet = false }\n"
    "Probe.woke = Menu.Woke\n"
    "function Menu.Woke() Probe.wakes = Probe.wakes + 1; Probe.woke() end\n"
    "function Probe.OnFrame(dt)\n"
    "  Menu.OnFrame(dt)\n"
    "  if Probe.wakes ~= Probe.seen then\n"
    "    Probe.seen = Probe.wakes\n"
    "    Probe.quietFrames = 0\n"
    "    if Probe.quiet then Probe.quiet = false; Probe.woken = Probe.woken + 1 end\n"
    "  else\n"
    "    Probe.quietFrames = Probe.quietFrames + 1\n"
    "    if Probe.quietFrames == 20 then\n"
    "      Probe.quiet = true\n"
    "      local s = Sprite(); s:SetName('Probe.Quiet.' .. Probe.woken)\n"
    "      if Probe.woken == 5 then GameStateSystem():Quit() end\n"
    "    end\n"
    "  end\n"
    "end\n"
    "GameStateSystem():SetUpdaterFunctionName('Probe.OnFrame')\n";

struct Rgb {
    int r, g, b;
};

Rgb ColourAt(const Image& image, int x, int y)
{
    const uint32_t c = image.argb[size_t(y) * image.width + x];
    return {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
}

}  // namespace

// A quarter of a second a frame: 15 seconds are 60 frames. Left alone, the menu is still
// up on frame 59 and leaves on frame 60; moved on frame 40, the pointer puts that off to
// frame 100. Either way the game then runs.
TEST(DemoMenuRun, TheMenuStartsTheGameOnlyAfterFifteenSecondsWithoutInput)
{
    const struct {
        const char* what;
        std::vector<PointerMove> moves;
        int leavesOn;
    } cases[] = {{"left alone", {}, 60}, {"the pointer moved on frame 40", {{40, 600, 200}}, 100}};
    KeldryProcess keldry[2];
    pid_t children[2];
    for (int i = 0; i < 2; ++i)
        children[i] = StartDemo(keldry[i], MenuProbe(cases[i].moves, 0), "0.25");
    RunResult runs[2];
    for (int i = 0; i < 2; ++i)
        runs[i] = keldry[i].Finish(children[i]);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].what);
        const RunResult& run = runs[i];
        ASSERT_EQ(run.status, 0) << run.stderrText << run.log;
        EXPECT_EQ(run.log.find("FatalError"), std::string::npos) << run.log;
        EXPECT_EQ(FrameLeftOn(run.log), cases[i].leavesOn) << run.log;
        const std::string left = "Sprite_Create (Probe.Left." + std::to_string(cases[i].leavesOn) + ")...ok";
        std::string missing;
        EXPECT_TRUE(HasLinesInOrder(run.log, {left, "LuaScriptEngine::RunFile (States/Game.lua)."}, missing))
            << "missing: " << missing << "\n"
            << run.log;
    }
}

// The pointer on one of the star's points lights it: its own texels grow clearly brighter
// and bluer (a multiplying tint cannot brighten a yellow star) and a white ring stands
// round it on the night sky. Away from the star, nothing changes; the pointer gone from
// the star, it is as it was.
TEST(DemoMenuRun, ThePointerOnTheStarLightsItPlainly)
{
    // The star's top point, then a place of the sky far from anything.
    const PointerMove onStar{2, 208, 345}, away{4, 700, 250};
    const std::vector<PointerMove> runs[3] = {{onStar}, {away}, {onStar, away}};
    KeldryProcess keldry[3];
    pid_t children[3];
    for (int i = 0; i < 3; ++i)
        children[i] = StartDemo(keldry[i], MenuProbe(runs[i], 8), "0.0166666675");
    RunResult results[3];
    for (int i = 0; i < 3; ++i)
        results[i] = keldry[i].Finish(children[i]);
    Image shot[3];
    for (int i = 0; i < 3; ++i) {
        const RunResult& run = results[i];
        ASSERT_EQ(run.status, 0) << run.stderrText << run.log;
        EXPECT_EQ(run.log.find("FatalError"), std::string::npos) << run.log;
        ASSERT_TRUE(LoadImage(keldry[i].home / "last.bmp", shot[i]));
    }
    EXPECT_EQ(LargestChannelDifference(shot[2], shot[1]), 0) << "the star stayed lit";
    const Image& lit = shot[0];
    const Image& plain = shot[1];

    // Inside the star: near the middle, and at a point's root.
    for (const auto& at : {std::pair<int, int>{196, 394}, {180, 380}}) {
        SCOPED_TRACE(std::to_string(at.first) + ", " + std::to_string(at.second));
        const Rgb before = ColourAt(plain, at.first, at.second), after = ColourAt(lit, at.first, at.second);
        EXPECT_GE(after.r, before.r);
        EXPECT_GE(after.g - before.g, 30) << before.g << " to " << after.g;
        EXPECT_GE(after.b - before.b, 80) << before.b << " to " << after.b;
    }
    // Just beyond the tips of three points, and in two notches between points: the sky,
    // and white once lit.
    for (const auto& at : {std::pair<int, int>{208, 326}, {143, 373}, {168, 449}, {190, 369}, {208, 425}}) {
        SCOPED_TRACE(std::to_string(at.first) + ", " + std::to_string(at.second));
        const Rgb before = ColourAt(plain, at.first, at.second), after = ColourAt(lit, at.first, at.second);
        EXPECT_LT(before.r + before.g + before.b, 300);
        EXPECT_GE(after.r, 240);
        EXPECT_GE(after.g, 240);
        EXPECT_GE(after.b, 240);
    }
}

// Each kind of input, given once the menu has been quiet for a while, ends the quiet: a
// move of the pointer, a key that types nothing, a typed letter, a click on the sky (no
// control), and the wheel. The menu never starts the game by itself in this run.
TEST(DemoMenuRun, EveryKindOfInputBeginsTheWaitAgain)
{
    ASSERT_TRUE(XServer::Available()) << "Xvfb or xdotool is missing: scripts/setup.sh installs them";
    XServer server;
    ASSERT_FALSE(server.Display().empty()) << "no X server could be started";

    KeldryProcess keldry;
    WriteReplacement(keldry.home, "override/Scripts/Settings.lua",
                     "Settings = { menuIdleSeconds = 0, quitAfterFrames = 0, fixedStep = 1 / 60 }\n",
                     kBase + "Scripts/Settings.lua");
    WriteReplacement(keldry.home, "override/States/Menu.lua", ReadText(kBase + "States/Menu.lua") + kWakeProbe,
                     kBase + "States/Menu.lua");
    keldry.environment = {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", server.Display()}};

    const std::vector<std::vector<std::string>> inputs = {
        {"windowfocus", "--sync", "%1", "mousemove", "--window", "%1", "700", "250"},
        {"key", "Right"},
        {"type", "x"},
        {"click", "1"},
        {"click", "5"},
    };
    MarkWaits marks(keldry, std::chrono::seconds(90));
    std::thread player([&] {
        for (size_t i = 0; i < inputs.size(); ++i) {
            if (!marks.Await("Probe.Quiet." + std::to_string(i)))
                return;
            OnGameWindow(server.Display(), inputs[i]);
        }
    });
    const RunResult run = keldry.Run(DEMO_GAME_DIR, {"-resource", "Base", "-resource", keldry.home / "override",
                                                     "-windowed"},
                                     120);
    player.join();
    ASSERT_TRUE(marks.missed.empty()) << "the menu never showed " << marks.missed << "\n" << run.stderrText << run.log;
    // The last mark ends the run: without it the run was stopped.
    ASSERT_NE(run.log.find("Sprite_Create (Probe.Quiet.5)...ok"), std::string::npos)
        << "the wheel did not end the quiet\n" << run.log;
    ASSERT_EQ(run.status, 0) << run.stderrText << run.log;
    EXPECT_EQ(run.log.find("FatalError"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("LuaScriptEngine::RunFile (States/Game.lua)."), std::string::npos) << run.log;
}
