#include "backend/Base/HGEDistortionMesh.h"

#include "backend/Base/HGESystemObject.h"
#include "backend/Base/ResourceLog.h"
#include "backend/Base/HGETexture.h"
#include "backend/Helpers/hgeDistortionMesh.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/System/EngineError.h"

namespace MobrixCore {

namespace {

const char* const kSource = "Base\\HGEDistortionMesh.cpp";

// The grid and the texture are read by the loading frame's draw while a script of either
// side of a load changes them: every read or change of them holds this.
using SpriteAccess = EngineCore::RenderSystem::SpriteAccess;

int HelperReference(EngineCore::DistortionMesh::ReferencePoint reference)
{
    if (reference == hgeDistortionMesh::kTopLeft || reference == hgeDistortionMesh::kCentre)
        return reference;
    return hgeDistortionMesh::kNode;
}

}  // namespace

HGEDistortionMesh::HGEDistortionMesh() : _texture(nullptr) {}

HGEDistortionMesh::~HGEDistortionMesh()
{
    FreeHelper(true);
}

std::shared_ptr<EngineCore::Resource> HGEDistortionMesh::Create()
{
    return std::shared_ptr<EngineCore::Resource>(new HGEDistortionMesh);
}

void HGEDistortionMesh::RequireValid(int line) const
{
    if (!_helper)
        EngineCore::ThrowEngineError(kSource, line, "Resource is not valid.");
}

void HGEDistortionMesh::RequireNode(int column, int row, int line) const
{
    if (column < 0 || column >= GetNumColumns() || row < 0 || row >= GetNumRows())
        EngineCore::ThrowEngineError(kSource, line, "HGEDistortionMesh cell index is not valid.");
}

void HGEDistortionMesh::Init()
{
    Release();
    HGESystemObject::Instance()->System_Log("Sprite_Create (%s)...ok", RequireName(*this, kSource, 52));
    SetupMesh(2, 2);
}

void HGEDistortionMesh::Release()
{
    FreeHelper(false);
}

void HGEDistortionMesh::FreeHelper(bool inDestructor)
{
    // Grid and texture are freed once the access has ended.
    std::unique_ptr<hgeDistortionMesh> helper;
    std::shared_ptr<EngineCore::Resource> texture;
    {
        const SpriteAccess access;
        if (!_texture && !_helper)
            return;
        texture = GetTexture();
        EngineCore::Sprite::Release();
        helper.swap(_helper);
        _texture = nullptr;
    }
    LogResource("Sprite_Free (%s)...ok", NameForFreeLog(*this, kSource, 75, inDestructor));
}

void HGEDistortionMesh::SetupMesh(int columns, int rows)
{
    if (columns < 2 || rows < 2)
        EngineCore::ThrowEngineError(kSource, 84, "Distortion mesh: minimum 2 rows and 2 columns.");
    // The grid the node checks go by changes only once a grid of that size exists: a grid
    // too large to make leaves both as they were. The new grid is made before the access
    // is taken; the grid it replaces is freed once the access has ended, when no draw can
    // be reading it.
    std::unique_ptr<hgeDistortionMesh> grid(new hgeDistortionMesh(columns, rows));
    {
        const SpriteAccess access;
        std::shared_ptr<EngineCore::Resource> texture;
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
        if (_helper) {
            texture = GetTexture();
            GetTextureRect(x, y, width, height);
        }
        EngineCore::DistortionMesh::SetupMesh(columns, rows);
        _helper.swap(grid);
        _texture = nullptr;
        if (texture) {
            SetTexture(texture);
            SetTextureRect(x, y, width, height);
        }
    }
}

bool HGEDistortionMesh::SetTexture(const std::shared_ptr<EngineCore::Resource>& texture)
{
    // A refused resource must not displace the texture still drawn: the base owns it.
    // Before Init there is no grid to give a texture to.
    auto* hgeTexture = dynamic_cast<HGETexture*>(texture.get());
    if (!hgeTexture)
        return false;
    // The texture drawn until now is let go of after the access ends (locals end in
    // the reverse order of their declarations).
    std::shared_ptr<EngineCore::Resource> shown;
    const SpriteAccess access;
    if (!_helper)
        return false;
    shown = GetTexture();
    if (!EngineCore::Sprite::SetTexture(texture))
        return false;
    _texture = hgeTexture;
    _helper->SetTexture(_texture->GetHandle());
    return true;
}

void HGEDistortionMesh::SetTextureRect(float x, float y, float width, float height)
{
    const SpriteAccess access;
    EngineCore::DistortionMesh::SetTextureRect(x, y, width, height);
    RequireValid(119);
    _helper->SetTextureRect(x, y, width, height);
}

void HGEDistortionMesh::SetBlendMode(BlendMode mode)
{
    const SpriteAccess access;
    RequireValid(126);
    EngineCore::DistortionMesh::SetBlendMode(mode);
    _helper->SetBlendMode(static_cast<int>(mode));
}

uint32_t HGEDistortionMesh::GetColor(int column, int row) const
{
    const SpriteAccess access;
    RequireNode(column, row, 133);
    return 0xFFFFFFFFu;
}

void HGEDistortionMesh::SetColor(int column, int row, uint32_t)
{
    const SpriteAccess access;
    RequireNode(column, row, 139);
}

void HGEDistortionMesh::SetTextureAspects(float horizontal, float vertical)
{
    const SpriteAccess access;
    RequireValid(144);
    _helper->SetTextureAspects(horizontal, vertical);
}

void HGEDistortionMesh::SetDisplacement(int column, int row, float dx, float dy, ReferencePoint reference)
{
    const SpriteAccess access;
    RequireValid(150);
    RequireNode(column, row, 151);
    _helper->SetDisplacement(column, row, dx, dy, HelperReference(reference));
}

void HGEDistortionMesh::GetDisplacement(int column, int row, ReferencePoint reference, float& dx, float& dy)
{
    const SpriteAccess access;
    RequireValid(157);
    RequireNode(column, row, 158);
    _helper->GetDisplacement(column, row, HelperReference(reference), dx, dy);
}

void HGEDistortionMesh::Render()
{
    RequireValid(164);
    if (IsVisible())
        _helper->Render(GetPositionX(), GetPositionY());
}

}  // namespace MobrixCore
