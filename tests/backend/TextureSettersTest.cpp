// The script methods that take a texture by name ("Sprite", "DistortionMesh" and "Font"
// SetTexture), through the real interpreter over the back-end's own textures: each passes
// on the texture loader's errors unchanged, as the script API reference lists them.
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/Base/HGEDistortionMesh.h"
#include "backend/Base/HGEFont.h"
#include "backend/Base/HGESprite.h"
#include "backend/Base/HGETexture.h"
#include "engine/FileSystem/FileSystem.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Resources/ResourceFactory.h"
#include "engine/Resources/ResourceManager.h"
#include "tests/support/ScriptClassFixture.h"
#include "tests/support/TempFolder.h"

using EngineCore::Resource;
using testing::EndsWith;

namespace {

const char kState[] = "texture setter tests";

template <typename T>
std::shared_ptr<Resource> Make()
{
    return std::make_shared<T>();
}

const int kTypes[] = {Resource::RT_SPRITE, Resource::RT_TEXTURE, Resource::RT_DISTORTION_MESH, Resource::RT_FONT};

class TextureSetters : public TestSupport::ScriptClassFixture<> {
protected:
    static void SetUpTestSuite()
    {
        folder = new TestSupport::TempFolder;
        folder->WriteFile("setters/broken.png", std::string("not a picture"));
        folder->WriteFile("setters/empty.png", std::string());
        // A character-set file with no glyphs.
        folder->WriteFile("setters/plain.fnt", std::string("kT.charset.bin", 15));
        EngineCore::FileSystem::Instance().AddDirectory(folder->Path());
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    void SetUp() override
    {
        EngineCore::RenderSystem::Instance().SetCurrentGameState(kState);
        EngineCore::ResourceFactory& factory = EngineCore::ResourceFactory::Instance();
        factory.RegisterResourceCreator(Resource::RT_SPRITE, Make<MobrixCore::HGESprite>);
        factory.RegisterResourceCreator(Resource::RT_TEXTURE, Make<MobrixCore::HGETexture>);
        factory.RegisterResourceCreator(Resource::RT_DISTORTION_MESH, Make<MobrixCore::HGEDistortionMesh>);
        factory.RegisterResourceCreator(Resource::RT_FONT, Make<MobrixCore::HGEFont>);
        ASSERT_NO_FATAL_FAILURE(OpenScripts());
    }
    void TearDown() override
    {
        engine.Close();
        EngineCore::ResourceManager::Instance().Clear();
        for (int type : kTypes)
            EngineCore::ResourceFactory::Instance().UnregisterResourceCreator(type);
        EngineCore::RenderSystem::Instance().RemoveGameState(kState);
    }

    static TestSupport::TempFolder* folder;
};

TestSupport::TempFolder* TextureSetters::folder = nullptr;

TEST_F(TextureSetters, PassOnTheTextureLoadersErrors)
{
    Run("s = Sprite() s:SetName('shown') m = DistortionMesh() m:SetName('mesh') f = Font() "
        "f:SetName('setters/plain.fnt')");
    const struct {
        const char* name;
        const char* error;
    } files[] = {
        {"setters/none.png", "Error: Resource (setters/none.png) loading error."},
        {"setters/broken.png", "Error: Resource (setters/broken.png) initialize error."},
        {"setters/empty.png", "Error: Resource (setters/empty.png) initialize error."},
        {"", "Error: Resource must have name."},
    };
    for (const char* object : {"s", "m", "f"}) {
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(object) + ":SetTexture('" + file.name + "')");
            EXPECT_THAT(FailureOf(std::string(object) + ":SetTexture('" + file.name + "')"), EndsWith(file.error));
            EXPECT_FALSE(EngineCore::ResourceManager::Instance().IsExist(file.name));
        }
    }

    // A name held by a resource of another kind is no texture: the sprite and the font
    // refuse it; the mesh keeps the name and draws nothing.
    EXPECT_THAT(FailureOf("s:SetTexture('mesh')"), EndsWith("Error: Resource (mesh) not found."));
    EXPECT_THAT(FailureOf("f:SetTexture('mesh')"), EndsWith("Error: Resource (mesh) not found."));
    Run("m:SetTexture('shown') name = m:GetTexture()");
    EXPECT_EQ("shown", String("name"));

    // An object with nothing attached fails before the name is looked at.
    EXPECT_THAT(FailureOf("Sprite():SetTexture('setters/none.png')"),
                EndsWith("Error: Sprite not initialized. First call - SetName()."));
    EXPECT_THAT(FailureOf("DistortionMesh():SetTexture('setters/none.png')"),
                EndsWith("Error: DistortionMesh not initialized. First call - SetName()."));
    EXPECT_THAT(FailureOf("Font():SetTexture('setters/none.png')"),
                EndsWith("Error: Font is not initialized. First call - SetName()."));
}

}  // namespace
