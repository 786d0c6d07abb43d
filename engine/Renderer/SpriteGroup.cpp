/*
 * Turns a sprite into a container that draws nothing and holds its member sprites as shared
 * pointers in a set, passing its own colour alpha, priority and transform on to them. Each
 * overridden setter takes the group's old value out of every member, stores the new value through
 * the base Sprite setter, then puts the new value back into every member, all under one
 * RenderSystem::SpriteAccess guard. ForEachMember walks a snapshot of the set so that members stay
 * alive during a pass. Contains and AddSprite keep the nesting free of cycles. The destructor
 * unregisters the group from SpriteGroupManager while that manager is alive.
 */
#include "engine/Renderer/SpriteGroup.h"

#include <vector>

#include "engine/Renderer/RenderSystem.h"
#include "engine/Renderer/SpriteGroupManager.h"

namespace EngineCore {

namespace {

// The member's value relative to the group's; a group value of 0 has wiped the
// member's own, so the member takes the group's next value as it is.
float Relative(float memberValue, float groupValue)
{
    // Member alpha 0.5 under group alpha 0.25 gives 2.0. A group value of 0 gives 1.0, so the
    // later multiply leaves the member at exactly the group's new value.
    return groupValue == 0.0f ? 1.0f : memberValue / groupValue;
}

}  // namespace

SpriteGroup::SpriteGroup()
{
    SetType(RT_SPRITE_GROUP);
}

SpriteGroup::~SpriteGroup()
{
    // Instance() is reached only while IsAlive() reports true, so a group destroyed after the
    // manager does not touch it.
    if (SpriteGroupManager::IsAlive()) {
        SpriteGroupManager::Instance().UnregisterSpriteGroup(this);
    }
    _sprites.clear();
}

template <typename Step>
void SpriteGroup::ForEachMember(Step step)
{
    // Shares held by the snapshot keep members alive through the pass; a member
    // that a setter removed from the group is skipped. The snapshot is released
    // after the guard, and no other thread's guarded setter lands inside the pass.
    std::vector<std::shared_ptr<Resource>> snapshot;
    const RenderSystem::SpriteAccess access;
    // The copy is made under the guard, so membership cannot change between the copy and the count
    // checks below.
    snapshot.assign(_sprites.begin(), _sprites.end());
    for (const std::shared_ptr<Resource>& member : snapshot) {
        if (_sprites.count(member) == 0) {
            continue;
        }
        if (Sprite* sprite = dynamic_cast<Sprite*>(member.get())) {
            step(*sprite);
        }
    }
}

bool SpriteGroup::Contains(const Sprite* sprite) const
{
    // A group counts as containing itself, which lets AddSprite refuse both self-insertion and
    // longer cycles with one call.
    if (sprite == this) {
        return true;
    }
    for (const std::shared_ptr<Resource>& member : _sprites) {
        if (member.get() == sprite) {
            return true;
        }
        const SpriteGroup* group = dynamic_cast<const SpriteGroup*>(member.get());
        // Recursion goes through nested groups depth-first. It ends because AddSprite never lets a
        // group reach itself.
        if (group != nullptr && group->Contains(sprite)) {
            return true;
        }
    }
    return false;
}

bool SpriteGroup::AddSprite(const std::shared_ptr<Resource>& sprite)
{
    if (!sprite) {
        return false;
    }
    Sprite* member = dynamic_cast<Sprite*>(sprite.get());
    if (member == nullptr) {
        return false;
    }
    const SpriteGroup* group = dynamic_cast<const SpriteGroup*>(member);
    // The guard is taken before the cycle check, so no other guarded AddSprite can close a cycle
    // between the check and the insert. For example, if A holds B, then B.AddSprite(A) finds
    // A->Contains(B) true and is refused.
    const RenderSystem::SpriteAccess access;
    if (member == this || (group != nullptr && group->Contains(this))) {
        return false;
    }
    // Inserting a pointer already in the set changes nothing but still returns true.
    _sprites.insert(sprite);
    return true;
}

bool SpriteGroup::RemoveSprite(const std::shared_ptr<Resource>& sprite)
{
    if (!sprite) {
        return false;
    }
    // The caller's share outlives the guard: the erase never frees the member.
    const RenderSystem::SpriteAccess access;
    // Returns true whether or not the pointer was a member.
    _sprites.erase(sprite);
    return true;
}

void SpriteGroup::EnableOpacityModifier()
{
    if (_opacityModifier) {
        return;
    }
    _opacityModifier = true;
    // Example: with group alpha 0.5, a member at 0.4 becomes 0.8. Disabling with a new group alpha
    // of 1.0 gives 0.8, so the member follows the group's ratio.
    const float groupAlpha = GetColorFloat().w;
    ForEachMember([groupAlpha](Sprite& s) {
        D3DXVECTOR4 c = s.GetColorFloat();
        c.w = Relative(c.w, groupAlpha);
        s.SetColorFloat(c);
    });
}

void SpriteGroup::DisableOpacityModifier()
{
    if (!_opacityModifier) {
        return;
    }
    _opacityModifier = false;
    const float groupAlpha = GetColorFloat().w;
    ForEachMember([groupAlpha](Sprite& s) {
        D3DXVECTOR4 c = s.GetColorFloat();
        c.w = c.w * groupAlpha;
        s.SetColorFloat(c);
    });
}

void SpriteGroup::EnablePriorityModifier()
{
    if (_priorityModifier) {
        return;
    }
    _priorityModifier = true;
    const float groupPriority = GetPriority();
    // Example: a group moving from priority 2 to 5 takes member p to p + 2 on enable, then to p +
    // 2 − 5 = p − 3 on disable.
    ForEachMember([groupPriority](Sprite& s) { s.SetPriority(groupPriority + s.GetPriority()); });
}

void SpriteGroup::DisablePriorityModifier()
{
    if (!_priorityModifier) {
        return;
    }
    _priorityModifier = false;
    const float groupPriority = GetPriority();
    ForEachMember([groupPriority](Sprite& s) { s.SetPriority(s.GetPriority() - groupPriority); });
}

void SpriteGroup::EnableTransformationsModifier()
{
    if (_transformationsModifier) {
        return;
    }
    _transformationsModifier = true;
    const float x = GetPositionX();
    const float y = GetPositionY();
    const float v = GetVerticalScale();
    const float h = GetHorizontalScale();
    const float r = GetRotation();
    ForEachMember([=](Sprite& s) {
        // Example: a member at x 10 with the group moving from 4 to 7 goes to 6 on enable and to
        // 13 on disable.
        s.SetPosition(s.GetPositionX() - x, s.GetPositionY() - y);
        s.SetRotation(r + s.GetRotation());
        s.SetVerticalScale(Relative(s.GetVerticalScale(), v));
        s.SetHorizontalScale(Relative(s.GetHorizontalScale(), h));
    });
}

void SpriteGroup::DisableTransformationsModifier()
{
    if (!_transformationsModifier) {
        return;
    }
    _transformationsModifier = false;
    const float x = GetPositionX();
    const float y = GetPositionY();
    const float v = GetVerticalScale();
    const float h = GetHorizontalScale();
    const float r = GetRotation();
    ForEachMember([=](Sprite& s) {
        s.SetPosition(x + s.GetPositionX(), y + s.GetPositionY());
        s.SetRotation(s.GetRotation() - r);
        s.SetVerticalScale(v * s.GetVerticalScale());
        s.SetHorizontalScale(h * s.GetHorizontalScale());
    });
}

void SpriteGroup::FlipOpacityModifier()
{
    // Each setter's first flip enables only if the flag is false. If a modifier was left enabled,
    // the pair runs disable then enable around the base setter instead.
    _opacityModifier ? DisableOpacityModifier() : EnableOpacityModifier();
}

void SpriteGroup::FlipPriorityModifier()
{
    _priorityModifier ? DisablePriorityModifier() : EnablePriorityModifier();
}

void SpriteGroup::FlipTransformationsModifier()
{
    _transformationsModifier ? DisableTransformationsModifier() : EnableTransformationsModifier();
}

void SpriteGroup::SetColor(uint32_t argb)
{
    // One guard spans both passes and the base store, so no guarded setter from another thread
    // lands between them.
    const RenderSystem::SpriteAccess access;
    FlipOpacityModifier();
    Sprite::SetColor(argb);
    FlipOpacityModifier();
}

void SpriteGroup::SetColorFloat(D3DXVECTOR4 color)
{
    const RenderSystem::SpriteAccess access;
    // No flips are made here, so members keep their alpha. Nested groups reached by the opacity
    // passes therefore only store their own colour.
    Sprite::SetColorFloat(color);
}

void SpriteGroup::SetPriority(float priority)
{
    const RenderSystem::SpriteAccess access;
    FlipPriorityModifier();
    Sprite::SetPriority(priority);
    FlipPriorityModifier();
}

void SpriteGroup::SetPosition(float x, float y)
{
    const RenderSystem::SpriteAccess access;
    FlipTransformationsModifier();
    Sprite::SetPosition(x, y);
    FlipTransformationsModifier();
}

void SpriteGroup::SetRotation(float rotation)
{
    const RenderSystem::SpriteAccess access;
    FlipTransformationsModifier();
    Sprite::SetRotation(rotation);
    FlipTransformationsModifier();
}

void SpriteGroup::SetVerticalScale(float scale)
{
    const RenderSystem::SpriteAccess access;
    FlipTransformationsModifier();
    Sprite::SetVerticalScale(scale);
    FlipTransformationsModifier();
}

void SpriteGroup::SetHorizontalScale(float scale)
{
    const RenderSystem::SpriteAccess access;
    FlipTransformationsModifier();
    Sprite::SetHorizontalScale(scale);
    FlipTransformationsModifier();
}

void SpriteGroup::Update(float) {}

void SpriteGroup::Render() {}

void SpriteGroup::SetVisible(bool) {}

bool SpriteGroup::SetTexture(const std::shared_ptr<Resource>&)
{
    return true;
}

}  // namespace EngineCore
