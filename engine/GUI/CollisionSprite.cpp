/*
 * Keeps a control's rectangle on a sprite and asks the sprite about hits. Set drops the previous
 * sprite and link under the render guard, then sets a canvas-changed hook that reaches the control
 * through a weak link, and sizes the control at once. Hits then defers to the sprite's alpha
 * collision.
 */
#include "engine/GUI/CollisionSprite.h"

#include <algorithm>

#include "engine/GUI/Control.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Renderer/Sprite.h"

namespace EngineCore {

struct CollisionSprite::Link {
    Control* control;
};

CollisionSprite::CollisionSprite(Control& owner) : _owner(&owner) {}

CollisionSprite::~CollisionSprite() = default;

void CollisionSprite::Follow(Control& control, const Sprite& sprite)
{
    control.SetPosition(CPoint{TruncateToInt32(sprite.GetPositionX() - sprite.GetHotSpotX()),
                               TruncateToInt32(sprite.GetPositionY() - sprite.GetHotSpotY())});
    float x, y, width, height;
    sprite.GetTextureRect(x, y, width, height);
    // For example, a 64 by 32 texture rectangle gives a 64 by 64 control, and any fraction of a
    // side is dropped by the truncation.
    const int32_t side = TruncateToInt32(std::max(width, height));
    control.SetSize(CSize{side, side});
}

void CollisionSprite::Set(const std::shared_ptr<Resource>& sprite)
{
    // Whatever hook the previous sprite still has of ours goes dead with the link. Both
    // are let go of after the guard.
    std::shared_ptr<Link> previousLink;
    std::shared_ptr<Resource> previous;
    const RenderSystem::SpriteAccess access;
    previousLink.swap(_link);
    previous.swap(_share);
    _sprite = nullptr;
    _share = sprite;
    if (!sprite)
        return;
    _sprite = dynamic_cast<Sprite*>(sprite.get());
    if (!_sprite)
        return;
    // _link is the only strong share of the link, so the swap at the top of the next Set makes
    // weak.lock() fail in this hook from then on.
    _link = std::make_shared<Link>(Link{_owner});
    const std::weak_ptr<Link> weak = _link;
    _sprite->SetOnCanvasChangedFunction([weak](Sprite* changed) {
        if (const std::shared_ptr<Link> link = weak.lock())
            Follow(*link->control, *changed);
    });
    // Sizes the control now rather than waiting for the sprite's next canvas change.
    Follow(*_owner, *_sprite);
}

bool CollisionSprite::Hits(const CPoint& point) const
{
    if (!_share)
        return true;
    return _sprite && _sprite->IsAlphaCollided(static_cast<float>(point.x), static_cast<float>(point.y));
}

}  // namespace EngineCore
