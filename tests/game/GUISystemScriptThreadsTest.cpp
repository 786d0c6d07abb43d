// The "GUISystem" script class's display choices (windowed, stretch, system cursor) are
// kept in the selected profile while the other thread reaches them: a loading state's script
// makes the choices on the loader thread while the main thread saves, or makes choices of
// its own. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "engine/GUI/Cursor.h"
#include "engine/GUI/GUISystem.h"
#include "engine/Renderer/GameStateScope.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Resources/ResourceFactory.h"
#include "engine/Resources/ResourceManager.h"
#include "game/Logic/Profile.h"
#include "game/Logic/ProfileSystem.h"
#include "game/Logic/ProfilesFile.h"
#include "game/ScriptEngine/LuaScriptEngine/GameStateScriptClasses.h"
#include "game/ScriptEngine/LuaScriptEngine/LuaScriptEngine.h"
#include "tests/support/TestDocuments.h"

using EngineCore::Resource;

namespace {

const char kState[] = "display choices threads";
const char kEntering[] = "display choices entering";

// Runs `text`: the failure's text, or empty.
std::string RunScript(GameLuaScriptImpl::LuaScriptEngine& engine, const std::string& text)
{
    try {
        if (!engine.RunString(text.c_str(), 0))
            return "the script failed";
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// The screen choices as the flags windowed and stretch: "10".
std::string Flags(bool windowed, bool stretch)
{
    return {windowed ? '1' : '0', stretch ? '1' : '0'};
}

// The screen choices the render system has, the selected profile's and the saved file's,
// read under the profile lock as a save reads them.
struct KeptChoices {
    std::string engine;
    std::string profile;
    std::string file;
    bool Agree() const { return engine == profile && profile == file; }
    std::string Text() const { return "engine " + engine + ", profile " + profile + ", file " + file; }
};

KeptChoices ReadKeptChoices(const GameCore::ProfileSystem& profiles, const GameCore::Profile& selected)
{
    const std::unique_lock<std::recursive_mutex> hold = profiles.Hold();
    KeptChoices kept;
    const EngineCore::RenderSystem::ScreenSettings screen = EngineCore::RenderSystem::Instance().GetScreenSettings();
    kept.engine = Flags(screen.windowed, screen.stretch);
    kept.profile = Flags(selected.windowed, selected.stretch);
    std::ifstream in(profiles.GetProfileFilePath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    GameCore::ProfilesFileContents saved;
    kept.file = "unreadable";
    if (GameCore::DecodeProfilesFile(bytes.data(), bytes.size(), saved) == GameCore::ProfilesFileStatus::Ok)
        for (const std::shared_ptr<GameCore::Profile>& record : saved.profiles)
            if (record->id == selected.id)
                kept.file = Flags(record->windowed, record->stretch);
    return kept;
}

// Profiles saved in a private folder, the cursor the script class asks for, an interpreter
// with the script classes.
class GUISystemScriptThreadsTest : public testing::Test {
protected:
    // The profile system keeps the folder it finds first: the private one is set before.
    GUISystemScriptThreadsTest()
        : profiles((TestSupport::UseTestDocumentsFolder(), GameCore::ProfileSystem::Instance()))
    {
    }
    void SetUp() override
    {
        EngineCore::RenderSystem::Instance().SetCurrentGameState(kState);
        ASSERT_TRUE(EngineCore::ResourceFactory::Instance().RegisterResourceCreator(
            Resource::RT_CURSOR, [] { return std::make_shared<EngineCore::Cursor>(); }));
        profiles.Load();
    }
    void TearDown() override
    {
        EngineCore::RenderSystem::Instance().SetWaitingStatus(false);
        EngineCore::GUISystem::Instance().EnableSystemCursor(false);
        EngineCore::GUISystem::Instance().Release();
        EngineCore::ResourceManager::Instance().Clear();
        EngineCore::ResourceFactory::Instance().UnregisterResourceCreator(Resource::RT_CURSOR);
        EngineCore::RenderSystem::Instance().RemoveGameState(kEntering);
        EngineCore::RenderSystem::Instance().RemoveGameState(kState);
    }

    static bool Open(GameLuaScriptImpl::LuaScriptEngine& engine)
    {
        if (!engine.Open())
            return false;
        GameLuaScriptImpl::RegisterGameStateScriptClasses(engine.GetState());
        return true;
    }

    GameCore::ProfileSystem& profiles;
};

TEST_F(GUISystemScriptThreadsTest, DisplayChoicesWhileTheOtherThreadSaves)
{
    std::shared_ptr<GameCore::Profile> selected;
    ASSERT_TRUE(profiles.GetSelectedProfile(selected));
    std::atomic<bool> done{false};
    std::string failure;
    std::thread loader([&] {
        EngineCore::GameStateScope scope(kState);
        GameLuaScriptImpl::LuaScriptEngine engine;
        if (!Open(engine)) {
            failure = "no interpreter";
            done = true;
            return;
        }
        try {
            for (int i = 0; i < 20 && failure.empty(); ++i) {
                const std::string flag = std::to_string(i % 2);
                if (!engine.RunString(("g = GUISystem() g:SetScreenSettings(32, 800, 600, " + flag + ", 1 - " +
                                       flag + ") g:EnableSystemCursor(" + flag + ")")
                                          .c_str(),
                                      0))
                    failure = "the script failed";
            }
        } catch (const std::exception& e) {
            failure = e.what();
        }
        engine.Close();
        done = true;
    });
    // Saves, and reads of the fields under the lock as a save makes them, between them.
    int seen = 0;
    for (unsigned i = 0; !done; ++i) {
        if (i % 1000 == 0)
            profiles.Save();
        const std::unique_lock<std::recursive_mutex> hold = profiles.Hold();
        seen += selected->windowed + selected->stretch + selected->systemCursor;
    }
    loader.join();
    EXPECT_GE(seen, 0);
    EXPECT_EQ("", failure);

    // The last choices made are the ones kept.
    const std::unique_lock<std::recursive_mutex> hold = profiles.Hold();
    EXPECT_TRUE(selected->windowed);
    EXPECT_FALSE(selected->stretch);
    EXPECT_TRUE(selected->systemCursor);
}

// Both sides of a load make screen choices over and over, each side its own in a round, and
// the loading screen looks between its calls, under the profile lock: the render system, the
// selected profile and the saved file hold one choice every time. A choice applied and stored
// apart is seen applied and not yet kept.
TEST_F(GUISystemScriptThreadsTest, ChoicesOfBothSidesAreAppliedAndKeptAsOne)
{
    const int kRounds = 300;
    // In each round the two sides differ in every flag.
    const auto choice = [](int round, int side) {
        const auto flag = [&](int step) { return std::to_string((round / step + side) % 2); };
        return "g:SetScreenSettings(32, 640, 480, " + flag(1) + ", " + flag(2) + ")";
    };
    GameLuaScriptImpl::LuaScriptEngine loadingScreen;
    ASSERT_TRUE(Open(loadingScreen));
    ASSERT_EQ("", RunScript(loadingScreen, "g = GUISystem()"));
    std::shared_ptr<GameCore::Profile> selected;
    ASSERT_TRUE(profiles.GetSelectedProfile(selected));
    EngineCore::RenderSystem::Instance().SetWaitingStatus(true);

    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    std::string loaderFailure;
    std::thread loader([&] {
        EngineCore::GameStateScope entering(kEntering);
        GameLuaScriptImpl::LuaScriptEngine engine;
        loaderFailure = Open(engine) ? RunScript(engine, "g = GUISystem()") : "no interpreter";
        started.store(true);
        for (int round = 0; round < kRounds && loaderFailure.empty(); ++round)
            loaderFailure = RunScript(engine, choice(round, 1));
        engine.Close();
        done.store(true);
    });
    while (!started.load())
        std::this_thread::yield();
    std::string failure;
    int split = 0;
    std::string firstSplit;
    for (int round = 0; failure.empty() && (round < kRounds || !done.load()); ++round) {
        failure = RunScript(loadingScreen, choice(round, 0));
        // Looks as often as a busy loading screen's saves would, so the other side's calls
        // meet the lock taken.
        for (int look = 0; look < 20; ++look) {
            const KeptChoices kept = ReadKeptChoices(profiles, *selected);
            if (!kept.Agree() && split++ == 0)
                firstSplit = "round " + std::to_string(round) + ": " + kept.Text();
        }
    }
    loader.join();
    EngineCore::RenderSystem::Instance().SetWaitingStatus(false);
    loadingScreen.Close();

    EXPECT_EQ("", failure);
    EXPECT_EQ("", loaderFailure);
    EXPECT_EQ(0, split) << "first " << firstSplit;
    const KeptChoices kept = ReadKeptChoices(profiles, *selected);
    EXPECT_TRUE(kept.Agree()) << kept.Text();
}

}  // namespace
