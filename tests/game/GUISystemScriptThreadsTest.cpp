// The "GUISystem" script class's display choices (windowed, stretch, system cursor) are
// kept in the selected profile while a save on the other thread reads every field of it:
// a loading state's script makes the choices on the loader thread while the main thread
// saves. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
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
#include "game/ScriptEngine/LuaScriptEngine/GameStateScriptClasses.h"
#include "game/ScriptEngine/LuaScriptEngine/LuaScriptEngine.h"
#include "tests/support/TestDocuments.h"

using EngineCore::Resource;

namespace {

const char kState[] = "display choices threads";

TEST(GUISystemScriptThreadsTest, DisplayChoicesWhileTheOtherThreadSaves)
{
    TestSupport::UseTestDocumentsFolder();
    EngineCore::RenderSystem::Instance().SetCurrentGameState(kState);
    EngineCore::ResourceFactory& factory = EngineCore::ResourceFactory::Instance();
    ASSERT_TRUE(factory.RegisterResourceCreator(Resource::RT_CURSOR,
                                                [] { return std::make_shared<EngineCore::Cursor>(); }));
    GameCore::ProfileSystem& profiles = GameCore::ProfileSystem::Instance();
    profiles.Load();

    std::atomic<bool> done{false};
    std::string failure;
    std::thread loader([&] {
        EngineCore::GameStateScope scope(kState);
        GameLuaScriptImpl::LuaScriptEngine engine;
        if (!engine.Open()) {
            failure = "no interpreter";
            done = true;
            return;
        }
        GameLuaScriptImpl::RegisterGameStateScriptClasses(engine.GetState());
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
    std::shared_ptr<GameCore::Profile> selected;
    ASSERT_TRUE(profiles.GetSelectedProfile(selected));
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

    EngineCore::GUISystem::Instance().EnableSystemCursor(false);
    EngineCore::GUISystem::Instance().Release();
    EngineCore::ResourceManager::Instance().Clear();
    factory.UnregisterResourceCreator(Resource::RT_CURSOR);
    EngineCore::RenderSystem::Instance().RemoveGameState(kState);
}

}  // namespace
