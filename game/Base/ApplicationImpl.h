#pragma once
// The application's private record, shared by its two sources: the object and its
// frame (Application.cpp) and the game-state switch with its loader (ApplicationLoader.cpp).
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/System/Mutex.h"
#include "engine/System/MutexLocker.h"
#include "engine/System/Thread.h"
#include "game/Base/Application.h"

namespace GameCore {

struct Application::Impl {
    // Guarded by `mutex`, one read or one write per hold.
    bool quit = false;
    bool loading = false;
    // Main thread only.
    bool wasLoading = false;
    // Guarded by `mutex`.
    bool frameShown = false;
    bool pageFx = false;
    // "Base" is indexed again by the first load of a run. Loaders run one at a time.
    bool firstLoad = true;
    // The run has loaded the profiles, so its release saves them. Main thread only.
    bool profilesLoaded = false;

    // Guarded by `mutex`: the loader takes a copy when it starts. Empty for the monotonic clock.
    std::function<double()> loadingClock;

    // Set by any state's script, also one being entered on the loader thread; read by every frame.
    std::atomic<float> animationSpeed{1.0f};
    int processorCount = 1;
    // Guarded by `mutex`, the pair read and written in one hold: a level script run on
    // the loader thread writes it while the loading screen's script may read it.
    int stageNumber = 1;
    int levelNumber = 1;
    std::string userPath = "Tollevane\\Quorrel_1.0";
    // Written by the loader before it clears `loading`; read by the main thread only
    // after it has seen `loading` clear.
    std::string loaderError;
    std::string startupScript = "Base/Scripts/GameAPI.lua";
    std::map<std::string, std::shared_ptr<GameState>> states;
    std::shared_ptr<GameState> system;
    std::shared_ptr<GameState> current;
    // Guarded by `mutex`, one read or one write per hold: scripts of both sides of a
    // load ask for the next state or for a removal, while the frame takes them.
    std::shared_ptr<GameState> next;
    std::shared_ptr<GameState> pendingRemoval;
    EngineCore::Thread thread;
    mutable EngineCore::Mutex mutex;

    template <typename T>
    T Get(T Impl::*field) const
    {
        EngineCore::MutexLocker lock(mutex);
        return this->*field;
    }

    // What the field held leaves with `value` and is released after the lock: dropping
    // the last hold of a state closes its interpreter.
    template <typename T>
    void Set(T Impl::*field, T value)
    {
        EngineCore::MutexLocker lock(mutex);
        std::swap(this->*field, value);
    }

    // Empties the slot and returns what it held.
    std::shared_ptr<GameState> Take(std::shared_ptr<GameState> Impl::*slot)
    {
        std::shared_ptr<GameState> taken;
        EngineCore::MutexLocker lock(mutex);
        taken.swap(this->*slot);
        return taken;
    }

    // Makes `state` the current state. With no script running, the owner of what a
    // thread makes is the current state by both faces of the one rule (the render
    // system's name and StateCallback::CallingState), so a state made current is named
    // to the render system at once, not only when it is entered.
    void MakeCurrent(const std::shared_ptr<GameState>& state);
    void StartCurrentStateChanging();
    void LoadGameState(GameState* state, bool synchronous, bool pageEffect);
    // Ends a load: loading flag clear and the render system out of waiting mode.
    void EndLoading();
    // Sleeps in steps of at most 100 ms until `clock` reads `until` or later; false as soon as
    // the quit flag is seen.
    bool SleepUnlessQuit(const std::function<double()>& clock, double until);
    // Back to the start of a run, once no loader runs: no quit asked, no load seen.
    void ResetRun();
};

}  // namespace GameCore
