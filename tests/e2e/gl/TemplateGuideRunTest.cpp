// The guide for game authors, read from its page and run: every framed block of code put
// where its heading says, in order, into a copy of the template game, and the game run in
// the real program through loads long enough to show the loading screen's work. When the
// page changes, this runs the new text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/gl/ImageCompare.h"
#include "tests/e2e/gl/KeldryProcess.h"
#include "tests/e2e/gl/TemplateFont.h"
#include "tests/e2e/gl/TemplateGame.h"
#include "tests/support/TempFolder.h"

using namespace E2E;

namespace {

// The texts the log shows for `tag` with Debugger():ShowValue(..., tag .. ' ' .. text).
std::vector<std::string> LoggedTexts(const std::string& log, const std::string& tag)
{
    std::istringstream lines(log);
    std::vector<std::string> texts;
    const std::string start = "Value data: " + tag + " ";
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) == 0)
            texts.push_back(line.substr(start.size()));
    return texts;
}

// Whether `text` is drawn in `shot` as a "Text" in the template's font whose first glyph's
// cell has its top-left corner at (left, top): the pen moves on by a glyph's width plus 2,
// and by 5 for a space.
bool TextDrawnAt(const Image& shot, const TemplateFont& font, const std::string& text, int left, int top,
                 uint32_t colour, uint32_t background)
{
    int pen = left;
    for (const char c : text) {
        if (c == ' ') {
            pen += 5;
            continue;
        }
        if (!GlyphDrawnAt(shot, font, c, pen, top, colour, background))
            return false;
        pen += font.Of(c).width + 2;
    }
    return true;
}

// Where `text` is drawn in `shot` (the top-left corner of its first cell), or (-1, -1).
std::pair<int, int> FindText(const Image& shot, const TemplateFont& font, const std::string& text, uint32_t colour,
                             uint32_t background)
{
    if (text.empty() || text[0] == ' ')
        return {-1, -1};
    // Only where the first glyph's first inked texel has the text's colour.
    const std::vector<bool> ink = font.Ink(text[0]);
    const Glyph& glyph = font.Of(text[0]);
    const auto first = std::find(ink.begin(), ink.end(), true);
    if (first == ink.end())
        return {-1, -1};
    const int inkX = static_cast<int>(first - ink.begin()) % glyph.width;
    const int inkY = static_cast<int>(first - ink.begin()) / glyph.width + glyph.offset;
    for (int top = 0; top + inkY < shot.height; ++top)
        for (int left = 0; left + inkX < shot.width; ++left)
            if (PixelAt(shot, left + inkX, top + inkY) == colour &&
                TextDrawnAt(shot, font, text, left, top, colour, background))
                return {left, top};
    return {-1, -1};
}

// The loading screen's marks for the test: the hints counted, and, on a loading frame after
// the first hint with the spinner between 40 and 50 degrees into a quarter turn, the hint's
// text and the spinner's angle written to the log and that frame's picture saved on the
// next. Only then may the state being loaded go on: its game-API script waits for the mark,
// so the load lasts as long as that takes, however fast the machine.
const char* kLoadingMarks = "\n-- The test's marks.\n"
                            "GuideTest = { hints = 0, shot = 0 }\n"
                            "GuideTest.nextHint = Loading.NextHint\n"
                            "function Loading.NextHint()\n"
                            "  GuideTest.nextHint()\n"
                            "  GuideTest.hints = GuideTest.hints + 1\n"
                            "end\n"
                            "PropertySystem():SetValue('GuideTestShot', 0)\n";
const char* kLoadingFrameMarks = "  local turn = Loading.spinner:GetRotation() % 90\n"
                                 "  if GuideTest.shot == 1 then\n"
                                 "    GuideTest.shot = 2\n"
                                 "    GameStateSystem():MakeScreenshot()\n"
                                 "    PropertySystem():SetValue('GuideTestShot', 1)\n"
                                 "  elseif GuideTest.shot == 0 and GuideTest.hints >= 1 and\n"
                                 "         turn >= 40 and turn <= 50 then\n"
                                 "    GuideTest.shot = 1\n"
                                 "    Debugger():ShowValue('GuideTest', 'hint ' .. Loading.hintText:GetAsciiText())\n"
                                 "    Debugger():ShowValue('GuideTest', 'spinner ' .. Loading.spinner:GetRotation())\n"
                                 "  end\n";
