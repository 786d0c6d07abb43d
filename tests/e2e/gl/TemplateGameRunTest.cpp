// The template game of the guide for game authors runs as it is: the real program on a
// copy of the folder, with only its quit setting overridden.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/gl/ImageCompare.h"
#include "tests/e2e/gl/KeldryProcess.h"
#include "tests/e2e/gl/TemplateGame.h"
#include "tests/support/TempFolder.h"

using namespace E2E;

namespace {

TEST(TemplateGameRun, StartsLoadsItsStateDrawsAndQuitsCleanly)
{
    KeldryProcess keldry;
    TestSupport::TempFolder game;
    PrepareTemplate(game, keldry);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // 30 frames of play at a fixed 1/60 s, then the game quits by itself.
    const std::string snapshot = keldry.home / "last.bmp";
    keldry.environment = {{"KELDRY_TEST_SNAPSHOT", snapshot}, {"KELDRY_TEST_FIXED_DELTA", "0.0166666675"}};
    const RunResult run = keldry.Run(game.Path(), TemplateArguments(keldry));
    ASSERT_EQ(run.status, 0) << run.stderrText << run.log;
    EXPECT_EQ(run.log.find("FatalError"), std::string::npos) << run.log;
    EXPECT_EQ(run.stderrText.find("FatalError"), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find("Log file: "), std::string::npos) << run.stderrText;

    std::string missing;
    EXPECT_TRUE(HasLinesInOrder(run.log,
                                {
                                    "LuaScriptEngine::RunFile (Loading/SystemState.lua).",
                                    "Texture_Load (Loading/Bar.png)...ok",
                                    "LuaScriptEngine::RunFile (Loading/Scripts/Startup.lua).",
                                    "LuaScriptEngine::RunFile (Scripts/GameAPI.lua).",
                                    "LuaScriptEngine::RunFile (Scripts/Settings.lua).",
                                    "LuaScriptEngine::RunFile (States/Play.lua).",
                                    "Sprite_Create (Play.Field)...ok",
                                    "Texture_Load (Textures/Field.png)...ok",
                                    "Sprite_Create (Play.Box)...ok",
                                    "Texture_Load (Textures/Box.png)...ok",
                                    "Sprite_Create (Play.Badge)...ok",
                                    "Texture_Load (Textures/Badge.png)...ok",
                                },
                                missing))
        << "missing: " << missing << "\n"
        << run.log;

    // The saves go where the pre-start-up script said, inside the documents folder.
    EXPECT_TRUE(IsFile(keldry.home / "Documents/MyStudio/FirstGame/Profiles.dat"));

    // The last frame: the stretched field, and the box 30 steps of (200, 150) / 60 from
    // (100, 100); its middle is inside the box a frame either way.
    Image last;
    ASSERT_TRUE(LoadImage(snapshot, last));
    ASSERT_EQ(1024, last.width);
    ASSERT_EQ(768, last.height);
    const uint32_t field = 0xFF141E46u;
    const uint32_t box = 0xFFFF9628u;
    EXPECT_EQ(field, PixelAt(last, 5, 5));
    EXPECT_EQ(field, PixelAt(last, 1018, 762));
    EXPECT_EQ(box, PixelAt(last, 232, 207));
    EXPECT_EQ(field, PixelAt(last, 100 + 32, 100 + 32));
    // The badge from the pack, 48 x 48 at (960, 16).
    const uint32_t badge = 0xFFF0C828u;
    EXPECT_EQ(badge, PixelAt(last, 960, 16));
    EXPECT_EQ(badge, PixelAt(last, 1007, 63));
    EXPECT_EQ(field, PixelAt(last, 959, 40));
    EXPECT_EQ(field, PixelAt(last, 1008, 40));
}

// The guide's timed work for the loading screen, added to the template's loading screen where
// the guide says: the hints come every half second of loading, the loading bar's clock runs
// on so that the bar fills, and the page-turn load that enters the game ends. Frames of 0.25 s
// make the load (ten frames of the page-turn effect and those before it) last over two
// seconds, as long as the bar takes to fill.
TEST(TemplateGameRun, TheGuidesTimedLoadingScreenWorkKeepsTheTemplatesLoadingScreenWorking)
{
    const std::vector<std::string> example = GuideExamples("The loading screen has no timers");
    ASSERT_EQ(example.size(), 2u) << "the hint and its clock, set once, and the lines for Loading.Update";
    KeldryProcess keldry;
    TestSupport::TempFolder game;
    PrepareTemplate(game, keldry);
    ASSERT_FALSE(testing::Test::HasFatalFailure());

    // The guide's hint, clock and lines, its hint function also writing the load's clock and
    // the bar's width to the log.
    AddToLoadingScreen(game,
                       example[0] +
                           "local showHint = Loading.NextHint\n"
                           "function Loading.NextHint()\n"
                           "  showHint()\n"
                           "  Debugger():ShowValue('NextHint', 'hint at ' .. Loading.time .. ' s, bar ' ..\n"
                           "                       Loading.bar:GetHorizontalScale())\n"
                           "end\n",
                       example[1]);
    ASSERT_FALSE(testing::Test::HasFatalFailure());

    keldry.environment = {{"KELDRY_TEST_FIXED_DELTA", "0.25"}};
    // A page-turn load that never ends keeps the game from its 30 frames of play.
    const RunResult run = keldry.Run(game.Path(), TemplateArguments(keldry), 60);
    ASSERT_EQ(run.status, 0) << "the first load never ended\n" << run.stderrText << run.log;
    EXPECT_EQ(run.log.find("FatalError"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("Error"), std::string::npos) << run.log;

    // The k-th hint at k half seconds of the load; the bar, 50 times its picture wide at two
    // seconds, grows with the load's clock until it is full.
    const std::regex hint("^Value data: hint at ([0-9.]+) s, bar ([0-9.]+)$");
    std::istringstream lines(run.log);
    std::vector<std::pair<double, double>> hints;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, hint))
            hints.emplace_back(std::stod(match[1].str()), std::stod(match[2].str()));
    }
    ASSERT_GE(hints.size(), 5u) << run.log;
    for (size_t k = 0; k < hints.size(); ++k) {
        SCOPED_TRACE("hint " + std::to_string(k + 1));
        EXPECT_EQ(hints[k].first, 0.5 * double(k + 1));
        EXPECT_EQ(hints[k].second, std::min(50.0, 25.0 * hints[k].first));
    }
    EXPECT_EQ(hints.back().second, 50.0) << "the bar filled";
}

