// The system cursor chosen by a loading state's script: "GUISystem" EnableSystemCursor and
// "ProfileSystem" SetSelectedProfileId (which applies the profile's choice) run on the
// loader thread, through the real interpreter, the back-end's cursor delegate and the
// platform layer. What the script reads back is the new choice at once; SDL's cursor, which
// belongs to the window's thread, changes only at that thread's next event pump.
#include <SDL.h>
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GUI/Cursor.h"
#include "engine/GUI/GUISystem.h"
#include "engine/Renderer/GameStateScope.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Renderer/Sprite.h"
#include "engine/Resources/ResourceManager.h"
#include "game/Logic/ProfileSystem.h"
#include "game/ScriptEngine/LuaScriptEngine/GameStateScriptClasses.h"
#include "game/ScriptEngine/LuaScriptEngine/LuaScriptEngine.h"
#include "tests/backend/gl/BackendWindow.h"

namespace {

using Engine = GameLuaScriptImpl::LuaScriptEngine;
using EngineCore::Resource;

std::shared_ptr<Resource> Get(const char* name, Resource::ResourceType type)
{
    std::shared_ptr<Resource> resource;
    EXPECT_TRUE(EngineCore::ResourceManager::Instance().GetResource(name, type, resource)) << name;
    return resource;
}

bool SdlShowsCursor()
{
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

// Runs `text` in `engine` on a loader thread, with the render system waiting as during a
// load: the failure's text, or empty.
std::string RunOnLoader(Engine& engine, const std::string& text)
{
    std::string failure;
    EngineCore::RenderSystem& render = EngineCore::RenderSystem::Instance();
    render.SetWaitingStatus(true);
    std::thread loader([&] {
        EngineCore::GameStateScope entering("entering");
        try {
            if (!engine.RunString(text.c_str(), 0))
                failure = "no interpreter";
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    loader.join();
    render.SetWaitingStatus(false);
    return failure;
}

// The number a script left in a global; -1 when it is not a number.
int NumberOf(Engine& engine, const char* name)
{
    lua_State* L = engine.GetState();
    lua_getglobal(L, name);
    const int value = lua_isnumber(L, -1) ? static_cast<int>(lua_tonumber(L, -1)) : -1;
    lua_pop(L, 1);
    return value;
}

TEST(SystemCursorThreadsTest, ScriptChoiceOnTheLoaderReachesSdlAtTheWindowsPump)
{
    BackendTest::BackendWindow window;
    window.AddPng("red.png", 4, 4, std::vector<uint32_t>(16, BackendTest::kRed));
    window.Index();
    window.Open();
    HGE* hge = BackendTest::Hge();
    // As the launcher wires it.
    EngineCore::GUISystem& gui = EngineCore::GUISystem::Instance();
    gui.SetEvent(window.app->GetSystemCursorDelegate());
    // The game's cursor, with a picture so that it can be shown: the script's GUISystem()
    // takes the same one by name.
    const auto sprite = std::dynamic_pointer_cast<EngineCore::Sprite>(Get("pointer", Resource::RT_SPRITE));
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->SetTexture(Get("red.png", Resource::RT_TEXTURE)));
    const auto cursor = std::dynamic_pointer_cast<EngineCore::Cursor>(Get("Cursor.System", Resource::RT_CURSOR));
    ASSERT_TRUE(cursor);
    cursor->SetSprite(sprite);
    gui.SetCursorResource(cursor);
    gui.EnableSystemCursor(false);
    window.RunFrames(1);
    ASSERT_FALSE(SdlShowsCursor());
    // One fresh profile, selected; the profiles file goes to the window's documents folder.
    GameCore::ProfileSystem::Instance().Load();

    Engine engine;
    ASSERT_TRUE(engine.Open());
    GameLuaScriptImpl::RegisterGameStateScriptClasses(engine.GetState());
    ASSERT_EQ("", RunOnLoader(engine, "g = GUISystem() p = ProfileSystem() first = p:GetSelectedProfileId()"));

    // Each step's script reads back the choice and the game cursor's visibility right after
    // making it.
    const struct {
        const char* script;
        bool systemCursor;
    } steps[] = {
        {"g:EnableSystemCursor(1)", true},
        // A new profile keeps the default choice, no system cursor.
        {"second = p:CreateNewProfile() p:SetSelectedProfileId(second)", false},
        {"p:SetSelectedProfileId(first)", true},
        {"g:EnableSystemCursor(0)", false},
        // The last of several choices of one script is the one that stays.
        {"g:EnableSystemCursor(1) p:SetSelectedProfileId(second) g:EnableSystemCursor(1) "
         "p:SetSelectedProfileId(first)",
         true},
    };
    bool shown = false;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.script);
        const std::string script = std::string(step.script) + " read = g:IsEnabledSystemCursor() drawn = g:IsCursorVisible()";
        ASSERT_EQ("", RunOnLoader(engine, script));
        EXPECT_EQ(step.systemCursor ? 1 : 0, NumberOf(engine, "read"));
        EXPECT_EQ(step.systemCursor ? 0 : 1, NumberOf(engine, "drawn"));
        EXPECT_EQ(step.systemCursor, gui.IsEnabledSystemCursor());
        EXPECT_EQ(!step.systemCursor, hge->System_GetState(HGE_HIDEMOUSE));
        EXPECT_EQ(shown, SdlShowsCursor()) << "SDL's cursor changed on the loader thread";
        window.RunFrames(1);
        EXPECT_EQ(step.systemCursor, SdlShowsCursor()) << "the pump did not apply the choice";
        shown = SdlShowsCursor();
    }

    engine.Close();
    gui.EnableSystemCursor(false);
    gui.SetEvent(nullptr);
    gui.Release();
    EngineCore::ResourceManager::Instance().Clear();
}

}  // namespace