const char* kStateWaits = "local guideTest = PropertySystem()\n"
                          "while guideTest:GetValue('GuideTestShot') < 1 do end\n";
// The arrow keys' push, which calls the game-API script's helpers.
const char* kPlayPushes = "\nPlay.Push(-1, 0)\nDebugger():ShowValue('GuideTest', 'pushed ' .. Play.vx)\n";

TEST(TemplateGuide, EveryBlockRunsWhereItsHeadingPutsIt)
{
    const std::vector<GuideBlock> blocks = GuideBlocks();
    ASSERT_FALSE(blocks.empty());
    KeldryProcess keldry;
    TestSupport::TempFolder game;
    PrepareTemplate(game, keldry);
    ASSERT_FALSE(testing::Test::HasFatalFailure());

    int applied = 0;
    for (const GuideBlock& block : blocks) {
        SCOPED_TRACE("the guide's block at line " + std::to_string(block.line) + ", headed: " + block.heading);
        const Placement placement = PlacementOf(block.heading);
        if (placement.kind == Placement::Unknown) {
            ADD_FAILURE() << "the block's heading does not say where it goes";
            continue;
        }
        if (placement.kind == Placement::NotAFile) {
            std::cout << "[ skipped  ] the guide's block at line " << block.line << ": " << block.heading << "\n";
            continue;
        }
        ApplyGuideBlock(game, block, placement);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        ++applied;
    }
    ASSERT_GT(applied, 0);

    // What the marks use of the guide's game: its hint function and text, its spinner, and
    // the arrow keys' push.
    const std::string loading = ReadText(game / "Base/Loading/SystemState.lua");
    for (const char* name : {"function Loading.NextHint()", "Loading.hintText = Text()", "Loading.spinner = Sprite()"})
        ASSERT_NE(loading.find(name), std::string::npos) << name << " is not on the guide's loading screen";
    ASSERT_NE(ReadText(game / "Base/States/Play.lua").find("function Play.Push("), std::string::npos);
    AddToLoadingScreen(game, kLoadingMarks, kLoadingFrameMarks);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    game.WriteFile("Base/Scripts/GameAPI.lua", kStateWaits + ReadText(game / "Base/Scripts/GameAPI.lua"));
    game.WriteFile("Base/States/Play.lua", ReadText(game / "Base/States/Play.lua") + kPlayPushes);

    keldry.environment = {{"KELDRY_TEST_FIXED_DELTA", "0.0166666675"}};
    const RunResult run = keldry.Run(game.Path(), TemplateArguments(keldry), 120);
    ASSERT_EQ(run.status, 0) << run.stderrText << run.log;
    EXPECT_EQ(run.stderrText.find("FatalError"), std::string::npos) << run.stderrText;
    EXPECT_EQ(run.log.find("Error"), std::string::npos) << run.log;
    std::string missing;
    EXPECT_TRUE(HasLinesInOrder(run.log,
                                {"LuaScriptEngine::RunFile (Loading/SystemState.lua).",
                                 "LuaScriptEngine::RunFile (Scripts/GameAPI.lua).",
                                 "LuaScriptEngine::RunFile (States/Play.lua).", "Value data: pushed -200"},
                                missing))
        << "missing: " << missing << "\n"
        << run.log;

    // The loading frame saved: the hint, whole, in white, and the spinner turned.
    const std::vector<std::string> hints = LoggedTexts(run.log, "hint");
    const std::vector<double> angles = LoggedValues(run.log, "spinner");
    ASSERT_EQ(hints.size(), 1u) << run.log;
    ASSERT_EQ(angles.size(), 1u) << run.log;
    ASSERT_FALSE(hints[0].empty());
    std::vector<std::filesystem::path> shots;
    if (std::filesystem::is_directory(game / "Screenshots"))
        for (const auto& entry : std::filesystem::directory_iterator(game / "Screenshots"))
            shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u) << run.log;
    Image shot;
    ASSERT_TRUE(LoadImage(shots[0].string(), shot));
    const uint32_t background = PixelAt(shot, 0, 0);
    TemplateFont font;
    ASSERT_TRUE(font.Load(game / "Base"));
    const std::pair<int, int> hint = FindText(shot, font, hints[0], kWhite, background);
    EXPECT_GE(hint.first, 0) << "the hint \"" << hints[0] << "\" is not drawn whole";

    // The spinner: 48 pixels square, around (976, 720), 40 to 50 degrees into a quarter turn.
    // Its corners then point nearly along the axes: points 28 pixels out along them are in
    // it, as they would not be at rest, and points 28 pixels out along the diagonals, where
    // the corners stand at rest, are not.
    const double turn = angles[0] - 90.0 * std::floor(angles[0] / 90.0);
    ASSERT_TRUE(turn >= 40.0 && turn <= 50.0) << angles[0];
    Image bar;
    ASSERT_TRUE(LoadImage(game / "Base/Loading/Bar.png", bar));
    const uint32_t barColour = PixelAt(bar, 8, 8);
    ASSERT_NE(barColour, background);
    const struct {
        int dx, dy;
        bool inside;
    } points[] = {{0, 0, true},     {28, 0, true},    {-28, 0, true},   {0, 28, true},   {0, -28, true},
                  {20, 20, false}, {-20, 20, false}, {20, -20, false}, {-20, -20, false}};
    for (const auto& point : points) {
        SCOPED_TRACE("spinner at " + std::to_string(angles[0]) + " degrees, point " + std::to_string(point.dx) + ", " +
                     std::to_string(point.dy));
        EXPECT_EQ(PixelAt(shot, 976 + point.dx, 720 + point.dy), point.inside ? barColour : background);
    }
}

