#include "engine/GUI/Cursor.h"

#include <string>

#include "engine/Animation/Animation.h"
#include "engine/Animation/AnimationKey.h"
#include "engine/Animation/AnimationPlayer.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Resources/ResourceManager.h"
#include "engine/System/EngineError.h"

namespace EngineCore {

namespace {

const char* const kSource = "GUI\\Cursor.cpp";
const unsigned kMaxFrames = 65536;

}  // namespace

// During a load the loading frame swaps the sprite and draws it while the loader thread's
// scripts set it and drive the player: every member is read and changed under
// RenderSystem::SpriteAccess, the lock the loading frame draws under. What a change
// replaces is released after the guard ends.
struct Cursor::Impl {
    bool visible = false;
    std::shared_ptr<Resource> sprite;
    std::shared_ptr<Resource> animation;
    std::shared_ptr<AnimationPlayer> player;

    // Runs `step` on the player, under the guard; nothing before any sprite.
    template <class Step>
    void WithPlayer(Step step)
    {
        RenderSystem::SpriteAccess access;
        if (player)
            step(*player);
    }
};

Cursor::Cursor() : _impl(new Impl)
{
    SetType(RT_CURSOR);
}

Cursor::~Cursor() = default;

bool Cursor::IsValid() const
{
    RenderSystem::SpriteAccess access;
    return static_cast<bool>(_impl->sprite);
}

void Cursor::SetSprite(const std::shared_ptr<Resource>& sprite)
{
    std::shared_ptr<AnimationPlayer> player = sprite ? std::make_shared<AnimationPlayer>() : nullptr;
    std::shared_ptr<Resource> oldSprite = sprite;
    RenderSystem::SpriteAccess access;
    _impl->sprite.swap(oldSprite);
    if (player) {
        // Binding reads the sprite's values as the base of the animation.
        player->SetSprite(sprite);
        _impl->player.swap(player);
    }
}

std::shared_ptr<Resource> Cursor::GetSprite() const
{
    RenderSystem::SpriteAccess access;
    return _impl->sprite;
}

bool Cursor::IsVisible() const
{
    RenderSystem::SpriteAccess access;
    return _impl->visible;
}

std::shared_ptr<AnimationPlayer> Cursor::GetPlayer() const
{
    RenderSystem::SpriteAccess access;
    return _impl->player;
}

void Cursor::Show()
{
    RenderSystem::SpriteAccess access;
    _impl->visible = true;
}

void Cursor::Hide()
{
    RenderSystem::SpriteAccess access;
    _impl->visible = false;
}

// The player itself skips the step while stopped or without sprite and animation.
void Cursor::Update(float dt)
{
    RenderSystem::SpriteAccess access;
    if (_impl->visible && _impl->player && _impl->animation)
        _impl->player->Update(dt, false);
}

void Cursor::Play()
{
    _impl->WithPlayer([](AnimationPlayer& player) { player.Play(); });
}

void Cursor::Pause()
{
    _impl->WithPlayer([](AnimationPlayer& player) { player.Pause(); });
}

void Cursor::Stop()
{
    _impl->WithPlayer([](AnimationPlayer& player) { player.Stop(); });
}

void Cursor::SetAnimationSpeed(float speed)
{
    _impl->WithPlayer([speed](AnimationPlayer& player) { player.SetAnimationSpeed(speed); });
}

void Cursor::SetStartAnimationFrame(unsigned frame)
{
    _impl->WithPlayer([frame](AnimationPlayer& player) { player.SetStartAnimationFrame(frame); });
}

// The animation is made and registered outside the guard (the resource manager's lock
// is never taken under the render lock), then handed to the player current by then.
void Cursor::SetNumAnimatedFrames(unsigned count)
{
    std::shared_ptr<Resource> sprite;
    bool played = false;
    {
        RenderSystem::SpriteAccess access;
        sprite = _impl->sprite;
        played = static_cast<bool>(_impl->player);
    }
    if (!sprite || !played)
        ThrowEngineError(kSource, 139, "Cursor::SetNumAnimatedFrames call before sprite initializing.");
    // One key per frame: a count from a script beyond any texture's cells (-1 reads as
    // four billion) would take all memory, so it changes nothing, as 0 and 1 do.
    if (count <= 1 || count > kMaxFrames)
        return;

    const std::string name = std::string("AnimatedCursors.") + sprite->GetName() + ".Animation";
    const auto animation = std::make_shared<Animation>();
    animation->Reserve(static_cast<int>(count));
    const float last = static_cast<float>(count - 1);
    for (unsigned i = 0; i < count; ++i) {
        AnimationKey key;
        key.SetAnimationFrame(static_cast<int>(i));
        animation->AddAnimationKey(key, static_cast<float>(i) / last);
    }
    ResourceManager::Instance().AddResource(name, animation);

    std::shared_ptr<Resource> oldAnimation = animation;
    RenderSystem::SpriteAccess access;
    _impl->animation.swap(oldAnimation);
    AnimationPlayer& player = *_impl->player;
    player.SetAnimation(animation);
    player.SetStartAnimationFrame(0);
    player.SetNumAnimatedFrames(count);
    player.SetAnimationType(AnimationPlayer::AT_LOOP);
}

}  // namespace EngineCore
