#pragma once
// The template game of the guide for game authors, prepared for a run as the guide says,
// and the guide's examples read from its page. Included by the tests that are built with
// TEMPLATE_GAME_DIR and GUIDE_PAGE.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace E2E
