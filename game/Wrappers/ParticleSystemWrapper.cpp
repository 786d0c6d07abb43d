/*
 * Binds the script class "ParticleSystem" to one particle system held in the resource manager.
 * Load fills two fields together: a shared pointer that keeps the resource alive, and a raw
 * pointer to the same object seen as a ParticleSystem. Every other method reaches the system
 * through Loaded, which throws until a Load has succeeded. Show, Hide, MoveTo and SetEmission read
 * their Lua arguments first and hold RenderSystem::SpriteAccess only around the engine call.
 * SetSprite and LinkToSprite take a sprite by name through ExistingSprite, which never creates
 * one.
 */
#include "game/Wrappers/ParticleSystemWrapper.h"

#include <string>

#include <lua.hpp>

#include "engine/Renderer/ParticleSystem.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Renderer/Sprite.h"
#include "engine/Resources/Resource.h"
#include "engine/Resources/ResourceManager.h"
#include "engine/System/EngineError.h"
#include "game/Wrappers/ScriptArguments.h"

namespace GameCore {

namespace {

const char* const kSource = "Wrappers\\ParticleSystemWrapper.cpp";

using SpriteAccess = EngineCore::RenderSystem::SpriteAccess;

}  // namespace

const char ParticleSystemWrapper::className[] = "ParticleSystem";

// The order of the rows is part of the script interface.
const GameLuaScriptImpl::LuaHelper<ParticleSystemWrapper>::RegType ParticleSystemWrapper::methods[] = {
    {"Load", &ParticleSystemWrapper::Load},
    {"Show", &ParticleSystemWrapper::Show},
    {"Hide", &ParticleSystemWrapper::Hide},
    {"MoveTo", &ParticleSystemWrapper::MoveTo},
    {"SetSprite", &ParticleSystemWrapper::SetSprite},
    {"SetEmission", &ParticleSystemWrapper::SetEmission},
    {"BreakLink", &ParticleSystemWrapper::BreakLink},
    {"LinkToSprite", &ParticleSystemWrapper::LinkToSprite},
    {nullptr, nullptr},
};

// The state is unused. A new wrapper holds nothing, so each method but Load throws until a Load
// succeeds.
ParticleSystemWrapper::ParticleSystemWrapper(lua_State*) {}

ParticleSystemWrapper::~ParticleSystemWrapper() = default;

EngineCore::ParticleSystem& ParticleSystemWrapper::Loaded() const
{
    if (!_particleSystem)
        EngineCore::ThrowEngineError(kSource, 45, "Particle system is not loaded. First call - Load().");
    return *_particleSystem;
}

int ParticleSystemWrapper::Load(lua_State* L)
{
    const std::string name = CheckString(L, 1);
    EngineCore::ResourceManager& manager = EngineCore::ResourceManager::Instance();
    std::shared_ptr<EngineCore::Resource> resource;
    // A name already stored gets a clone, while a new name is fetched from the manager and driven
    // directly. For example, when "fire" is loaded twice, the first call takes the else-if branch
    // and the second clones what the first one got.
    if (manager.IsExist(name)) {
        // The stored system stays with the first object that loaded it; this one gets a clone.
        std::shared_ptr<EngineCore::Resource> stored;
        // A failed lookup and a stored resource of another kind both leave original null, and both
        // end in the throw below.
        auto* original = manager.GetResource(name, EngineCore::Resource::RT_PARTICLE_SYSTEM, stored)
                             ? dynamic_cast<EngineCore::ParticleSystem*>(stored.get())
                             : nullptr;
        if (!original)
            EngineCore::ThrowEngineErrorF(kSource, 60, "Resource (%s) creating error.", name.c_str());
        resource = original->Clone();
    } else if (!manager.GetResource(name, EngineCore::Resource::RT_PARTICLE_SYSTEM, resource)) {
        EngineCore::ThrowEngineErrorF(kSource, 64, "Resource (%s) creating error.", name.c_str());
    }
    // This check covers both branches: a clone or a fetched resource that is not a ParticleSystem
    // is refused.
    auto* system = dynamic_cast<EngineCore::ParticleSystem*>(resource.get());
    if (!system)
        EngineCore::ThrowEngineErrorF(kSource, 68, "Resource (%s) creating error.", name.c_str());
    // These fields are set only after every check passes, so a Load that throws leaves any system
    // loaded earlier in place. A new Load drops the previous resource pointer, and with it any
    // clone that nothing else holds.
    _particleSystemResource = resource;
    _particleSystem = system;
    return 0;
}

int ParticleSystemWrapper::Show(lua_State*)
{
    EngineCore::ParticleSystem& system = Loaded();
    const SpriteAccess access;
    system.Show();
    return 0;
}

int ParticleSystemWrapper::Hide(lua_State*)
{
    EngineCore::ParticleSystem& system = Loaded();
    const SpriteAccess access;
    system.Hide();
    return 0;
}

int ParticleSystemWrapper::MoveTo(lua_State* L)
{
    EngineCore::ParticleSystem& system = Loaded();
    // Both coordinates are read before the access is taken, so a bad argument throws without the
    // access held.
    const float x = CheckFloat(L, 1);
    const float y = CheckFloat(L, 2);
    const SpriteAccess access;
    system.MoveTo(x, y);
    return 0;
}

std::shared_ptr<EngineCore::Resource> ParticleSystemWrapper::ExistingSprite(lua_State* L) const
{
    const std::string name = CheckString(L, 1);
    EngineCore::ResourceManager& manager = EngineCore::ResourceManager::Instance();
    // Unlike Load, an unknown name is an error here, and no sprite is created for it.
    if (!manager.IsExist(name))
        EngineCore::ThrowEngineErrorF(kSource, 101, "Error using exist resource name (%s).", name.c_str());
    std::shared_ptr<EngineCore::Resource> sprite;
    // A name held by a resource of another kind is no sprite to draw with or follow.
    if (!manager.GetResource(name, EngineCore::Resource::RT_SPRITE, sprite) ||
        !dynamic_cast<EngineCore::Sprite*>(sprite.get()))
        EngineCore::ThrowEngineErrorF(kSource, 106, "Resource (%s) not found.", name.c_str());
    return sprite;
}

int ParticleSystemWrapper::SetSprite(lua_State* L)
{
    EngineCore::ParticleSystem& system = Loaded();
    // Loaded runs first, so an unloaded wrapper reports that before the name is looked at.
    system.SetSprite(ExistingSprite(L));
    return 0;
}

int ParticleSystemWrapper::SetEmission(lua_State* L)
{
    EngineCore::ParticleSystem& system = Loaded();
    // The value is passed on as read; no range is checked here.
    const int emission = CheckInt32(L, 1);
    const SpriteAccess access;
    system.SetEmission(emission);
    return 0;
}

int ParticleSystemWrapper::BreakLink(lua_State*)
{
    Loaded().BreakLink();
    return 0;
}

int ParticleSystemWrapper::LinkToSprite(lua_State* L)
{
    EngineCore::ParticleSystem& system = Loaded();
    system.LinkToSprite(ExistingSprite(L));
    return 0;
}

}  // namespace GameCore
