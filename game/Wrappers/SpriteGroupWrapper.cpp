/*
 * Script class "SpriteGroup". SetName makes a new, empty SpriteGroup and registers it in the
 * resource manager under the given name, keeping the owning pointer in _resource and a raw one in
 * _group. Every other method goes through Group, which throws until SetName has succeeded. Members
 * are added and removed by the names of sprites already in the manager. Setters hand the script
 * value to the group, and getters read it under RenderSystem::SpriteAccess and push it afterwards;
 * rotation is in degrees on the script side and radians on the group.
 */
#include "game/Wrappers/SpriteGroupWrapper.h"

#include <string>

#include <lua.hpp>

#include "engine/Math/D3DXVECTOR4.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Renderer/Sprite.h"
#include "engine/Renderer/SpriteGroup.h"
#include "engine/Resources/Resource.h"
#include "engine/Resources/ResourceManager.h"
#include "engine/System/EngineError.h"
#include "game/Wrappers/ScriptArguments.h"
#include "game/Wrappers/SpriteScriptMethods.h"

namespace GameCore {

namespace {

const char* const kSource = "Wrappers\\SpriteGroupWrapper.cpp";

// One of the group's own values. The group's changes write them under
// RenderSystem::SpriteAccess (a group is shared by name with the other side of a
// load), so they are read under it too, and pushed after it.
float Read(const EngineCore::SpriteGroup& group, float (EngineCore::Sprite::*get)() const)
{
    const EngineCore::RenderSystem::SpriteAccess access;
    // The getter is a Sprite member applied to a SpriteGroup, which compiles because SpriteGroup
    // derives from Sprite.
    return (group.*get)();
}

}  // namespace

const char SpriteGroupWrapper::className[] = "SpriteGroup";

// The order of the rows is part of the script interface.
const GameLuaScriptImpl::LuaHelper<SpriteGroupWrapper>::RegType SpriteGroupWrapper::methods[] = {
    {"GetName", &SpriteGroupWrapper::GetName},
    {"SetName", &SpriteGroupWrapper::SetName},
    {"AddSprite", &SpriteGroupWrapper::AddSprite},
    {"RemoveSprite", &SpriteGroupWrapper::RemoveSprite},
    {"SetOpacity", &SpriteGroupWrapper::SetOpacity},
    {"SetPosition", &SpriteGroupWrapper::SetPosition},
    {"SetPriority", &SpriteGroupWrapper::SetPriority},
    {"SetRotation", &SpriteGroupWrapper::SetRotation},
    {"SetVerticalScale", &SpriteGroupWrapper::SetVerticalScale},
    {"SetHorizontalScale", &SpriteGroupWrapper::SetHorizontalScale},
    {"GetPosition", &SpriteGroupWrapper::GetPosition},
    {"GetPriority", &SpriteGroupWrapper::GetPriority},
    {"GetRotation", &SpriteGroupWrapper::GetRotation},
    {"GetVerticalScale", &SpriteGroupWrapper::GetVerticalScale},
    {"GetHorizontalScale", &SpriteGroupWrapper::GetHorizontalScale},
    {nullptr, nullptr},
};

// A new wrapper holds no group, so each method but SetName throws until SetName succeeds.
SpriteGroupWrapper::SpriteGroupWrapper(lua_State*) {}

SpriteGroupWrapper::~SpriteGroupWrapper() = default;

EngineCore::SpriteGroup& SpriteGroupWrapper::Group() const
{
    if (!_group)
        EngineCore::ThrowEngineError(kSource, 50, "Sprite group is not initialized. First call - SetName().");
    return *_group;
}

int SpriteGroupWrapper::GetName(lua_State* L)
{
    lua_pushstring(L, Group().GetName());
    return 1;
}

int SpriteGroupWrapper::SetName(lua_State* L)
{
    // Cleared first: if the name is bad or AddResource fails, the wrapper reports having no group
    // instead of keeping the old one. The previous group leaves _resource but may live on in the
    // manager.
    _group = nullptr;
    auto group = std::make_shared<EngineCore::SpriteGroup>();
    _resource = group;
    const std::string name = CheckString(L, 1);
    // A false return throws. In that case _group stays null, while _resource holds the
    // unregistered group.
    if (!EngineCore::ResourceManager::Instance().AddResource(name, _resource))
        EngineCore::ThrowEngineErrorF(kSource, 67, "Resource (%s) creating error.", name.c_str());
    // Set last, and only once the group is registered.
    _group = group.get();
    return 0;
}

std::shared_ptr<EngineCore::Resource> SpriteGroupWrapper::Member(lua_State* L) const
{
    const std::string name = CheckString(L, 1);
    EngineCore::ResourceManager& manager = EngineCore::ResourceManager::Instance();
    // An unknown name gives null, and AddSprite or RemoveSprite then do nothing; for example,
    // AddSprite("missing") changes no member.
    if (!manager.IsExist(name))
        return nullptr;
    std::shared_ptr<EngineCore::Resource> resource;
    // Any kind of sprite may be a member; a name held by something else may not.
    if (!manager.GetResource(name, EngineCore::Resource::RT_SPRITE, resource) ||
        !dynamic_cast<EngineCore::Sprite*>(resource.get()))
        EngineCore::ThrowEngineError(kSource, 81, "Internal error.");
    return resource;
}

// The group refuses itself and any group that holds it.
int SpriteGroupWrapper::AddSprite(lua_State* L)
{
    // The group is checked before the name is read.
    EngineCore::SpriteGroup& group = Group();
    if (const std::shared_ptr<EngineCore::Resource> member = Member(L))
        group.AddSprite(member);
    return 0;
}

int SpriteGroupWrapper::RemoveSprite(lua_State* L)
{
    EngineCore::SpriteGroup& group = Group();
    if (const std::shared_ptr<EngineCore::Resource> member = Member(L))
        group.RemoveSprite(member);
    return 0;
}

int SpriteGroupWrapper::SetOpacity(lua_State* L)
{
    EngineCore::SpriteGroup& group = Group();
    // Only the alpha comes from the script, and RGB is always 1. For example, SetOpacity(0.5)
    // sends (1, 1, 1, 0.5).
    EngineCore::D3DXVECTOR4 colour;
    colour.x = 1.0f;
    colour.y = 1.0f;
    colour.z = 1.0f;
    colour.w = CheckFloat(L, 1);
    group.SetColorFloat(colour);
    return 0;
}

int SpriteGroupWrapper::SetPosition(lua_State* L)
{
    EngineCore::SpriteGroup& group = Group();
    const float x = CheckFloat(L, 1);
    const float y = CheckFloat(L, 2);
    group.SetPosition(x, y);
    return 0;
}

int SpriteGroupWrapper::SetPriority(lua_State* L)
{
    EngineCore::SpriteGroup& group = Group();
    group.SetPriority(CheckFloat(L, 1));
    return 0;
}

int SpriteGroupWrapper::SetRotation(lua_State* L)
{
    EngineCore::SpriteGroup& group = Group();
    // Scripts give degrees, so an argument of 90 reaches the group as about 1.5708 radians.
    group.SetRotation(DegreesToRadians(CheckFloat(L, 1)));
    return 0;
}

int SpriteGroupWrapper::SetVerticalScale(lua_State* L)
{
    EngineCore::SpriteGroup& group = Group();
    group.SetVerticalScale(CheckFloat(L, 1));
    return 0;
}

int SpriteGroupWrapper::SetHorizontalScale(lua_State* L)
{
    EngineCore::SpriteGroup& group = Group();
    group.SetHorizontalScale(CheckFloat(L, 1));
    return 0;
}

int SpriteGroupWrapper::GetPosition(lua_State* L)
{
    return PushSpritePosition(L, Group());
}

int SpriteGroupWrapper::GetPriority(lua_State* L)
{
    PushFloat(L, Read(Group(), &EngineCore::Sprite::GetPriority));
    return 1;
}

int SpriteGroupWrapper::GetRotation(lua_State* L)
{
    // Converted back to degrees after the access ends, so a group turned by SetRotation(90)
    // reports about 90.
    PushFloat(L, RadiansToDegrees(Read(Group(), &EngineCore::Sprite::GetRotation)));
    return 1;
}

int SpriteGroupWrapper::GetVerticalScale(lua_State* L)
{
    PushFloat(L, Read(Group(), &EngineCore::Sprite::GetVerticalScale));
    return 1;
}

int SpriteGroupWrapper::GetHorizontalScale(lua_State* L)
{
    PushFloat(L, Read(Group(), &EngineCore::Sprite::GetHorizontalScale));
    return 1;
}

}  // namespace GameCore
