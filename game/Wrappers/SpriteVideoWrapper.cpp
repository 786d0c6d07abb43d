/*
 * Script class "SpriteVideo", for a sprite that plays a video file. SetName gets or makes the
 * RT_VIDEO_SPRITE resource of that name, holds it in _sprite and hides it. Every other method
 * reaches the sprite through AttachedSprite, which fails until then. The position, priority,
 * rotation, scale and flip setters use the shared bodies in SpriteScriptMethods, while the getters
 * and the playback calls hold SpriteAccess themselves. SetVideoFile is the one change that is made
 * without taking the access here.
 */
#include "game/Wrappers/SpriteVideoWrapper.h"

#include <string>

#include <lua.hpp>

#include "engine/Renderer/RenderSystem.h"
#include "engine/Renderer/Sprite.h"
#include "engine/Resources/Resource.h"
#include "engine/Resources/ResourceManager.h"
#include "engine/System/EngineError.h"
#include "game/Wrappers/ScriptArguments.h"
#include "game/Wrappers/SpriteScriptMethods.h"

namespace GameCore {

namespace {

const char* const kSource = "Wrappers\\SpriteVideoWrapper.cpp";

// The sprite is shared by name, and the loading frame draws it: every read or change
// holds this (see RenderSystem::SpriteAccess). Opening a video file holds it only to
// swap the opened video in, inside the sprite.
using SpriteAccess = EngineCore::RenderSystem::SpriteAccess;

}  // namespace

const char SpriteVideoWrapper::className[] = "SpriteVideo";

// The order of the rows is part of the script interface.
const GameLuaScriptImpl::LuaHelper<SpriteVideoWrapper>::RegType SpriteVideoWrapper::methods[] = {
    {"GetName", &SpriteVideoWrapper::GetName},
    {"SetName", &SpriteVideoWrapper::SetName},
    {"SetVideoFile", &SpriteVideoWrapper::SetVideoFile},
    {"Show", &SpriteVideoWrapper::Show},
    {"Hide", &SpriteVideoWrapper::Hide},
    {"SetPosition", &SpriteVideoWrapper::SetPosition},
    {"IsVisible", &SpriteVideoWrapper::IsVisible},
    {"GetVerticalScale", &SpriteVideoWrapper::GetVerticalScale},
    {"GetHorizontalScale", &SpriteVideoWrapper::GetHorizontalScale},
    {"SetPriority", &SpriteVideoWrapper::SetPriority},
    {"SetRotation", &SpriteVideoWrapper::SetRotation},
    {"SetVerticalScale", &SpriteVideoWrapper::SetVerticalScale},
    {"SetHorizontalScale", &SpriteVideoWrapper::SetHorizontalScale},
    {"GetRotation", &SpriteVideoWrapper::GetRotation},
    {"GetPriority", &SpriteVideoWrapper::GetPriority},
    {"GetPosition", &SpriteVideoWrapper::GetPosition},
    {"SetFlipVertical", &SpriteVideoWrapper::SetFlipVertical},
    {"SetFlipHorizontal", &SpriteVideoWrapper::SetFlipHorizontal},
    {"IsFlipVertical", &SpriteVideoWrapper::IsFlipVertical},
    {"IsFlipHorizontal", &SpriteVideoWrapper::IsFlipHorizontal},
    {"Pause", &SpriteVideoWrapper::Pause},
    {"Play", &SpriteVideoWrapper::Play},
    {"Reset", &SpriteVideoWrapper::Reset},
    {"GetPause", &SpriteVideoWrapper::GetPause},
    {"SetLoop", &SpriteVideoWrapper::SetLoop},
    {"GetLoop", &SpriteVideoWrapper::GetLoop},
    {"SetFullScreenMode", &SpriteVideoWrapper::SetFullScreenMode},
    {nullptr, nullptr},
};

// A new wrapper holds no sprite, so each method but SetName fails until SetName succeeds.
SpriteVideoWrapper::SpriteVideoWrapper(lua_State*) {}

SpriteVideoWrapper::~SpriteVideoWrapper() = default;

// Every method but SetName starts here, so a wrapper without a sprite gives the same message from
// all of them.
EngineCore::Sprite& SpriteVideoWrapper::AttachedSprite() const
{
    return _sprite.Require(kSource, __LINE__, "Sprite not initialized. First call - SetName().");
}

int SpriteVideoWrapper::GetName(lua_State* L)
{
    // lua_pushstring copies the name, so the pushed value does not depend on the sprite
    // afterwards.
    lua_pushstring(L, AttachedSprite().GetName());
    return 1;
}

int SpriteVideoWrapper::SetName(lua_State* L)
{
    // Read before anything is let go, so a bad argument leaves the current sprite attached.
    const std::string name = CheckString(L, 1);
    // The sprite let go of may live on in the manager or another wrapper.
    _sprite.Reset();

    std::shared_ptr<EngineCore::Resource> resource;
    // The old sprite has already been let go, so a failure here leaves the wrapper with none, and
    // later calls fail in AttachedSprite.
    if (!EngineCore::ResourceManager::Instance().GetResource(name, EngineCore::Resource::RT_VIDEO_SPRITE,
                                                             resource))
        EngineCore::ThrowEngineErrorF(kSource, __LINE__, "Resource (%s) creating error.", name.c_str());
    // A name already taken by a resource that is not a sprite is never used as one.
    _sprite.Hold(resource);
    if (!_sprite)
        EngineCore::ThrowEngineErrorF(kSource, __LINE__, "Resource (%s) creating error.", name.c_str());
    // Each newly attached sprite starts hidden until a script calls Show. The access is held
    // because the sprite is shared by name.
    const SpriteAccess access;
    _sprite->SetVisible(false);
    return 0;
}

int SpriteVideoWrapper::SetVideoFile(lua_State* L)
{
    EngineCore::Sprite& sprite = AttachedSprite();
    // The path is read after the sprite is checked, so a missing sprite is reported first.
    const std::string path = CheckString(L, 1);
    // Takes the guard itself, only around the swap: the file opens without it.
    sprite.SetVideoFile(path.c_str());
    return 0;
}

int SpriteVideoWrapper::Show(lua_State* L)
{
    return ShowSprite(L, AttachedSprite());
}

int SpriteVideoWrapper::Hide(lua_State* L)
{
    return HideSprite(L, AttachedSprite());
}

int SpriteVideoWrapper::SetPosition(lua_State* L)
{
    return SetSpritePosition(L, AttachedSprite());
}

int SpriteVideoWrapper::IsVisible(lua_State* L)
{
    // The access is taken before the sprite is resolved, and it covers the push as well as the
    // read.
    const SpriteAccess access;
    PushTruth(L, AttachedSprite().IsVisible());
    return 1;
}

int SpriteVideoWrapper::GetVerticalScale(lua_State* L)
{
    const SpriteAccess access;
    PushFloat(L, AttachedSprite().GetVerticalScale());
    return 1;
}

int SpriteVideoWrapper::GetHorizontalScale(lua_State* L)
{
    const SpriteAccess access;
    PushFloat(L, AttachedSprite().GetHorizontalScale());
    return 1;
}

int SpriteVideoWrapper::SetPriority(lua_State* L)
{
    return SetSpritePriority(L, AttachedSprite());
}

int SpriteVideoWrapper::SetRotation(lua_State* L)
{
    return SetSpriteRotation(L, AttachedSprite());
}

int SpriteVideoWrapper::SetVerticalScale(lua_State* L)
{
    return SetSpriteVerticalScale(L, AttachedSprite());
}

int SpriteVideoWrapper::SetHorizontalScale(lua_State* L)
{
    return SetSpriteHorizontalScale(L, AttachedSprite());
}

int SpriteVideoWrapper::GetRotation(lua_State* L)
{
    const SpriteAccess access;
    // Stored in radians and pushed in degrees, so a sprite turned by SetRotation(45) reports about
    // 45.
    PushFloat(L, RadiansToDegrees(AttachedSprite().GetRotation()));
    return 1;
}

int SpriteVideoWrapper::GetPriority(lua_State* L)
{
    const SpriteAccess access;
    PushFloat(L, AttachedSprite().GetPriority());
    return 1;
}

int SpriteVideoWrapper::GetPosition(lua_State* L)
{
    return PushSpritePosition(L, AttachedSprite());
}

int SpriteVideoWrapper::SetFlipVertical(lua_State* L)
{
    return SetSpriteFlipVertical(L, AttachedSprite());
}

int SpriteVideoWrapper::SetFlipHorizontal(lua_State* L)
{
    return SetSpriteFlipHorizontal(L, AttachedSprite());
}

int SpriteVideoWrapper::IsFlipVertical(lua_State* L)
{
    const SpriteAccess access;
    PushTruth(L, AttachedSprite().IsFlipVertical());
    return 1;
}

int SpriteVideoWrapper::IsFlipHorizontal(lua_State* L)
{
    const SpriteAccess access;
    PushTruth(L, AttachedSprite().IsFlipHorizontal());
    return 1;
}

int SpriteVideoWrapper::Pause(lua_State*)
{
    // The sprite is resolved before the access is taken, so a missing sprite fails without the
    // access held. Play and Reset follow the same order.
    EngineCore::Sprite& sprite = AttachedSprite();
    const SpriteAccess access;
    sprite.VideoPause();
    return 0;
}

int SpriteVideoWrapper::Play(lua_State*)
{
    EngineCore::Sprite& sprite = AttachedSprite();
    const SpriteAccess access;
    sprite.VideoPlay();
    return 0;
}

int SpriteVideoWrapper::Reset(lua_State*)
{
    EngineCore::Sprite& sprite = AttachedSprite();
    const SpriteAccess access;
    sprite.VideoReset();
    return 0;
}

int SpriteVideoWrapper::GetPause(lua_State* L)
{
    const SpriteAccess access;
    PushTruth(L, AttachedSprite().IsVideoPause());
    return 1;
}

int SpriteVideoWrapper::SetLoop(lua_State* L)
{
    EngineCore::Sprite& sprite = AttachedSprite();
    // The flag is read before the access is taken, so a bad argument throws without the access
    // held.
    const bool loop = CheckFlagExactlyOne(L, 1);
    const SpriteAccess access;
    sprite.SetVideoLoop(loop);
    return 0;
}

int SpriteVideoWrapper::GetLoop(lua_State* L)
{
    const SpriteAccess access;
    PushTruth(L, AttachedSprite().IsVideoLoop());
    return 1;
}

int SpriteVideoWrapper::SetFullScreenMode(lua_State*)
{
    // Takes no argument: the mode has no "off" for scripts.
    EngineCore::Sprite& sprite = AttachedSprite();
    const SpriteAccess access;
    sprite.SetVideoFullScreenMode(true);
    return 0;
}

}  // namespace GameCore
