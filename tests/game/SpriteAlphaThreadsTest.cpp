// The class-wide records of the "Sprite" script class (alpha images per texture, shared
// masks) are used by scripts of two threads at once: the loader thread's and the main
// thread's. Each thread here makes and drops wrappers over the same images in a loop, or
// writes the texels of one texture both reach by name.
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/FileSystem/FileSystem.h"
#include "engine/Renderer/GameStateScope.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Renderer/Texture.h"
#include "engine/Resources/ResourceFactory.h"
#include "engine/Resources/ResourceManager.h"
#include "game/ScriptEngine/LuaScriptEngine/GameStateScriptClasses.h"
#include "game/ScriptEngine/LuaScriptEngine/LuaScriptEngine.h"
#include "tests/support/FakeSprites.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TempFolder.h"

using EngineCore::Resource;

namespace {

const char kState[] = "sprite alpha threads";

// 8 x 8 texels in memory, opaque white.
class SmallTexture : public EngineCore::Texture {
public:
    bool Lock(unsigned x, unsigned y, unsigned, unsigned, bool readOnly, uint32_t*& pixels) override
    {
        pixels = texels.data() + y * 8 + x;
        return Texture::Lock(x, y, 1, 1, readOnly, pixels);
    }

protected:
    void Init() override
    {
        SetSize(8, 8);
        texels.assign(64, 0xFFFFFFFFu);
    }

private:
    std::vector<uint32_t> texels;
};

class SpriteAlphaThreadsTest : public testing::Test {
protected:
    void SetUp() override
    {
        EngineCore::RenderSystem::Instance().SetCurrentGameState(kState);
        EngineCore::ResourceFactory& factory = EngineCore::ResourceFactory::Instance();
        ASSERT_TRUE(factory.RegisterResourceCreator(Resource::RT_SPRITE, [] {
            return std::make_shared<TestSupport::FakeAnimatedSprite>();
        }));
        ASSERT_TRUE(
            factory.RegisterResourceCreator(Resource::RT_TEXTURE, [] { return std::make_shared<SmallTexture>(); }));
        const auto palette = TestSupport::SkewedPalette(256);
        data.WriteFile("threads/alpha.png",
                       TestSupport::Encode(TestSupport::MakePalettised(8, 8, 8, palette,
                                                                       [](int x, int y) { return unsigned(x * y); }),
                                           FIF_PNG));
        data.WriteFile("threads/mask.png",
                       TestSupport::Encode(
                           TestSupport::MakePalettised(8, 8, 8, palette, [](int x, int) { return unsigned(x); }),
                           FIF_PNG));
        EngineCore::FileSystem::Instance().AddDirectory(data.Path());
    }

    void TearDown() override
    {
        EngineCore::RenderSystem::Instance().SetWaitingStatus(false);
        EngineCore::ResourceManager::Instance().Clear();
        EngineCore::ResourceFactory::Instance().UnregisterResourceCreator(Resource::RT_SPRITE);
        EngineCore::ResourceFactory::Instance().UnregisterResourceCreator(Resource::RT_TEXTURE);
        EngineCore::RenderSystem::Instance().RemoveGameState(kState);
    }

    // Runs `work` (given an interpreter of the state with the script classes, and the
    // thread's number) on two threads at once; expects neither to fail.
    static void OnTwoThreads(const std::function<void(GameLuaScriptImpl::LuaScriptEngine&, int)>& work)
    {
        auto run = [&work](int thread, std::string* failure) {
            EngineCore::GameStateScope scope(kState);
            GameLuaScriptImpl::LuaScriptEngine engine;
            if (!engine.Open()) {
                *failure = "no interpreter";
                return;
            }
            GameLuaScriptImpl::RegisterGameStateScriptClasses(engine.GetState());
            try {
                work(engine, thread);
            } catch (const std::exception& e) {
                *failure = e.what();
            }
            engine.Close();
        };
        std::string failures[2];
        std::thread first(run, 0, &failures[0]);
        std::thread second(run, 1, &failures[1]);
        first.join();
        second.join();
        EXPECT_EQ("", failures[0]);
        EXPECT_EQ("", failures[1]);
    }

    TestSupport::TempFolder data;
};

TEST_F(SpriteAlphaThreadsTest, WrappersOnTwoThreadsShareTheAlphaRecords)
{
    OnTwoThreads([](GameLuaScriptImpl::LuaScriptEngine& engine, int thread) {
        const std::string own = std::to_string(thread);
        for (int i = 0; i < 100; ++i) {
            // Its own texture per round, shared image names; every run ends with a
            // full collection, which drops the wrappers of the run before.
            const std::string texture = "threads/t" + own + "_" + std::to_string(i % 4) + ".jpg";
            engine.RunString(("a = Sprite() a:SetName('s" + own + "') a:SetTexture('" + texture +
                              "') a:SetFullTextureRect() a:SetTextureAlpha('threads/alpha.png') "
                              "a:ApplyAlphaMask('threads/mask.png') b = Sprite() b:SetName('s" + own +
                              "') b:SetTextureAlpha('threads/alpha.png') b:ApplyAlphaMask('threads/mask.png') "
                              "a:RestoreAlpha() b:DecrementAlphaCounter() a = nil b = nil")
                                 .c_str(),
                             0);
        }
    });
}

// During a load the two sides blur, and write the alpha of, one texture filed by name:
// every reader and writer of its texels takes them whole, one at a time.
TEST_F(SpriteAlphaThreadsTest, BothSidesWriteTheTexelsOfOneTexture)
{
    // Side 0 blurs and hit-tests, side 1 writes the alpha three ways, both on their own sprite
    // of the one texture.
    const std::string calls[] = {
        "s:BlurTexture(1) local hit = s:IsAlphaCollided(3, 3)",
        "s:SetTextureAlpha('threads/alpha.png') s:ApplyAlphaMask('threads/mask.png') s:RestoreAlpha() "
        "s:DecrementAlphaCounter()",
    };
    EngineCore::RenderSystem::Instance().SetWaitingStatus(true);
    OnTwoThreads([&calls](GameLuaScriptImpl::LuaScriptEngine& engine, int side) {
        engine.RunString(("s = Sprite() s:SetName('side" + std::to_string(side) +
                          "') s:SetTexture('threads/shared.jpg') s:SetFullTextureRect() s:Show()")
                             .c_str(),
                         0);
        for (int i = 0; i < 200; ++i)
            engine.RunString(calls[side].c_str(), 0);
    });
}

}  // namespace
