#include "engine/Renderer/ParticleSystem.h"

#include "engine/Renderer/ParticleSystemManager.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Renderer/Sprite.h"

namespace EngineCore {

ParticleSystem::ParticleSystem()
{
    SetType(RT_PARTICLE_SYSTEM);
    ParticleSystemManager::Instance().RegisterParticleSystem(this);
}

ParticleSystem::~ParticleSystem()
{
    if (ParticleSystemManager::IsAlive()) {
        ParticleSystemManager::Instance().UnregisterParticleSystem(this);
    }
}

bool ParticleSystem::IsValid() const
{
    return static_cast<bool>(_sprite);
}

void ParticleSystem::Show()
{
    _visible = true;
}

void ParticleSystem::Hide()
{
    _visible = false;
}

void ParticleSystem::Render() {}

void ParticleSystem::Update(float)
{
    if (_linkedSprite != nullptr) {
        MoveTo(_linkedSprite->GetPositionX(), _linkedSprite->GetPositionY());
    }
}

void ParticleSystem::MoveTo(float x, float y)
{
    _positionX = x;
    _positionY = y;
}

void ParticleSystem::SetSprite(const std::shared_ptr<Resource>& sprite)
{
    std::shared_ptr<Resource> previous;  // let go of after the guard
    const RenderSystem::SpriteAccess access;
    previous.swap(_sprite);
    _sprite = sprite;
}

std::shared_ptr<Resource> ParticleSystem::CopySprite() const
{
    const RenderSystem::SpriteAccess access;
    return _sprite;
}

void ParticleSystem::SetEmission(int) {}

void ParticleSystem::BreakLink()
{
    std::shared_ptr<Resource> previous;  // let go of after the guard
    const RenderSystem::SpriteAccess access;
    _linkedSprite = nullptr;
    previous.swap(_linkedSpriteShare);
}

void ParticleSystem::LinkToSprite(const std::shared_ptr<Resource>& sprite)
{
    std::shared_ptr<Resource> previous;  // let go of after the guard
    // The sprite may be one the loading frame draws and the other side sets.
    const RenderSystem::SpriteAccess access;
    previous.swap(_linkedSpriteShare);
    // Only a sprite has a position to follow; anything else unlinks.
    _linkedSprite = dynamic_cast<Sprite*>(sprite.get());
    if (_linkedSprite == nullptr) {
        return;
    }
    _linkedSpriteShare = sprite;
    MoveTo(_linkedSprite->GetPositionX(), _linkedSprite->GetPositionY());
}

}  // namespace EngineCore