// The guide's spinner on the template's loading screen: its player, updated from
// Loading.Update, turns the sprite a steady 36 degrees every 0.1 s frame of the load, the
// same way round, through more than a whole turn, although the runtime advances no
// loading-screen player itself. The game's state holds its load until the loading screen
// has counted eleven frames in a property, however quick or slow the machine.
TEST(TemplateGameRun, TheGuidesLoadingScreenSpinnerTurns)
{
    const std::vector<std::string> example = GuideExamples("### A spinner");
    ASSERT_EQ(example.size(), 2u) << "the spinner, set up once, and the line for Loading.Update";
    KeldryProcess keldry;
    TestSupport::TempFolder game;
    PrepareTemplate(game, keldry);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    AddToLoadingScreen(game, example[0] + "PropertySystem():SetValue('LoadingFrames', 0)\n",
                       example[1] + "  Debugger():ShowValue('Spinner', 'spinner at ' .. Loading.spinner:GetRotation())\n" +
                           "  local frames = PropertySystem()\n" +
                           "  frames:SetValue('LoadingFrames', frames:GetValue('LoadingFrames') + 1)\n");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const std::string play = game / "Base/States/Play.lua";
    game.WriteFile("Base/States/Play.lua", "local frames = PropertySystem()\n"
                                           "while frames:GetValue('LoadingFrames') < 11 do end\n" +
                                               ReadText(play));

    keldry.environment = {{"KELDRY_TEST_FIXED_DELTA", "0.1"}};
    const RunResult run = keldry.Run(game.Path(), TemplateArguments(keldry), 60);
    ASSERT_EQ(run.status, 0) << run.stderrText << run.log;
    EXPECT_EQ(run.log.find("Error"), std::string::npos) << run.log;

    // Ten steps are a whole turn.
    const std::vector<double> angles = LoggedValues(run.log, "spinner at");
    ASSERT_GE(angles.size(), 11u) << run.log;
    for (size_t k = 1; k < angles.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        EXPECT_NEAR(std::remainder(angles[k] - angles[k - 1], 360.0), -36.0, 0.01)
            << angles[k - 1] << " to " << angles[k];
    }
}

// A screenshot taken from the loading screen's Loading.Update, on the first loading frame
// of the load into "game": the file is named after the current state, the one being
// loaded, not after "system", whose script made the call.
TEST(TemplateGameRun, AScreenshotFromTheLoadingScreenIsNamedAfterTheStateBeingLoaded)
{
    KeldryProcess keldry;
    TestSupport::TempFolder game;
    PrepareTemplate(game, keldry);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    AddToLoadingScreen(game, "",
                       "  if not Loading.shot then\n"
                       "    Loading.shot = true\n"
                       "    GameStateSystem():MakeScreenshot()\n"
                       "  end\n");
    ASSERT_FALSE(testing::Test::HasFatalFailure());

    const RunResult run = keldry.Run(game.Path(), TemplateArguments(keldry), 60);
    ASSERT_EQ(run.status, 0) << run.stderrText << run.log;
    ASSERT_TRUE(std::filesystem::is_directory(game / "Screenshots")) << run.log;
    std::vector<std::string> shots;
    for (const auto& entry : std::filesystem::directory_iterator(game / "Screenshots"))
        shots.push_back(entry.path().filename().string());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(std::regex_match(shots[0], std::regex(R"(game\[\d{4}-\d{2}-\d{2}_\d{2}-\d{2}\.\d{2}\]\.bmp)")))
        << shots[0];
}

}  // namespace
