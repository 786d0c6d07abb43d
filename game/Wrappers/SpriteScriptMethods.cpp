/*
 * Shared bodies of the sprite script methods that the sprite wrappers delegate to; each one is
 * given the Lua state and an already resolved sprite. Setters read and check their arguments
 * first, then hold RenderSystem::SpriteAccess only around the sprite call, so a bad argument
 * throws with no access held. Each function returns the count of values it pushed.
 */
#include "game/Wrappers/SpriteScriptMethods.h"

#include <lua.hpp>

#include "engine/Renderer/RenderSystem.h"
#include "engine/Renderer/Sprite.h"
#include "game/Wrappers/ScriptArguments.h"

namespace GameCore {

using SpriteAccess = EngineCore::RenderSystem::SpriteAccess;

int ShowSprite(lua_State*, EngineCore::Sprite& sprite)
{
    const SpriteAccess access;
    // Visibility is written only when it changes, so Show on a visible sprite leaves it untouched.
    if (!sprite.IsVisible())
        sprite.SetVisible(true);
    return 0;
}

int HideSprite(lua_State*, EngineCore::Sprite& sprite)
{
    const SpriteAccess access;
    if (sprite.IsVisible())
        sprite.SetVisible(false);
    return 0;
}

int SetSpritePosition(lua_State* L, EngineCore::Sprite& sprite)
{
    const float x = CheckFloat(L, 1);
    const float y = CheckFloat(L, 2);
    const SpriteAccess access;
    sprite.SetPosition(x, y);
    return 0;
}

int PushSpritePosition(lua_State* L, const EngineCore::Sprite& sprite)
{
    float x = 0.0f;
    float y = 0.0f;
    {
        const SpriteAccess access;
        x = sprite.GetPositionX();
        y = sprite.GetPositionY();
    }
    PushFloat(L, x);
    PushFloat(L, y);
    return 2;
}

int SetSpritePriority(lua_State* L, EngineCore::Sprite& sprite)
{
    const float value = CheckFloat(L, 1);
    const SpriteAccess access;
    sprite.SetPriority(value);
    return 0;
}

int SetSpriteRotation(lua_State* L, EngineCore::Sprite& sprite)
{
    // Converted from degrees before the access is taken; for example, 180 becomes about 3.1416.
    const float value = DegreesToRadians(CheckFloat(L, 1));
    const SpriteAccess access;
    sprite.SetRotation(value);
    return 0;
}

int SetSpriteVerticalScale(lua_State* L, EngineCore::Sprite& sprite)
{
    const float value = CheckFloat(L, 1);
    const SpriteAccess access;
    sprite.SetVerticalScale(value);
    return 0;
}

int SetSpriteHorizontalScale(lua_State* L, EngineCore::Sprite& sprite)
{
    const float value = CheckFloat(L, 1);
    const SpriteAccess access;
    sprite.SetHorizontalScale(value);
    return 0;
}

int SetSpriteFlipVertical(lua_State* L, EngineCore::Sprite& sprite)
{
    const bool value = CheckFlagExactlyOne(L, 1);
    const SpriteAccess access;
    sprite.SetFlipVertical(value);
    return 0;
}

int SetSpriteFlipHorizontal(lua_State* L, EngineCore::Sprite& sprite)
{
    const bool value = CheckFlagExactlyOne(L, 1);
    const SpriteAccess access;
    sprite.SetFlipHorizontal(value);
    return 0;
}

}  // namespace GameCore
