// Screenshots and screen captures are taken on the main thread. A state's start-up script
// runs on the loader thread: there MakeScreenshot writes nothing and SetScreenBufferTexture
// ends the run, while from the state's frames both work.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/gl/KeldryProcess.h"
#include "tests/e2e/gl/LoadingScripts.h"
#include "tests/support/TempFolder.h"

using namespace E2E;

namespace {

size_t FilesIn(const std::string& folder)
{
    size_t count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error))
        ++count;
    return count;
}

TEST(MainThreadCallsRun, ScreenshotsAndCapturesWorkFromFramesNotFromAStartupScript)
{
    const char* const shot = "GameStateSystem():MakeScreenshot()\n";
    const char* const capture = "Capture = Sprite() Capture:SetName('Capture') Capture:SetScreenBufferTexture(1, 1)\n";
    struct Case {
        const char* name;
        std::string startup;  // run by the state's script, on the loader thread
        std::string frame;    // run by its updater, in its second frame
        int status;
        size_t screenshots;
    } cases[] = {
        {"screenshot in the start-up script", shot, "", 0, 0},
        {"screenshot in a frame", "", shot, 0, 1},
        {"capture in the start-up script", capture, "", 1, 0},
        {"capture in a frame", "", capture, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeldryProcess keldry;
        TestSupport::TempFolder game;
        WriteLoadingScripts(game, kBareSystemState, kMenuStartup);
        game.WriteFile("Base/States/Menu.lua", c.startup +
                                                   "Frames = 0\n"
                                                   "function Tick(dt)\n"
                                                   "  Frames = Frames + 1\n"
                                                   "  if Frames == 2 then\n" +
                                                   c.frame +
                                                   "    GameStateSystem():Quit()\n"
                                                   "  end\n"
                                                   "end\n"
                                                   "GameStateSystem():SetUpdaterFunctionName('Tick')\n");
        const RunResult run = keldry.Run(game.Path(), {"-resource", "Base", "-windowed"});
        ASSERT_EQ(run.status, c.status) << run.stderrText << run.log;
        const bool refused = run.stderrText.find("Error: SpriteWrapper::SetScreenBufferTexture internal error.") !=
                             std::string::npos;
        EXPECT_EQ(refused, c.status == 1) << run.stderrText;
        EXPECT_EQ(FilesIn(game / "Screenshots"), c.screenshots);
    }
}

}  // namespace
