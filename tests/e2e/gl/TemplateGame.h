#pragma once
// The template game of the guide for game authors, prepared for a run as the guide says,
// and the guide's examples read from its page. Included by the tests that are built with
// TEMPLATE_GAME_DIR and GUIDE_PAGE.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/gl/ImageCompare.h"
#include "tests/e2e/gl/KeldryProcess.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace E2E {

// Runs `program` with `arguments` to its end; its exit status, or -1.
inline int RunProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs Keldry-pack in `folder` as the guide does; its exit status, or -1.
inline int RunPackCommand(const std::string& folder, const std::string& source, const std::string& output)
{
    const std::string program = std::filesystem::path(KELDRY_PROGRAM).parent_path() / "Keldry-pack";
    return RunProgram(program, {folder + "/" + source, folder + "/" + output});
}

inline uint32_t PixelAt(const Image& image, int x, int y)
{
    return image.argb[static_cast<size_t>(y) * image.width + x];
}

inline bool IsFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A copy of the template in `game`, with its pack built as the guide builds it, and set to
// quit by itself after 30 frames of play (a replacement settings file in `keldry`'s home,
// mounted by the arguments of TemplateArguments).
inline void PrepareTemplate(const TestSupport::TempFolder& game, const KeldryProcess& keldry)
{
    std::filesystem::copy(TEMPLATE_GAME_DIR, game.Path(), std::filesystem::copy_options::recursive);
    ASSERT_EQ(0, RunPackCommand(game.Path(), "Packed", "Base/Packed.resources"));
    ASSERT_FALSE(IsFile(game / "Base/Textures/Badge.png"));
    WriteReplacement(keldry.home, "override/Scripts/Settings.lua", "Settings = { speed = 200, quitAfterFrames = 30 }\n",
                     game / "Base/Scripts/Settings.lua");
}

inline std::vector<std::string> TemplateArguments(const KeldryProcess& keldry)
{
    return {"-resource", "Base", "-resource", keldry.home / "override", "-windowed"};
}

// The Lua blocks of the guide's paragraph that starts with `opening`, up to the next section
// or sub-section.
inline std::vector<std::string> GuideExamples(const std::string& opening)
{
    std::istringstream lines(ReadText(GUIDE_PAGE));
    std::vector<std::string> blocks;
    bool inParagraph = false;
    bool inBlock = false;
    for (std::string line; std::getline(lines, line);) {
        if (!inParagraph) {
            inParagraph = line.rfind(opening, 0) == 0;
            continue;
        }
        if (line.rfind("## ", 0) == 0 || line.rfind("### ", 0) == 0)
            break;
        if (inBlock && line == "```")
            inBlock = false;
        else if (inBlock)
            blocks.back() += line + "\n";
        else if (line == "```lua") {
            inBlock = true;
            blocks.emplace_back();
        }
    }
    return blocks;
}

// Adds to the template's loading screen as the guide says: `setup` at the end of the file,
// `update` at the end of the body of Loading.Update (just before the first unindented "end"
// after its first line).
inline void AddToLoadingScreen(const TestSupport::TempFolder& game, const std::string& setup, const std::string& update)
{
    const std::string path = game / "Base/Loading/SystemState.lua";
    std::string script = ReadText(path);
    const size_t function = script.find("\nfunction Loading.Update()\n");
    ASSERT_NE(function, std::string::npos) << script;
    const size_t end = script.find("\nend\n", function + 1);
    ASSERT_NE(end, std::string::npos) << script;
    script.insert(end + 1, update);
    script += setup;
    game.WriteFile("Base/Loading/SystemState.lua", script);
}

// A framed block of the guide (```lang ... ```) and the line that heads it: the last line
// that is not blank before the opening fence.
struct GuideBlock {
    int line = 0;  // of the opening fence, from 1
    std::string heading;
    std::string language;
    std::string text;
};

