// The guide's text steps on the template game, run in the real program: the template's
// font set up on the loading screen as the guide says, a line of text in it drawn glyph for
// glyph in a state entered after another, and one character of it reached by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/gl/ImageCompare.h"
#include "tests/e2e/gl/KeldryProcess.h"
#include "tests/e2e/gl/TemplateFont.h"
#include "tests/e2e/gl/TemplateGame.h"
#include "tests/support/TempFolder.h"

using namespace E2E;

namespace {

const std::string kHelp = "Arrows: push 100% / Escape: quit";
const uint32_t kField = kTemplateField;

// The left edge of each character of `text` drawn from x 16: the pen moves on by a glyph's
// width plus 2, or 5 for a space; -1 for a space.
std::vector<int> LeftEdges(const TemplateFont& font, const std::string& text)
{
    std::vector<int> lefts;
    int pen = 16;
    for (const char c : text) {
        lefts.push_back(c == ' ' ? -1 : pen);
        pen += c == ' ' ? 5 : font.Of(c).width + 2;
    }
    return lefts;
}

// The top of the help line's first glyph, drawn a few pixels below y 736; -1 when it is not
// there.
int TopOfFirstGlyph(const Image& shot, const TemplateFont& font)
{
    for (int top = 736; top <= 746; ++top)
        if (GlyphDrawnAt(shot, font, kHelp[0], 16, top, kWhite))
            return top;
    return -1;
}

// A copy of the template, whose loading screen ends with the guide's font set-up, with the
// text of Step 5 at the end of States/Play.lua, followed by `playMore`.
void PrepareWithTheGuidesText(const TestSupport::TempFolder& game, const KeldryProcess& keldry,
                              const std::string& playMore)
{
    const std::vector<std::string> example = GuideExamples("## Step 5: text");
    ASSERT_EQ(example.size(), 2u) << "the font, set up on the loading screen, and the text for States/Play.lua";
    ASSERT_NE(example[0].find("Loading.font:SetAscii(TemplateFont.characters)"), std::string::npos) << example[0];
    ASSERT_NE(example[1].find("SetAsciiText('" + kHelp + "')"), std::string::npos) << example[1];
    ASSERT_NE(example[1].find("SetPosition(16, 736)"), std::string::npos) << example[1];
    PrepareTemplate(game, keldry);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const std::string loading = ReadText(game / "Base/Loading/SystemState.lua");
    ASSERT_EQ(loading.substr(loading.size() - std::min(loading.size(), example[0].size())), example[0])
        << "the template's loading screen ends with the guide's font set-up";
    game.WriteFile("Base/States/Play.lua", ReadText(game / "Base/States/Play.lua") + example[1] + playMore);
}

RunResult RunWithSnapshot(KeldryProcess& keldry, const TestSupport::TempFolder& game, Image& last)
{
    const std::string snapshot = keldry.home / "last.bmp";
    keldry.environment = {{"KELDRY_TEST_SNAPSHOT", snapshot}, {"KELDRY_TEST_FIXED_DELTA", "0.0166666675"}};
    const RunResult run = keldry.Run(game.Path(), TemplateArguments(keldry));
    LoadImage(snapshot, last);
    return run;
}

}  // namespace

// The template's font as its data tool makes it today, with lower case letters of their
// own and a colon of two dots one above the other.
TEST(TemplateGameText, TheTemplatesFontIsTheToolsAndHasItsOwnLowerCase)
{
    TestSupport::TempFolder made;
    ASSERT_EQ(RunProgram(MAKE_DEMO_DATA, {"--template-font", made.Path()}), 0);
    const std::string kept = std::string(TEMPLATE_GAME_DIR) + "/Base";
    for (const char* file : {"Fonts/Template.bin", "Fonts/TemplateFont.lua"})
        EXPECT_EQ(ReadText(kept + "/" + file), ReadText(made / file))
            << file << ": make it again with MakeDemoData --template-font " << kept;
    TemplateFont font, fresh;
    ASSERT_TRUE(font.Load(kept));
    ASSERT_TRUE(fresh.Load(made.Path()));
    EXPECT_EQ(font.picture.argb, fresh.picture.argb) << "Fonts/Template.png: make it again";

    // Each lower case letter has a shape of its own, and those with a tail go below the
    // baseline.
    for (char c = 'a'; c <= 'z'; ++c)
        EXPECT_NE(font.Ink(c), font.Ink(static_cast<char>(std::toupper(c)))) << c << " is a copy of its capital";
    for (const char c : std::string("gjpqy"))
        EXPECT_GT(font.Of(c).offset, 0) << c;
    // Two dots, one straight above the other: the glyph reads the same upside down.
    const std::vector<bool> colon = font.Ink(':');
    const Glyph& g = font.Of(':');
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            EXPECT_EQ(colon[size_t(y) * g.width + x], colon[size_t(g.height - 1 - y) * g.width + x])
                << "':' at " << x << ", " << y;
}

