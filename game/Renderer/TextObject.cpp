/*
 * Lays one line of 8-bit text out as character sprites and keeps them in step with the object's
 * own settings. Each change of text or font runs OnDataChanged. It fetches every non-space
 * character's sprite outside the render lock, then under SpriteAccess swaps the new list in, lays
 * it out through LayOut and hides what was dropped. Only after leaving the lock does it throw what
 * stopped the fetch. The priority, colour, visibility, blend-mode and position setters take the
 * same lock and pass the change on to each held character.
 */
#include "game/Renderer/TextObject.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "engine/Renderer/Font.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/System/EngineError.h"
#include "game/Renderer/CharacterSprites.h"

namespace GameCore {

namespace {

const char* const kSource = "Renderer\\TextObject.cpp";

// The character sprites are filed by name: a script of the other side of a load may bind
// one and change it (under this access) while this text writes it, and the loading frame
// draws those of a loading-screen text. Every write to them holds it.
using SpriteAccess = EngineCore::RenderSystem::SpriteAccess;

// Atomic, so texts constructed on different threads still get distinct numbers. The first text is
// "Internal.TextObject.0".
std::atomic<unsigned> currentTextObjectIndex{0};

// No check is needed: _characters holds only null or what FetchCharacterSprite already checked to
// be a sprite.
EngineCore::Sprite* AsSprite(const std::shared_ptr<EngineCore::Resource>& resource)
{
    return static_cast<EngineCore::Sprite*>(resource.get());
}

}  // namespace

TextObject::TextObject()
{
    // Named before any layout, since CharacterSpriteFetch builds the character prefix from this
    // name.
    SetName("Internal.TextObject." + std::to_string(currentTextObjectIndex++));
}

TextObject::~TextObject()
{
    const SpriteAccess access;
    // An empty kept list hides every character still held.
    HideDroppedSprites(_characters, {});
}

void TextObject::Init()
{
    Sprite::Init();
}

void TextObject::Release()
{
    Sprite::Release();
}

void TextObject::Render() {}

void TextObject::SetPriority(float priority)
{
    const SpriteAccess access;
    Sprite::SetPriority(priority);
    SetOnCharacters(_characters, &EngineCore::Sprite::SetPriority, priority);
}

void TextObject::SetColor(uint32_t argb)
{
    const SpriteAccess access;
    Sprite::SetColor(argb);
    SetOnCharacters(_characters, &EngineCore::Sprite::SetColor, argb);
}

void TextObject::SetVisible(bool visible)
{
    const SpriteAccess access;
    Sprite::SetVisible(visible);
    SetOnCharacters(_characters, &EngineCore::Sprite::SetVisible, visible);
}

void TextObject::SetBlendMode(BlendMode mode)
{
    const SpriteAccess access;
    Sprite::SetBlendMode(mode);
    SetOnCharacters(_characters, &EngineCore::Sprite::SetBlendMode, mode);
}

void TextObject::SetPosition(float x, float y)
{
    const SpriteAccess access;
    // The deltas are taken before Sprite::SetPosition changes what the getters return.
    const float dx = x - GetPositionX();
    const float dy = y - GetPositionY();
    Sprite::SetPosition(x, y);
    for (const auto& c : _characters) {
        if (!c)
            continue;
        EngineCore::Sprite* sprite = AsSprite(c);
        sprite->SetPosition(sprite->GetPositionX() + dx, sprite->GetPositionY() + dy);
    }
}

void TextObject::SetText(const char16_t* text)
{
    // A null text is stored as empty. The wide text still triggers a layout, though LayOut reads
    // only _text.
    _wideText = text ? text : u"";
    OnDataChanged();
}

void TextObject::SetText(const char* text)
{
    _text = text ? text : "";
    OnDataChanged();
}

void TextObject::SetFont(const std::shared_ptr<EngineCore::Resource>& font)
{
    _font.Hold(font);
    OnDataChanged();
}

size_t TextObject::GetCharacterCount() const
{
    // Spaces hold null entries and are not counted.
    return static_cast<size_t>(
        std::count_if(_characters.begin(), _characters.end(), [](const auto& c) { return c != nullptr; }));
}

float TextObject::GetCharWidthW(char c) const
{
    return GlyphWidth(_font.Get(), c);
}

float TextObject::GetTextWidth(const char* text) const
{
    float width = 0.0f;
    // A null text gives 0.
    for (const char* p = text; p && *p; ++p)
        width += GetCharWidthW(*p);
    return width;
}

void TextObject::OnDataChanged()
{
    // Declared before the access, released after it: the last layout's sprites (swapped in
    // here) and the textures the characters showed until now.
    CharacterSpriteList fetched;
    CharacterSpriteList replacedTextures;
    if (_text.empty() || !_font) {
        const SpriteAccess access;
        // Empty text or no font: the swap leaves _characters empty, so every sprite of the last
        // layout is hidden.
        fetched.swap(_characters);
        HideDroppedSprites(fetched, _characters);
        return;
    }

    // One snapshot is used for the whole layout, so the glyph checks during fetching and the
    // positions in LayOut agree.
    const EngineCore::Font::Snapshot glyphs = _font->GetSnapshot();
    // Built from _characters before the swap, so reuse compares against the last layout's sprites.
    CharacterSpriteFetch fetch(_naming, GetName(), _characters);
    FetchStop stop;
    fetched.reserve(_text.size());
    for (size_t i = 0; i < _text.size(); ++i) {
        // A space keeps a null entry, so each entry's index stays equal to its character's
        // position and its name index.
        if (_text[i] == ' ')
            fetched.emplace_back();
        else if (!FetchCharacter(fetch, i, _text[i], glyphs, fetched, kSource, 157, stop))
            break;
    }
    {
        const SpriteAccess access;
        // After the swap, fetched holds the last layout's sprites. If the loop stopped early,
        // _characters is shorter than the text.
        fetched.swap(_characters);
        LayOut(glyphs, replacedTextures);
        HideDroppedSprites(fetched, _characters);
    }
    // Called after the lock is released. It does nothing when every character was fetched and had
    // a glyph.
    ThrowAtStop(stop, fetch, kSource, 164, *_font, _text);
}

void TextObject::LayOut(const EngineCore::Font::Snapshot& glyphs, CharacterSpriteList& replacedTextures)
{
    // Taken once, so every character of this layout gets the same settings.
    const CharacterLook look = LookOf(*this);
    const float y = GetPositionY();
    const std::shared_ptr<EngineCore::Resource>& texture = glyphs.GetTexture();
    const float fontHeight = glyphs.GetHeight();
    EngineCore::Font::CharInfo info;

    float penX = GetPositionX();
    for (size_t i = 0; i < _characters.size(); ++i) {
        if (!_characters[i]) {
            // A space moves the pen by the space width only; no character space is added.
            penX += _spaceWidth;
            continue;
        }
        EngineCore::Sprite* sprite = AsSprite(_characters[i]);
        ApplyLook(*sprite, look);
        // A character without a glyph ends the list: the fetch stopped at it.
        if (!glyphs.GetCharacterInfo(_text[i], info))
            return;
        ShowGlyph(*sprite, texture, info, fontHeight, replacedTextures);
        // The hot spot is at half the glyph width, so the glyph's left edge sits at the pen. With
        // the pen at 100 and width 9, the sprite goes to 104 and the pen moves to 100 + 2 + 9 =
        // 111 with the default character space.
        sprite->SetPosition(penX + static_cast<float>(info.width / 2), y);
        penX += _characterSpace + static_cast<float>(info.width);
    }
}

}  // namespace GameCore
