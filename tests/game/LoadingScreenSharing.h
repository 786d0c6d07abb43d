#pragma once
// What the runs of both sides of a load share: a font, music streams, drawn sprites, the
// loading screen's frame hook and a fixture that loads one slow state.
#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Audio/MusicSystem.h"
#include "engine/Audio/SoundSystem.h"
#include "engine/Input/InputEvent.h"
#include "engine/Input/InputSystem.h"
#include "engine/Renderer/Font.h"
#include "engine/Renderer/Texture.h"
#include "game/Logic/Profile.h"
#include "game/Logic/ProfileSystem.h"
#include "game/Logic/ProfilesFile.h"
#include "game/Logic/Property.h"
#include "game/Logic/PropertySystem.h"
#include "game/Input/GameDeviceManager.h"
#include "game/Wrappers/GUISystemWrapper.h"
#include "tests/game/AudioFakes.h"
#include "tests/game/GameFlowHarness.h"
#include "tests/support/FakeInputDevices.h"
#include "tests/support/FakeSprites.h"
#include "tests/support/TrackFileWriter.h"

namespace LoadingScreenSharing {

using namespace GameFlowTest;

// The characters of the test texts, glyph i belonging to the i-th.
const char kCharacters[] = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Each glyph 8 wide and of its own height.
class TestFont : public EngineCore::Font {
public:
    TestFont()
    {
        const uint16_t count = sizeof kCharacters - 1;
        Reserve(count);
        for (uint16_t i = 0; i < count; ++i)
            SetInfo(i, static_cast<uint16_t>(i * 8), 0, 8, static_cast<uint16_t>(10 + i % 7), 0);
        SetAscii(kCharacters);
    }
};

// A stream both threads may play and stop: it keeps whether it plays and the volumes set.
class Stream : public EngineCore::SoundStream {
public:
    bool IsValid() const override { return true; }
    void Stop() override { playing = false; }
    void Pause() override {}
    void Resume() override {}
    void Play(bool) override { playing = true; }
    void SetVolume(float volume) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        volumes.push_back(volume);
    }
    bool IsPlaying() const override { return playing; }
    size_t VolumeCount() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return volumes.size();
    }
    std::atomic<bool> playing{false};
    mutable std::mutex mutex;
    std::vector<float> volumes;
};

inline std::shared_ptr<Stream> Named(const char* name)
{
    std::shared_ptr<EngineCore::Resource> stream;
    EngineCore::ResourceManager::Instance().GetResource(name, EngineCore::Resource::RT_SOUND_STREAM, stream);
    return std::static_pointer_cast<Stream>(stream);
}

// Screen settings of the given width, windowed with stretching (applied once each).
inline EngineCore::RenderSystem::ScreenSettings Windowed(int width)
{
    EngineCore::RenderSystem::ScreenSettings settings;
    settings.bpp = 32;
    settings.width = width;
    settings.height = 600;
    settings.windowed = true;
    settings.stretch = true;
    return settings;
}

// The loading screen's frame hook: `perFrame` runs on every loading-screen frame.
inline std::string LoadingScreen(const std::string& setup, const std::string& perFrame)
{
    return std::string(SystemStateScript()) + setup +
           "\nlocal BaseUpdate = Loading.Update\n"
           "function Loading.Update()\n"
           "  BaseUpdate()\n" +
           perFrame +
           "\nend\n";
}

class LoadingScreenSharingThreadsTest : public Harness {
protected:
    void SetUp() override
    {
        Harness::SetUp();
        EngineCore::ResourceFactory& factory = EngineCore::ResourceFactory::Instance();
        factory.RegisterResourceCreator(EngineCore::Resource::RT_FONT, [] { return std::make_shared<TestFont>(); });
        factory.RegisterResourceCreator(EngineCore::Resource::RT_TEXTURE,
                                        [] { return std::make_shared<TestSupport::SizedTexture>(800, 32); });
    }

    void TearDown() override
    {
        Harness::TearDown();
        for (int type : {EngineCore::Resource::RT_FONT, EngineCore::Resource::RT_TEXTURE})
            EngineCore::ResourceFactory::Instance().UnregisterResourceCreator(type);
    }

    // Loads "slow" with the given scripts and returns the number of loading frames.
    int Load(const std::string& loadingScreen, const std::string& entering)
    {
        Write("Loading/SystemState.lua", loadingScreen);
        Write("States/slow.lua", "Own = AnimationPlayer() Own:SetName('Slow.Own')\n" + entering);
        Start({"slow"}, "slow");
        return FinishLoad();
    }

    std::string SystemGlobal(const char* name) const { return LuaGlobal(System(), name); }
};

// Reads in its draw what the back-end's sprite reads: position, priority, texture rectangle
// and the texture's size.
class DrawnSprite : public EngineCore::Sprite {
public:
    void Render() override
    {
        float x = 0, y = 0, w = 0, h = 0;
        GetTextureRect(x, y, w, h);
        const EngineCore::Texture* texture = GetTextureObject();
        drawn += GetPositionX() + GetPositionY() + GetPriority() + w + h + (IsVisible() ? 1.0f : 0.0f) +
                 (texture ? static_cast<float>(texture->GetWidth() + texture->GetHeight()) : 0.0f);
    }
    float drawn = 0.0f;
};

class SharedCallsStressTest : public LoadingScreenSharingThreadsTest {
protected:
    void SetUp() override
    {
        LoadingScreenSharingThreadsTest::SetUp();
        EngineCore::ResourceFactory& factory = EngineCore::ResourceFactory::Instance();
        factory.RegisterResourceCreator(EngineCore::Resource::RT_SPRITE, [] { return std::make_shared<DrawnSprite>(); });
        factory.RegisterResourceCreator(EngineCore::Resource::RT_SOUND_STREAM, [] { return std::make_shared<Stream>(); });
        // Each texture of its own size, whichever thread makes it first.
        factory.RegisterResourceCreator(EngineCore::Resource::RT_TEXTURE, [this] {
            const unsigned k = ++texturesMade;
            return std::make_shared<TestSupport::SizedTexture>(16 * k, 8 * k + 1);
        });
    }

    void TearDown() override
    {
        EngineCore::ResourceFactory::Instance().UnregisterResourceCreator(EngineCore::Resource::RT_SOUND_STREAM);
        LoadingScreenSharingThreadsTest::TearDown();
    }

    std::atomic<unsigned> texturesMade{0};
};

// A global of one side, as a number.
inline double NumberOf(lua_State* state, const std::string& expression)
{
    EXPECT_EQ(luaL_dostring(state, ("StressValue = " + expression).c_str()), 0);
    return std::stod(LuaGlobal(state, "StressValue"));
}

inline std::string TextOf(lua_State* state, const std::string& expression)
{
    EXPECT_EQ(luaL_dostring(state, ("StressValue = " + expression).c_str()), 0);
    return LuaGlobal(state, "StressValue");
}

}  // namespace LoadingScreenSharing
