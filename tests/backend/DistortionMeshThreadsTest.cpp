// A distortion mesh of the "system" state is bound by name from both sides of a load:
// the loading screen's script on the main thread, whose loading frames draw the mesh,
// and the entering state's script on the loader thread. Either side may give it a new
// grid or texture while the other draws or changes it.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "backend/Base/HGEDistortionMesh.h"
#include "backend/Base/HGESystemObject.h"
#include "backend/Base/HGETexture.h"
#include "backend/Helpers/hgeDistortionMesh.h"
#include "engine/Renderer/GameStateScope.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Resources/ResourceFactory.h"
#include "engine/Resources/ResourceManager.h"
#include "game/ScriptEngine/LuaScriptEngine/GameStateScriptClasses.h"
#include "game/ScriptEngine/LuaScriptEngine/LuaScriptEngine.h"
#include "tests/backend/LoadingFrameSides.h"

using EngineCore::Resource;
using EngineCore::ResourceManager;

namespace {

const int kRounds = 150;

// One round of a side's script over the shared mesh `m`: a grid of a size that changes
// from round to round, a texture taken in turn, nodes moved, every attribute set and read.
std::string Round(int round, int side)
{
    const std::string columns = std::to_string(2 + (round + side) % 9);
    const std::string rows = std::to_string(2 + (round * 3 + side) % 7);
    const std::string texture = "threads/mesh" + std::to_string((round + side) % 3) + ".png";
    const std::string n = std::to_string(round % 40);
    return "m:SetupMesh(" + columns + ", " + rows + ") m:SetTexture('" + texture + "') "
           "m:SetTextureAspects(1, 1) m:SetTextureRect(0, 0, 64, 32) "
           "m:SetDisplacement(1, 1, " + n + ", 2, 0) m:SetBlendMode(" + std::to_string(round % 8) + ") "
           "m:SetColor(255, " + n + ", 0, 255) m:SetPosition(" + n + ", 5) m:SetPriority(" + n + ") m:Show() "
           "local v = m:IsVisible() local p = m:GetPriority() local x, y = m:GetPosition() "
           "local t = m:GetTexture() local rx, ry, rw, rh = m:GetTextureRect() "
           "if round % 5 == 0 then m:Hide() end";
}

class DistortionMeshThreadsTest : public testing::Test {
protected:
    void SetUp() override
    {
        EngineCore::ResourceFactory& factory = EngineCore::ResourceFactory::Instance();
        factory.RegisterResourceCreator(Resource::RT_DISTORTION_MESH,
                                        [] { return std::make_shared<MobrixCore::HGEDistortionMesh>(); });
        HGE* hge = MobrixCore::HGESystemObject::Instance().GetObjectW();
        ASSERT_NE(nullptr, hge);
        for (int i = 0; i < 3; ++i) {
            auto texture = std::make_shared<MobrixCore::HGETexture>();
            texture->Init(hge->Texture_Create(64, 32));
            ASSERT_TRUE(ResourceManager::Instance().AddResource("threads/mesh" + std::to_string(i) + ".png", texture));
        }
    }
    void TearDown() override
    {
        EngineCore::RenderSystem::Instance().SetWaitingStatus(false);
        ResourceManager::Instance().Clear();
        EngineCore::ResourceFactory::Instance().UnregisterResourceCreator(Resource::RT_DISTORTION_MESH);
        for (const char* state : {"system", "entering"})
            EngineCore::RenderSystem::Instance().RemoveGameState(state);
    }

    // An interpreter of the state, with the script classes and `m` bound to the mesh.
    static bool Open(GameLuaScriptImpl::LuaScriptEngine& engine)
    {
        if (!engine.Open())
            return false;
        GameLuaScriptImpl::RegisterGameStateScriptClasses(engine.GetState());
        return engine.RunString("m = DistortionMesh() m:SetName('water') round = 0", 0);
    }

    // Runs one round of the side's script: the failure's text, or empty.
    static std::string RunRound(LoadingFrameSides::Engine& engine, int round, int side)
    {
        return LoadingFrameSides::RunScript(engine, "round = " + std::to_string(round) + " " + Round(round, side));
    }
};

TEST_F(DistortionMeshThreadsTest, LoadingFramesDrawTheMeshBothSidesChange)
{
    EngineCore::GameStateScope system("system");
    GameLuaScriptImpl::LuaScriptEngine loadingScreen;
    ASSERT_TRUE(Open(loadingScreen));
    ASSERT_EQ("", RunRound(loadingScreen, 0, 0));

    const LoadingFrameSides::Failures failures =
        LoadingFrameSides::RunBothSides(loadingScreen, kRounds, Open, RunRound);
    loadingScreen.Close();
    EXPECT_EQ("", failures.loader);
    EXPECT_EQ("", failures.loadingScreen);

    std::shared_ptr<Resource> resource;
    ASSERT_TRUE(ResourceManager::Instance().GetResource("water", Resource::RT_DISTORTION_MESH, resource));
    const auto* mesh = dynamic_cast<const MobrixCore::HGEDistortionMesh*>(resource.get());
    ASSERT_NE(nullptr, mesh);
    // The grid drawn is the size the checks go by.
    ASSERT_NE(nullptr, mesh->GetData());
    EXPECT_EQ(mesh->GetNumColumns(), mesh->GetData()->GetColumns());
    EXPECT_EQ(mesh->GetNumRows(), mesh->GetData()->GetRows());
}

// During a load a change of the grid or the texture waits while the loading frame draws
// (the frame holds the render lock, as the access held here does), whichever thread asks.
TEST_F(DistortionMeshThreadsTest, GridAndTextureChangesWaitForTheLoadingFrame)
{
    EngineCore::GameStateScope system("system");
    std::shared_ptr<Resource> resource;
    std::shared_ptr<Resource> texture;
    ASSERT_TRUE(ResourceManager::Instance().GetResource("water", Resource::RT_DISTORTION_MESH, resource));
    ASSERT_TRUE(ResourceManager::Instance().GetResource("threads/mesh0.png", Resource::RT_TEXTURE, texture));
    auto& mesh = dynamic_cast<MobrixCore::HGEDistortionMesh&>(*resource);
    const struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"SetupMesh", [&] { mesh.SetupMesh(4, 3); }},
        {"SetTexture", [&] { mesh.SetTexture(texture); }},
        {"SetTextureRect", [&] { mesh.SetTextureRect(0, 0, 64, 32); }},
        {"SetTextureAspects", [&] { mesh.SetTextureAspects(2, 1); }},
        {"SetDisplacement", [&] { mesh.SetDisplacement(1, 1, 3, 4, 0); }},
        {"SetBlendMode", [&] { mesh.SetBlendMode(3); }},
    };
    EngineCore::RenderSystem::Instance().SetWaitingStatus(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadingFrameSides::ExpectWaitsForTheLoadingFrame(c.change);
    }
}

}  // namespace
