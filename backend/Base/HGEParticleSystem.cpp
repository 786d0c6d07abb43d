/*
 * Particle system resource drawn through an hgeParticleSystem helper. The helper is built only by
 * SetSprite, from the description file that has the resource's name, and is swapped in under the
 * sprite access guard. Show, Hide and MoveTo forward to the helper when one exists. Update and
 * Render act only while the system is visible. An emission set before any helper exists is held
 * and applied to the next one built.
 */
#include "backend/Base/HGEParticleSystem.h"

#include <string>

#include "backend/Base/HGESprite.h"
#include "backend/Base/HGESystemObject.h"
#include "backend/Base/ResourceLog.h"
#include "backend/Helpers/hgeParticleSystem.h"
#include "engine/FileSystem/FileInfo.h"
#include "engine/FileSystem/FileSystem.h"
#include "engine/FileSystem/MountedPlaces.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/System/EngineError.h"

namespace MobrixCore {

namespace {

const char* const kSource = "Base\\HGEParticleSystem.cpp";

}  // namespace

HGEParticleSystem::HGEParticleSystem() = default;

HGEParticleSystem::~HGEParticleSystem()
{
    delete _helper;
    _helper = nullptr;
}

std::shared_ptr<EngineCore::Resource> HGEParticleSystem::Create()
{
    return std::shared_ptr<EngineCore::Resource>(new HGEParticleSystem);
}

void HGEParticleSystem::Init()
{
    // The description is read only at SetSprite, which fails for a file found nowhere:
    // such a name is reported now, when the system is made under it, with the places
    // looked in, as a missing file of any other kind is.
    const std::string name = GetName();
    EngineCore::FileInfo info;
    if (!name.empty() && !EngineCore::FileSystem::Instance().GetFileInfo(name, info))
        EngineCore::LogWhereLookedFor(name);
}

void HGEParticleSystem::Release()
{
    delete _helper;
    _helper = nullptr;
}

void HGEParticleSystem::Show()
{
    EngineCore::ParticleSystem::Show();
    if (_helper)
        _helper->FireAt(GetPositionX(), GetPositionY());
}

void HGEParticleSystem::Hide()
{
    EngineCore::ParticleSystem::Hide();
    if (_helper)
        _helper->Stop(true);
}

void HGEParticleSystem::MoveTo(float x, float y)
{
    // An unchanged position returns early, so the helper is not moved.
    if (x == GetPositionX() && y == GetPositionY())
        return;
    EngineCore::ParticleSystem::MoveTo(x, y);
    if (_helper)
        _helper->MoveTo(x, y, false);
}

void HGEParticleSystem::SetEmission(int emission)
{
    if (_helper) {
        _helper->info.emission = emission;
        // With a helper the value goes straight to it and any held value is dropped; otherwise it
        // waits for the next SetSprite.
        _pendingEmission = false;
    } else {
        _emission = emission;
        _pendingEmission = true;
    }
}

void HGEParticleSystem::Update(float dt)
{
    if (!IsVisible())
        return;
    EngineCore::ParticleSystem::Update(dt);
    if (_helper)
        _helper->Update(dt);
}

void HGEParticleSystem::Render()
{
    if (!IsVisible() || !_helper)
        return;
    auto* sprite = dynamic_cast<HGESprite*>(GetSprite().get());
    // Draws only when the sprite is an HGESprite with a quad; otherwise nothing is drawn.
    if (hgeSprite* quad = sprite ? sprite->GetData() : nullptr)
        _helper->Render(*quad);
}

void HGEParticleSystem::SetSprite(const std::shared_ptr<EngineCore::Resource>& sprite)
{
    EngineCore::ParticleSystem::SetSprite(sprite);
    // A null sprite keeps the current helper untouched.
    if (!sprite)
        return;

    const std::string name = GetName();
    if (name.empty())
        EngineCore::ThrowEngineError(kSource, 106, "Resource must have name.");
    LogResource("ParticleSystemInfo_Load (%s)...", name.c_str());

    std::shared_ptr<EngineCore::CachedFile> file;
    if (!EngineCore::FileSystem::Instance().GetFile(name, file) || !file)
        EngineCore::ThrowEngineErrorF(kSource, 111, "File (%s) loading error.", name.c_str());
    hgeParticleSystemInfo info;
    const int size = file->GetSize();
    // A negative size or an unreadable description throws before any helper changes.
    if (size < 0 || !ReadParticleSystemInfo(file->GetData(), static_cast<size_t>(size), info))
        EngineCore::ThrowEngineErrorF(kSource, 115, "Incorrect file (%s) size.", name.c_str());
    file.reset();

    // The helper is built outside the guard, so the guard covers only the swap and setup.
    hgeParticleSystem* const made = new hgeParticleSystem(info);
    hgeParticleSystem* replaced = nullptr;
    {
        // Under the guard the script calls hold: the stored system may be driven from both
        // sides of a load.
        const EngineCore::RenderSystem::SpriteAccess access;
        replaced = _helper;
        _helper = made;
        if (_pendingEmission) {
            _helper->info.emission = _emission;
            _pendingEmission = false;
        }
        // Emits from the position already given, not from the origin.
        _helper->FireAt(GetPositionX(), GetPositionY());
    }
    // The old helper is deleted after the guard has ended; on a first load it is null and the
    // delete does nothing.
    delete replaced;
    LogResource("ParticleSystemInfo_Load (%s)...ok", name.c_str());
}

std::shared_ptr<EngineCore::Resource> HGEParticleSystem::Clone() const
{
    std::shared_ptr<HGEParticleSystem> clone(new HGEParticleSystem);
    clone->SetName(GetName());
    clone->SetType(GetType());
    // Name and type are set first because SetSprite reads the description by name; the copied
    // sprite builds the clone's own helper.
    clone->SetSprite(CopySprite());
    return clone;
}

}  // namespace MobrixCore