// "Run the template" gives the environment of a run with no display and no sound card;
// with exactly those variables (and none of the test's own) stderr holds only the line that
// names the log file: no lines from the sound library about a missing device.
TEST(TemplateGuide, TheHeadlessRunItGivesIsQuiet)
{
    std::vector<GuideBlock> runs;
    for (const GuideBlock& block : GuideBlocks())
        if (block.text.find("SDL_VIDEODRIVER=") != std::string::npos)
            runs.push_back(block);
    ASSERT_EQ(runs.size(), 1u) << "one command of the guide runs the template headless";
    EXPECT_EQ(PlacementOf(runs[0].heading).kind, Placement::NotAFile) << runs[0].heading;
    ASSERT_NE(runs[0].text.find("Keldry -resource Base"), std::string::npos) << runs[0].text;

    KeldryProcess keldry;
    TestSupport::TempFolder runtime;
    const std::regex assignment("([A-Z_]+)=(\"[^\"]*\"|[^ \\\\\n]+)");
    for (std::sregex_iterator it(runs[0].text.begin(), runs[0].text.end(), assignment), end; it != end; ++it) {
        const std::string value = (*it)[2].str();
        keldry.environment.emplace_back((*it)[1].str(),
                                        value.find("mktemp") != std::string::npos ? runtime.Path() : value);
    }
    ASSERT_EQ(keldry.environment.size(), 4u) << runs[0].text;
    keldry.unsetVariables = {"SDL_VIDEODRIVER", "LIBGL_ALWAYS_SOFTWARE", "ALSOFT_DRIVERS", "XDG_RUNTIME_DIR"};

    TestSupport::TempFolder game;
    PrepareTemplate(game, keldry);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const RunResult run = keldry.Run(game.Path(), TemplateArguments(keldry), 120);
    ASSERT_EQ(run.status, 0) << run.stderrText << run.log;
    std::istringstream lines(run.stderrText);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_EQ(line.rfind("Log file: ", 0), 0u) << "stderr: " << line;
    EXPECT_EQ(count, 1) << run.stderrText;
}

}  // namespace