inline std::vector<GuideBlock> GuideBlocks()
{
    std::istringstream lines(ReadText(GUIDE_PAGE));
    std::vector<GuideBlock> blocks;
    std::string lastText;
    bool inBlock = false;
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (inBlock) {
            if (line == "```")
                inBlock = false;
            else
                blocks.back().text += line + "\n";
        } else if (line.rfind("```", 0) == 0) {
            inBlock = true;
            blocks.push_back({number, lastText, line.substr(3), ""});
        } else if (line.find_first_not_of(' ') != std::string::npos) {
            lastText = line;
        }
    }
    return blocks;
}

// Where the heading of a guide's block says the block goes.
struct Placement {
    enum Kind { NotAFile, WholeFile, AtEnd, AtEndOfFunction, InPlaceOfLastLine, AlreadyThere, Unknown };
    Kind kind = Unknown;
    std::string file;
    std::string function;
};

inline Placement PlacementOf(const std::string& heading)
{
    Placement placement;
    if (heading.rfind("**Not a file**", 0) == 0) {
        placement.kind = Placement::NotAFile;
        return placement;
    }
    std::smatch match;
    if (!std::regex_match(heading, match, std::regex("^\\*\\*`([^`]+)`\\*\\*, (.*):$")))
        return placement;
    placement.file = match[1].str();
    const std::string where = match[2].str();
    std::smatch function;
    if (where == "the whole file")
        placement.kind = Placement::WholeFile;
    else if (where == "add at the end")
        placement.kind = Placement::AtEnd;
    else if (where == "in place of its last line")
        placement.kind = Placement::InPlaceOfLastLine;
    else if (where == "already there, at the end of the template's own file")
        placement.kind = Placement::AlreadyThere;
    else if (std::regex_match(where, function, std::regex("^add at the end of `([^`]+)`, before its closing `end`$"))) {
        placement.kind = Placement::AtEndOfFunction;
        placement.function = function[1].str();
    }
    return placement;
}

// Puts `block` into the copy of the template in `game` where `placement` says. A whole file
// the template has is checked to be the template's own, and so is an ending the template's
// file is said to have.
inline void ApplyGuideBlock(const TestSupport::TempFolder& game, const GuideBlock& block, const Placement& placement)
{
    const std::string relative = "Base/" + placement.file;
    const std::string pristine = std::string(TEMPLATE_GAME_DIR) + "/" + relative;
    const std::string path = game / relative;
    switch (placement.kind) {
    case Placement::WholeFile:
        if (IsFile(pristine)) {
            EXPECT_EQ(block.text, ReadText(pristine))
                << "the guide shows " << placement.file << " as the template has it";
        }
        game.WriteFile(relative, block.text);
        return;
    case Placement::AlreadyThere: {
        const std::string kept = ReadText(pristine);
        ASSERT_GE(kept.size(), block.text.size()) << placement.file;
        EXPECT_EQ(kept.substr(kept.size() - block.text.size()), block.text)
            << "the template's " << placement.file << " ends as the guide shows";
        return;
    }
    default:
        break;
    }
    ASSERT_TRUE(IsFile(path)) << placement.file << " is not in the template";
    std::string script = ReadText(path);
    if (placement.kind == Placement::AtEnd) {
        script += (script.empty() || script.back() == '\n' ? "\n" : "\n\n") + block.text;
    } else if (placement.kind == Placement::InPlaceOfLastLine) {
        const size_t end = script.find_last_not_of('\n');
        ASSERT_NE(end, std::string::npos) << placement.file << " is empty";
        const size_t start = script.rfind('\n', end);
        script = script.substr(0, start == std::string::npos ? 0 : start + 1) + block.text;
    } else if (placement.kind == Placement::AtEndOfFunction) {
        // The function's closing "end" is the first line that is "end" alone after its first line.
        const std::string opening = "function " + placement.function + "(";
        size_t at = std::string::npos;
        if (script.rfind(opening, 0) == 0)
            at = 0;
        else if ((at = script.find("\n" + opening)) != std::string::npos)
            at += 1;
        ASSERT_NE(at, std::string::npos) << placement.file << " has no " << opening;
        const size_t end = script.find("\nend\n", at);
        ASSERT_NE(end, std::string::npos) << placement.function << " in " << placement.file << " has no closing end";
        script.insert(end + 1, block.text);
    } else {
        FAIL() << "no place for the block";
    }
    game.WriteFile(relative, script);
}

}  // namespace E2E