// The font set up once on the loading screen serves a first state, "title", which only names
// it (in a text of every printable character: a missing glyph would end the run), and the
// state entered after it, "game", whose help line is drawn glyph for glyph.
TEST(TemplateGameText, TheGuidesFontSetUpOnTheLoadingScreenServesASecondState)
{
    KeldryProcess keldry;
    TestSupport::TempFolder game;
    PrepareWithTheGuidesText(game, keldry, "");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    std::string all;
    for (char c = 32; c < 127; ++c)
        all += (c == '\'' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    game.WriteFile("Base/States/Title.lua", "Title = { frames = 0 }\n"
                                            "Title.all = Text()\n"
                                            "Title.all:SetFont('Fonts/Template.bin')\n"
                                            "Title.all:SetAsciiText('" + all + "')\n"
                                            "Title.all:Show()\n"
                                            "function Title.OnFrame(dt)\n"
                                            "  Title.frames = Title.frames + 1\n"
                                            "  if Title.frames == 3 then GameStateSystem():ChangeState('game') end\n"
                                            "end\n"
                                            "GameStateSystem():SetUpdaterFunctionName('Title.OnFrame')\n");
    const std::string startup = ReadText(game / "Base/Loading/Scripts/Startup.lua");
    const std::string first = "Application():SetCurrentGameState('game')";
    ASSERT_NE(startup.find(first), std::string::npos) << startup;
    game.WriteFile("Base/Loading/Scripts/Startup.lua",
                   startup.substr(0, startup.find(first)) +
                       "local title = GameState()\n"
                       "title:SetName('title')\n"
                       "title:SetStartupScript('States/Title.lua')\n"
                       "Application():SetCurrentGameState('title')\n");

    Image shot;
    const RunResult run = RunWithSnapshot(keldry, game, shot);
    ASSERT_EQ(run.status, 0) << run.stderrText << run.log;
    EXPECT_EQ(run.log.find("Error"), std::string::npos) << run.log;
    std::string missing;
    EXPECT_TRUE(HasLinesInOrder(run.log,
                                {"LuaScriptEngine::RunFile (States/Title.lua).",
                                 "LuaScriptEngine::RunFile (States/Play.lua)."},
                                missing))
        << "missing: " << missing << "\n"
        << run.log;

    TemplateFont font;
    ASSERT_TRUE(font.Load(game / "Base"));
    const int top = TopOfFirstGlyph(shot, font);
    ASSERT_GE(top, 0) << "the help line's first glyph is not drawn near (16, 736)";
    EXPECT_EQ(top, 740) << "the guide: the glyphs' tops stand 4 pixels below the text's position";
    const std::vector<int> lefts = LeftEdges(font, kHelp);
    for (size_t i = 0; i < kHelp.size(); ++i) {
        if (lefts[i] < 0)
            continue;
        SCOPED_TRACE(std::string("character ") + kHelp[i] + " at " + std::to_string(i));
        EXPECT_TRUE(GlyphDrawnAt(shot, font, kHelp[i], lefts[i], top, kWhite));
    }
}

// The guide's example reaches the "1" of "100%" by name, counting the spaces before it, and
// shows it again: it is drawn in its new colour, and the characters around it are unchanged.
TEST(TemplateGameText, TheGuidesCharacterReachedByNameIsShownInItsNewColour)
{
    const std::vector<std::string> example = GuideExamples("### One character of a text");
    ASSERT_EQ(example.size(), 1u);
    ASSERT_NE(example[0].find(".character.13"), std::string::npos) << example[0];
    ASSERT_NE(example[0].find("SetColor(255, 200, 0, 255)"), std::string::npos) << example[0];
    ASSERT_EQ(kHelp[13], '1');
    KeldryProcess keldry;
    TestSupport::TempFolder game;
    PrepareWithTheGuidesText(game, keldry, example[0]);
    ASSERT_FALSE(testing::Test::HasFatalFailure());

    Image shot;
    const RunResult run = RunWithSnapshot(keldry, game, shot);
    ASSERT_EQ(run.status, 0) << run.stderrText << run.log;
    EXPECT_EQ(run.log.find("Error"), std::string::npos) << run.log;

    TemplateFont font;
    ASSERT_TRUE(font.Load(game / "Base"));
    const int top = TopOfFirstGlyph(shot, font);
    ASSERT_GE(top, 0) << "the help line's first glyph is not drawn near (16, 736)";
    const std::vector<int> lefts = LeftEdges(font, kHelp);
    const struct {
        size_t at;
        uint32_t colour;
    } cases[] = {{11, kWhite}, {13, 0xFFFFC800u}, {14, kWhite}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(std::string("character ") + kHelp[expected.at] + " at " + std::to_string(expected.at));
        EXPECT_TRUE(GlyphDrawnAt(shot, font, kHelp[expected.at], lefts[expected.at], top, expected.colour));
    }
}
