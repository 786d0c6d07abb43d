/*
 * Each game state owns one Lua interpreter, opened on demand by Enter and closed by OnLeave, and
 * every entry point that runs scripts holds a StateCallback::Scope so that the code they reach
 * sees this state as the caller. The "system" state also drives the loading screen: SystemInit
 * finds its two animation players, SystemReset rewinds them and starts the loading script,
 * SystemUpdate advances it each frame and starts the page effect once the application reports one,
 * and SystemLastUpdate puts the normal cursor back. The background textures sit behind their own
 * lock because the loader thread and the main thread's scripts both touch them.
 */
#include "game/Base/GameState.h"

#include <atomic>
#include <mutex>

#include "engine/Animation/AnimationPlayer.h"
#include "engine/Animation/AnimationSystem.h"
#include "engine/GUI/Cursor.h"
#include "engine/GUI/GUISystem.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Resources/Resource.h"
#include "engine/Resources/ResourceManager.h"
#include "engine/System/EngineError.h"
#include "engine/System/ScriptEngineHelper.h"
#include "game/Base/Application.h"
#include "game/Base/LuaText.h"
#include "game/Base/StateCallback.h"
#include "game/Logic/GameLogic.h"
#include "game/Logic/TimerStorage.h"
#include "game/ScriptEngine/LuaScriptEngine/LuaScriptEngine.h"
#include "game/ScriptEngine/LuaScriptEngine/GameStateScriptClasses.h"

namespace GameCore {

namespace {

const char* const kSource = "Base\\GameState.cpp";
const char* const kTimerCursor = "SystemLogic.TimerCursor";
const char* const kMainCursor = "GuiCursor.Main";

// Null when no GUI cursor resource is set or when it is not a Cursor, since dynamic_pointer_cast
// yields null on a mismatch.
std::shared_ptr<EngineCore::Cursor> CurrentCursor()
{
    return std::dynamic_pointer_cast<EngineCore::Cursor>(
        EngineCore::GUISystem::Instance().GetCursorResource());
}

}  // namespace

struct GameState::Impl {
    std::string name;
    std::string startupScript;
    // The loader thread reads and sets the "system" state's textures while the loading
    // screen's scripts may set them on the main thread.
    mutable std::mutex textureLock;
    std::string backgroundTexture;
    std::string backgroundEndTexture;
    GameLogic logic;
    std::shared_ptr<EngineCore::ScriptEngine> engine;
    // Null whenever `engine` is null: Open and OnLeave always set or clear the two together.
    lua_State* state = nullptr;
    // Survives OnLeave; OnFrame skips it until the state is entered again.
    std::function<void(float)> updater;
    std::atomic<bool> entered{false};
    // The "system" state's first loading screen also runs the content's one-time set-up.
    // Each run makes its own "system" state. Main thread only.
    bool firstSystemReset = true;

    bool cursorVisible = false;
    // Whether this loading screen began its page effect. A script of either side of a load
    // may end the effect ("GameStateSystem:EndPageFx") while the loading frame reads it.
    std::atomic<bool> pageFxStarted{false};
    // Seconds summed by SystemUpdate since the last SystemReset.
    float systemFrameTime = 0.0f;
    std::shared_ptr<EngineCore::Resource> timerCursor;
    // The sprite RestoreCursor puts back; when empty it falls back to the main cursor resource.
    std::shared_ptr<EngineCore::Resource> savedCursor;
    std::shared_ptr<EngineCore::AnimationPlayer> cursorPlayer;
    std::shared_ptr<EngineCore::AnimationPlayer> loadingBarPlayer;

    // Result ignored and a no-op without an interpreter; it opens no scope, so callers hold
    // StateCallback::Scope themselves.
    void Run(const std::string& text)
    {
        if (engine)
            engine->RunString(text.c_str(), 0);
    }

