// The guide's TextRect in the template's font, run in the real program and read back: with
// the guide's spacing every glyph stands whole and alone and the first line reads exactly
// as a Text of the same words; with the TextRect's own defaults, which the guide warns
// against for this font, neighbours overlap and tails cut into the line below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/gl/ImageCompare.h"
#include "tests/e2e/gl/KeldryProcess.h"
#include "tests/e2e/gl/TemplateFont.h"
#include "tests/e2e/gl/TemplateGame.h"
#include "tests/support/TempFolder.h"

using namespace E2E;

namespace {

struct Spacing {
    float charOffset = -4.0f, spaceWidth = 10.0f, lineOffset = -4.0f;  // a TextRect's own
};

struct Block {
    Spacing spacing;
    int width = 0, x = 0, y = 0;
    std::string text;
};

// A glyph as the TextRect lays it out: its cell's top-left corner in the frame (the glyph's
// offset included) and its line.
struct PlacedGlyph {
    char c;
    int left, top;
    size_t line;
};

float TextWidth(const TemplateFont& font, const std::string& text, const Spacing& spacing)
{
    float width = 0.0f;
    for (size_t i = 0; i < text.size(); ++i)
        width += (text[i] == ' ' ? spacing.spaceWidth : float(font.Of(text[i]).width)) +
                 (i > 0 ? spacing.charOffset : 0.0f);
    return width;
}

// The lines of `block` as the reference says a TextRect wraps them: words are never split,
// every space is an entry of its own, and an entry that does not fit starts a new line.
std::vector<std::string> Lines(const TemplateFont& font, const Block& block)
{
    std::vector<std::pair<std::string, int>> entries;
    std::string word;
    const auto endWord = [&] {
        if (!word.empty())
            entries.emplace_back(word, static_cast<int>(TextWidth(font, word, block.spacing)));
        word.clear();
    };
    for (const char c : block.text) {
        if (c == ' ') {
            endWord();
            entries.emplace_back(" ", static_cast<int>(block.spacing.charOffset + block.spacing.spaceWidth));
        } else {
            word += c;
        }
    }
    endWord();
    std::vector<std::string> lines;
    std::string line;
    int width = 0;
    for (const auto& entry : entries) {
        if (width != 0 && width + entry.second > block.width) {
            lines.push_back(line);
            line.clear();
            width = 0;
        }
        line += entry.first;
        width += entry.second;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::vector<PlacedGlyph> LayOut(const TemplateFont& font, const Block& block, const std::vector<std::string>& lines)
{
    const int fontHeight = font.Height();
    std::vector<PlacedGlyph> placed;
    float penY = float(block.y);
    for (size_t l = 0; l < lines.size(); ++l) {
        float penX = float(block.x);
        for (size_t p = 0; p < lines[l].size(); ++p) {
            const char c = lines[l][p];
            if (c == ' ') {
                if (p > 0)
                    penX += block.spacing.charOffset + block.spacing.spaceWidth;
                continue;
            }
            const Glyph& g = font.Of(c);
            const int left = int(penX + float(g.width / 2) + 0.5f) - g.width / 2;
            const int top = int(penY + 0.5f) - (g.height / 2 - int(float(fontHeight) * 0.5f + 0.5f) - g.offset);
            placed.push_back({c, left, top, l});
            penX += float(g.width) + block.spacing.charOffset;
        }
        penY += float(fontHeight) + block.spacing.lineOffset;
    }
    return placed;
}

bool InCell(const TemplateFont& font, const PlacedGlyph& glyph, int x, int y)
{
    const Glyph& g = font.Of(glyph.c);
    return x >= glyph.left && x < glyph.left + g.width && y >= glyph.top && y < glyph.top + g.height;
}

struct Reading {
    int differences = 0;     // pixels of the frame that are not the laid-out glyphs' ink over the field
    int sameLineClashes = 0;  // glyphs whose cell holds a neighbour's ink
    int otherLineClashes = 0; // glyphs whose cell holds ink of another line
};

// Reads the frame back against the layout: first that it is drawn as laid out, then, glyph
// by glyph, whether its cell shows its own ink and nothing else.
Reading Read(const Image& shot, const TemplateFont& font, const std::vector<PlacedGlyph>& placed)
{
    Reading reading;
    int left = shot.width, top = shot.height, right = 0, bottom = 0;
    for (const PlacedGlyph& glyph : placed) {
        left = std::min(left, glyph.left);
        top = std::min(top, glyph.top);
        right = std::max(right, glyph.left + font.Of(glyph.c).width);
        bottom = std::max(bottom, glyph.top + font.Of(glyph.c).height);
    }
    const auto inkAt = [&font](const PlacedGlyph& glyph, int x, int y) {
        const Glyph& g = font.Of(glyph.c);
        return InCell(font, glyph, x, y) && font.Ink(glyph.c)[size_t(y - glyph.top) * g.width + (x - glyph.left)];
    };
    for (int y = top - 2; y < bottom + 2; ++y)
        for (int x = left - 2; x < right + 2; ++x) {
            bool inked = false;
            for (const PlacedGlyph& glyph : placed)
                inked = inked || inkAt(glyph, x, y);
            reading.differences += PixelAt(shot, x, y) != (inked ? kWhite : kTemplateField);
        }
    for (const PlacedGlyph& glyph : placed) {
        bool sameLine = false, otherLine = false;
        const Glyph& g = font.Of(glyph.c);
        for (int y = glyph.top; y < glyph.top + g.height; ++y)
            for (int x = glyph.left; x < glyph.left + g.width; ++x) {
                if (inkAt(glyph, x, y) || PixelAt(shot, x, y) != kWhite)
                    continue;
                for (const PlacedGlyph& other : placed)
                    if (&other != &glyph && inkAt(other, x, y))
                        (other.line == glyph.line ? sameLine : otherLine) = true;
            }
        reading.sameLineClashes += sameLine;
        reading.otherLineClashes += otherLine;
    }
    return reading;
}

float Setting(const std::string& example, const std::string& method)
{
    std::smatch match;
    if (!std::regex_search(example, match, std::regex(method + "\\((-?[0-9.]+)\\)")))
        return -1000.0f;
    return std::stof(match[1].str());
}

const int kTextY = 440;

// The text the example gives its TextRect: the strings of its SetAsciiText call, joined.
std::string ExampleText(const std::string& example)
{
    const size_t call = example.find("Play.note:SetAsciiText(");
    if (call == std::string::npos)
        return "";
    const std::string arguments = example.substr(call, example.find(")\n", call) - call);
    std::string text;
    const std::regex quoted("'([^']*)'");
    for (std::sregex_iterator it(arguments.begin(), arguments.end(), quoted), end; it != end; ++it)
        text += (*it)[1].str();
    return text;
}

// Runs the template with `example` at the end of States/Play.lua, followed by `more`; the
// last frame and the block's text and line count as run.
RunResult RunExample(const std::string& example, const std::string& more, Image& last, std::string& text, int& lines)
{
    KeldryProcess keldry;
    TestSupport::TempFolder game;
    PrepareTemplate(game, keldry);
    if (testing::Test::HasFatalFailure())
        return {};
    game.WriteFile("Base/States/Play.lua",
                   ReadText(game / "Base/States/Play.lua") + "\n" + example + more +
                       "Debugger():ShowValue('TextRect', 'text ' .. Play.note:GetAsciiText())\n"
                       "Debugger():ShowValue('TextRect', 'lines ' .. Play.note:GetNumLines())\n");
    const std::string snapshot = keldry.home / "last.bmp";
    keldry.environment = {{"KELDRY_TEST_SNAPSHOT", snapshot}, {"KELDRY_TEST_FIXED_DELTA", "0.0166666675"}};
    const RunResult run = keldry.Run(game.Path(), TemplateArguments(keldry));
    LoadImage(snapshot, last);
    const std::regex shown("\nValue data: text ([^\n]*)\n[\\s\\S]*\nValue data: lines ([0-9]+)\n");
    std::smatch match;
    if (std::regex_search(run.log, match, shown)) {
        text = match[1].str();
        lines = std::stoi(match[2].str());
    }
    return run;
}

}  // namespace

TEST(TemplateTextRect, TheGuidesTextRectReadsWellAndTheDefaultsDoNotInTheTemplatesFont)
{
    const std::vector<std::string> examples = GuideExamples("### A block of text: TextRect");
    ASSERT_EQ(examples.size(), 1u);
    const std::string& example = examples[0];
    ASSERT_NE(example.find("Play.note = TextRect()"), std::string::npos) << example;
    std::smatch size, position;
    ASSERT_TRUE(std::regex_search(example, size, std::regex("Play\\.note:SetSize\\(([0-9]+), [0-9]+\\)"))) << example;
    ASSERT_TRUE(std::regex_search(example, position, std::regex("Play\\.note:SetPosition\\(([0-9]+), ([0-9]+)\\)")))
        << example;
    Block guide;
    guide.spacing = {Setting(example, "SetCharOffset"), Setting(example, "SetSpaceWidth"),
                     Setting(example, "SetLineOffset")};
    guide.width = std::stoi(size[1].str());
    guide.x = std::stoi(position[1].str());
    guide.y = std::stoi(position[2].str());
    ASSERT_GT(guide.spacing.charOffset, -1000.0f) << example;
    ASSERT_GT(guide.spacing.spaceWidth, -1000.0f) << example;
    ASSERT_GT(guide.spacing.lineOffset, -1000.0f) << example;

    // The same block with the TextRect's defaults: the guide's spacing lines left out.
    const std::regex spacingLine("Play\\.note:Set(CharOffset|SpaceWidth|LineOffset)\\([^\n]*\n");
    const std::string defaults = std::regex_replace(example, spacingLine, "");
    ASSERT_EQ(defaults.find("Offset("), std::string::npos) << defaults;
    Block plain = guide;
    plain.spacing = Spacing();

    struct Case {
        const char* name;
        const std::string* example;
        Block* block;
        bool readable;
    } cases[] = {{"the guide's spacing", &example, &guide, true}, {"the defaults", &defaults, &plain, false}};
    TemplateFont font;
    ASSERT_TRUE(font.Load(std::string(TEMPLATE_GAME_DIR) + "/Base"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.block->text = ExampleText(*c.example);
        ASSERT_FALSE(c.block->text.empty()) << *c.example;
        // Beside the guide's block, a Text of its first line, which it should read like.
        std::string firstLine = Lines(font, *c.block)[0];
        firstLine = firstLine.substr(0, firstLine.find_last_not_of(' ') + 1);
        std::string quoted;
        for (const char ch : firstLine)
            quoted += (ch == '\'' || ch == '\\') ? std::string("\\") + ch : std::string(1, ch);
        const std::string text = c.readable ? "Play.line = Text()\n"
                                              "Play.line:SetFont('Fonts/Template.bin')\n"
                                              "Play.line:SetAsciiText('" + quoted + "')\n"
                                              "Play.line:SetPosition(" + std::to_string(c.block->x) + ", " +
                                              std::to_string(kTextY) + ")\n"
                                              "Play.line:SetPriority(20)\n"
                                              "Play.line:Show()\n"
                                            : "";
        Image shot;
        int lines = -1;
        std::string shown;
        const RunResult run = RunExample(*c.example, text, shot, shown, lines);
        ASSERT_EQ(run.status, 0) << run.stderrText << run.log;
        EXPECT_EQ(run.log.find("Error"), std::string::npos) << run.log;
        ASSERT_EQ(shown, c.block->text) << run.log;
        const std::vector<std::string> laidOut = Lines(font, *c.block);
        ASSERT_EQ(static_cast<int>(laidOut.size()), lines) << "the block's lines as the reference wraps them";
        ASSERT_GE(lines, 3) << "a few lines, to see how lines stack";
        const std::vector<PlacedGlyph> placed = LayOut(font, *c.block, laidOut);
        const Reading reading = Read(shot, font, placed);
        EXPECT_EQ(reading.differences, 0) << "the frame is the laid-out glyphs' ink over the field";
        if (c.readable) {
            EXPECT_EQ(reading.sameLineClashes, 0) << "glyphs that overlap a neighbour";
            EXPECT_EQ(reading.otherLineClashes, 0) << "glyphs cut into by another line";
        } else {
            EXPECT_GT(reading.sameLineClashes, 0) << "glyphs that overlap a neighbour";
            EXPECT_GT(reading.otherLineClashes, 0) << "glyphs cut into by another line";
        }
        if (c.readable) {
            // The first line's rows, from its highest cell to its lowest, read as the Text's.
            int top = shot.height, bottom = 0;
            for (const PlacedGlyph& glyph : placed)
                if (glyph.line == 0) {
                    top = std::min(top, glyph.top);
                    bottom = std::max(bottom, glyph.top + font.Of(glyph.c).height);
                }
            int differences = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = c.block->x - 2; x < c.block->x + c.block->width; ++x)
                    differences += PixelAt(shot, x, y) != PixelAt(shot, x, y - c.block->y + kTextY);
            EXPECT_EQ(differences, 0) << "the first line \"" << firstLine << "\" and a Text of it";
        }
        std::cout << "[ reading  ] " << c.name << ": " << placed.size() << " glyphs on " << lines << " lines, "
                  << reading.sameLineClashes << " overlap a neighbour, " << reading.otherLineClashes
                  << " cut into by another line\n";
    }
}
