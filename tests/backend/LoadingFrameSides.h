#pragma once
// The two sides of a load as the back-end's threads tests play them: the loading screen's
// frames and script on the test's thread, the entering state's script on a loader thread,
// with the render system in waiting mode; and a call made while a loading frame draws.
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/Renderer/GameStateScope.h"
#include "engine/Renderer/RenderSystem.h"
#include "game/ScriptEngine/LuaScriptEngine/LuaScriptEngine.h"
#include "tests/support/ThreadState.h"

namespace LoadingFrameSides {

using Engine = GameLuaScriptImpl::LuaScriptEngine;

// Runs `text`: the failure's text, or empty.
inline std::string RunScript(Engine& engine, const std::string& text)
{
    try {
        if (!engine.RunString(text.c_str(), 0))
            return "no interpreter";
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// What went wrong on each side, empty when nothing did.
struct Failures {
    std::string loader;
    std::string loadingScreen;
};

// The entering state ("entering") opens an interpreter with `open` and runs rounds 0 to
// `rounds` - 1 of side 1 on a loader thread; meanwhile the loading screen's frames draw and
// its script `loadingScreen` runs rounds of side 0 from 1 on, until the load has ended and
// at least ten frames were drawn. `round` gives a round's failure, or empty; each side stops
// at its first failure.
inline Failures RunBothSides(Engine& loadingScreen, int rounds, const std::function<bool(Engine&)>& open,
                             const std::function<std::string(Engine&, int round, int side)>& round)
{
    EngineCore::RenderSystem& render = EngineCore::RenderSystem::Instance();
    render.SetWaitingStatus(true);
    Failures failures;
    std::atomic<bool> loaded{false};
    std::thread loader([&] {
        EngineCore::GameStateScope entering("entering");
        Engine engine;
        if (!open(engine))
            failures.loader = "no interpreter";
        for (int i = 0; i < rounds && failures.loader.empty(); ++i)
            failures.loader = round(engine, i, 1);
        engine.Close();
        loaded = true;
    });
    for (int i = 1; !loaded || i < 10; ++i) {
        render.Update(0.02f);
        if (failures.loadingScreen.empty())
            failures.loadingScreen = round(loadingScreen, i, 0);
    }
    loader.join();
    render.SetWaitingStatus(false);
    return failures;
}

// During a load, `call` made on a thread of its own while this thread holds the render
// lock, as a loading frame does, waits for it: it sleeps and has not ended until the lock
// is let go, and then ends. The render system must be in waiting mode.
inline void ExpectWaitsForTheLoadingFrame(const std::function<void()>& call)
{
    std::atomic<pid_t> caller{0};
    std::atomic<bool> done{false};
    std::thread thread;
    {
        const EngineCore::RenderSystem::SpriteAccess frame;
        thread = std::thread([&] {
            caller = TestSupport::KernelThreadId();
            call();
            done = true;
        });
        EXPECT_TRUE(TestSupport::AwaitAsleep(caller));
        EXPECT_FALSE(done);
    }
    thread.join();
    EXPECT_TRUE(done);
}

}  // namespace LoadingFrameSides