    void ShowWaitingCursor();
    void RestoreCursor();
};

void GameState::Impl::ShowWaitingCursor()
{
    // The lookup comes before the cursor check, so a missing timer cursor throws even while no GUI
    // cursor is installed.
    if (!EngineCore::ResourceManager::Instance().GetResource(
            kTimerCursor, 2, timerCursor) ||
        !timerCursor)
        EngineCore::ThrowEngineErrorF(kSource, 156, "Resource (%s) not found.", kTimerCursor);

    // Until a script installs the GUI cursor there is no pointer to swap.
    const std::shared_ptr<EngineCore::Cursor> cursor = CurrentCursor();
    if (!cursor)
        return;
    const std::shared_ptr<EngineCore::Resource> current = cursor->GetSprite();
    // Skipping the timer cursor itself keeps the per-frame calls from overwriting the sprite to
    // restore with the timer.
    if (current != timerCursor)
        savedCursor = current;
    cursor->SetSprite(timerCursor);

    EngineCore::GUISystem& gui = EngineCore::GUISystem::Instance();
    const bool visible = gui.IsCursorVisible();
    // Example: the cursor is visible and cursorVisible is false, so ShowCursor runs once and
    // cursorVisible becomes true; later frames with the cursor still visible skip it.
    if (!visible || visible != cursorVisible) {
        cursorVisible = visible;
        gui.ShowCursor();
    }
}

void GameState::Impl::RestoreCursor()
{
    // Nothing saved means the waiting cursor replaced no sprite, so the main cursor is used
    // instead; a missing main cursor throws.
    if (!savedCursor &&
        (!EngineCore::ResourceManager::Instance().GetResource(
             kMainCursor, 2, savedCursor) ||
         !savedCursor))
        EngineCore::ThrowEngineErrorF(kSource, 131, "Resource (%s) not found.", kMainCursor);

    if (const std::shared_ptr<EngineCore::Cursor> cursor = CurrentCursor()) {
        cursor->SetSprite(savedCursor);
        EngineCore::GUISystem::Instance().ShowCursor();
    }
    // Cleared even without a GUI cursor, so the next loading screen saves afresh.
    cursorVisible = false;
    savedCursor.reset();
}

GameState::GameState(const std::string& name) : _impl(new Impl) { _impl->name = name; }

GameState::~GameState() = default;

const std::string& GameState::GetStateName() const { return _impl->name; }
GameLogic& GameState::GetGameLogic() const { return _impl->logic; }

void GameState::SetStartupScript(const std::string& path) { _impl->startupScript = path; }
void GameState::SetBackgroundTexture(const std::string& name)
{
    std::lock_guard<std::mutex> lock(_impl->textureLock);
    _impl->backgroundTexture = name;
}

void GameState::SetBackgroundEndTexture(const std::string& name)
{
    std::lock_guard<std::mutex> lock(_impl->textureLock);
    _impl->backgroundEndTexture = name;
}

std::string GameState::GetBackgroundTexture() const
{
    std::lock_guard<std::mutex> lock(_impl->textureLock);
    return _impl->backgroundTexture;
}

std::string GameState::GetBackgroundEndTexture() const
{
    std::lock_guard<std::mutex> lock(_impl->textureLock);
    return _impl->backgroundEndTexture;
}

void GameState::SetUpdaterFunction(const std::function<void(float)>& updater)
{
    _impl->updater = updater;
}

// The old interpreter is dropped before the new one opens; if Open fails the state is left with no
// interpreter and the error is thrown. The owner is set before the script classes are registered.
void GameState::Open()
{
    std::shared_ptr<GameLuaScriptImpl::LuaScriptEngine> engine =
        std::make_shared<GameLuaScriptImpl::LuaScriptEngine>();
    _impl->engine.reset();
    _impl->state = nullptr;
    if (!engine->Open())
        EngineCore::ThrowEngineError(kSource, 96, "Internal error.");
    _impl->engine = engine;
    _impl->state = engine->GetState();
    GameLuaScriptImpl::LuaScriptEngine::SetOwner(_impl->state, &Application::Instance());
    GameLuaScriptImpl::RegisterGameStateScriptClasses(_impl->state);
}

void GameState::OnEnter() { Enter(true); }

// The application's loader passes false here, because it has already reset the GUI on the main
// thread; the intro, loaded on the main thread, passes true.
void GameState::Enter(bool resetGui)
{
    StateCallback::Scope scope(*this);
    if (resetGui)
        EngineCore::GUISystem::Instance().Reset();
    if (!_impl->engine)
        Open();
    EngineCore::RenderSystem::Instance().SetCurrentGameState(_impl->name.c_str());
    const std::string& gameApi = Application::Instance().GetStartupScript();
    // The shared game API runs before the state's own script, but never for "system" or "intro"
    // and not when its path is one character or shorter.
    if (_impl->name != "system" && _impl->name != "intro" && gameApi.size() > 1)
        _impl->engine->RunFile(gameApi);
    _impl->engine->RunFile(_impl->startupScript);
    EngineCore::ScriptEngineHelper::Instance().SetCurrentScriptEngine(_impl->engine);
    // Set only after both scripts ran and the interpreter was handed to ScriptEngineHelper.
    _impl->entered = true;
}

void GameState::OnFrame(float dt)
{
    StateCallback::Scope scope(*this);
    _impl->logic.Update(dt);
    // A state that was left keeps the updater its scripts installed, but its
    // interpreter is gone until it is entered again.
    if (_impl->updater && _impl->engine) {
        // The copy keeps the function alive if the call replaces it through SetUpdaterFunction.
        const std::function<void(float)> updater = _impl->updater;
        updater(dt);
    }
}

void GameState::OnLeave()
{
    // Cleared first, even when the state has no interpreter.
    _impl->entered = false;
    if (!_impl->engine)
        return;
    // The local hold keeps the engine alive through Close while the member is reset.
    std::shared_ptr<EngineCore::ScriptEngine> engine = _impl->engine;
    engine->Close();
    _impl->engine.reset();
    _impl->state = nullptr;
}

void GameState::Close() { OnLeave(); }
// The arguments are ignored.
void GameState::Close(bool, int, int) { OnLeave(); }

bool GameState::RunScript(const std::string& path)
{
    StateCallback::Scope scope(*this);
    return _impl->engine ? _impl->engine->RunFile(path) : false;
}

bool GameState::IsEntered() const { return _impl->entered; }

bool GameState::RunScriptString(const std::string& text)
{
    StateCallback::Scope scope(*this);
    return _impl->engine ? _impl->engine->RunString(text.c_str(), 0) : false;
}

void GameState::SystemInit()
{
    StateCallback::Scope scope(*this);
    EngineCore::AnimationSystem& animations = EngineCore::AnimationSystem::Instance();
    std::shared_ptr<EngineCore::AnimationPlayer> player;
    // Either player missing throws; both are found by fixed names.
    if (!animations.GetAnimationPlayer("SystemLogic.CursorAnimation.player", player) || !player)
        EngineCore::ThrowEngineError(kSource, 407, "Error finding system game state data.");
    _impl->cursorPlayer = player;
    player.reset();
    if (!animations.GetAnimationPlayer("Loading.LoadingBar.AnimationPlayer", player) || !player)
        EngineCore::ThrowEngineError(kSource, 410, "Error finding loading game state data.");
    _impl->loadingBarPlayer = player;
}

// `gameLoading` is true when the application switches to "intro" or from "game" to "game"; every
// other switch starts the menu loading script.
void GameState::SystemReset(bool gameLoading)
{
    StateCallback::Scope scope(*this);
    _impl->ShowWaitingCursor();

    if (_impl->cursorPlayer)
        _impl->cursorPlayer->SetAnimationFrame(0);
    if (_impl->loadingBarPlayer)
        _impl->loadingBarPlayer->SetAnimationFrame(0);
    _impl->systemFrameTime = 0.0f;
    // Lets SystemUpdate start this loading screen's page effect once more.
    _impl->pageFxStarted = false;
    if (_impl->cursorPlayer)
        _impl->cursorPlayer->Play();
    if (_impl->loadingBarPlayer)
        _impl->loadingBarPlayer->Play();

    // Runs once per "system" state, before the first loading script.
    if (_impl->firstSystemReset) {
        _impl->firstSystemReset = false;
        // Runs in this state's scope: the timers it makes are this state's.
        _impl->Run("SystemLogic.FirstLoading()");
    }

    if (gameLoading) {
        std::string text;
        const std::string endTexture = GetBackgroundEndTexture();
        // Example: with an end texture set, the text becomes the quoted assignment to
        // Loading.currentBackgroundTexture followed by Loading.StartGameLoading(); with none, only
        // the call runs.
        if (!endTexture.empty())
            text = "Loading.currentBackgroundTexture = " + QuoteLuaString(endTexture) + ";";
        _impl->Run(text + "Loading.StartGameLoading()");
    } else {
        _impl->Run("Loading.StartMenuLoading()");
    }
}

float GameState::GetSystemFrameTime() const { return _impl->systemFrameTime; }

void GameState::SystemUpdate(float dt)
{
    StateCallback::Scope scope(*this);
    _impl->ShowWaitingCursor();

    // Both flags are needed: the application's says an effect was asked for, and this one stops
    // the start script from running on every frame of the same effect.
    if (Application::Instance().IsPageFXStarted() && !_impl->pageFxStarted) {
        _impl->pageFxStarted = true;
        _impl->Run("PageFX.backgroundTextureOld = " + QuoteLuaString(GetBackgroundEndTexture()) +
                   ";PageFX.backgroundTextureNew = " + QuoteLuaString(GetBackgroundTexture()) +
                   ";Loading.StartPageFX()");
    }

    _impl->Run("Loading.frameTime = " + FormatLuaNumber(dt) + "; Loading.Update()");

    // Only the cursor player is advanced here; the loading bar player is only rewound and played
    // by SystemReset.
    if (_impl->cursorPlayer)
        _impl->cursorPlayer->Update(dt, false);
    _impl->systemFrameTime += dt;
}

void GameState::SystemInvalidateCursor()
{
    StateCallback::Scope scope(*this);
    _impl->ShowWaitingCursor();
}

void GameState::SystemLastUpdate()
{
    StateCallback::Scope scope(*this);
    _impl->RestoreCursor();
}

void GameState::StopPageFX()
{
    // Clears the local flag as well, so a later request from the application can start the effect
    // again.
    _impl->pageFxStarted = false;
    Application::Instance().SetPageFXStarted(false);
}

}  // namespace GameCore
