/*
 * Fetches, names and sets up the per-character sprites that text objects and text rectangles lay
 * out. A layout builds one CharacterSpriteFetch, which brings the text's CharacterNaming up to
 * date and decides once whether the last layout's sprites may be taken again. FetchCharacter then
 * fetches each sprite in order and records the first failure in a FetchStop instead of throwing.
 * The caller can then set up the characters before that point under the render lock, and call
 * ThrowAtStop only after leaving it. HideDroppedSprites, ApplyLook and ShowGlyph are the writes
 * made under that lock.
 */
#include "game/Renderer/CharacterSprites.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "engine/Renderer/Sprite.h"
#include "engine/Resources/Resource.h"
#include "engine/Resources/ResourceManager.h"
#include "engine/System/EngineError.h"
#include "engine/System/SystemLogger.h"

namespace GameCore {

EngineCore::Sprite* FetchCharacterSprite(const std::string& name, const char* source, int line,
                                         std::shared_ptr<EngineCore::Resource>& holder)
{
    std::shared_ptr<EngineCore::Resource> resource;
    EngineCore::Sprite* sprite = nullptr;
    if (EngineCore::ResourceManager::Instance().GetResource(name, EngineCore::Resource::RT_SPRITE, resource))
        sprite = dynamic_cast<EngineCore::Sprite*>(resource.get());
    if (!sprite)
        EngineCore::ThrowEngineErrorF(source, line, "Resource (%s) creating error.", name.c_str());
    // Assigned only once a sprite is known, so a failed fetch leaves the caller's holder as it
    // was.
    holder = resource;
    return sprite;
}

CharacterSpriteFetch::CharacterSpriteFetch(CharacterNaming& naming, const char* ownName,
                                           const CharacterSpriteList& previous)
    : _naming(naming), _previous(previous)
{
    // sizeof counts the terminator, hence the minus one: own name "Title" (5 characters) needs a
    // prefixLength of 5 + 11 = 16, for "Title.character.".
    static const char kInfix[] = ".character.";
    const size_t ownLength = std::strlen(ownName);
    const bool sameName = naming.prefixLength == ownLength + sizeof(kInfix) - 1 &&
                          naming.name.compare(0, ownLength, ownName) == 0;
    // Reuse also needs the manager's entry-change count to equal the one recorded when the last
    // layout began.
    const uint64_t entryChanges = EngineCore::ResourceManager::Instance().GetEntryChangeCount();
    _reuse = sameName && entryChanges == naming.entryChanges;
    // With the same name the buffer already holds the prefix, and Name replaces only the digits
    // after it.
    if (!sameName) {
        naming.name.assign(ownName, ownLength).append(kInfix);
        naming.prefixLength = naming.name.size();
    }
    // Recorded in either case, so the next layout compares against the start of this one.
    naming.entryChanges = entryChanges;
}

EngineCore::Sprite* CharacterSpriteFetch::Fetch(size_t index, const char* source, int line,
                                                std::shared_ptr<EngineCore::Resource>& holder)
{
    // A null entry (a space) or an index past the last layout's list falls back to asking the
    // manager by name.
    if (_reuse && index < _previous.size() && _previous[index]) {
        holder = _previous[index];
        // Fetched as a sprite by the last layout.
        return static_cast<EngineCore::Sprite*>(holder.get());
    }
    return FetchCharacterSprite(Name(index), source, line, holder);
}

const std::string& CharacterSpriteFetch::Name(size_t index)
{
    // Twenty-four bytes hold any 64-bit size_t in decimal, which needs at most 20 digits.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof(digits), index).ptr;
    // Cut back to the prefix and then append the digits: index 12 under "Title.character." gives
    // "Title.character.12".
    _naming.name.resize(_naming.prefixLength);
    _naming.name.append(digits, static_cast<size_t>(end - digits));
    return _naming.name;
}

void ThrowMissingGlyph(const std::string& characterName, const char* source, int line,
                       const EngineCore::Font& font, char c, const std::string& text)
{
    // Goes through unsigned char, so a byte above 127 is reported as 128 to 255 rather than as a
    // negative code.
    const unsigned code = static_cast<unsigned char>(c);
    // Only printable ASCII is quoted. 'A' reads "'A' (code 65)", and a control byte shows its code
    // alone.
    const std::string shown = code >= 0x20 && code < 0x7F ? "'" + std::string(1, c) + "' " : std::string();
    std::string why = "Font (" + std::string(font.GetName() ? font.GetName() : "") + ") has no glyph for the character " +
                      shown + "(code " + std::to_string(code) + ") of the text \"" + text + "\"";
    // Tells a font with an empty character list apart from one whose list leaves this character
    // out.
    why += font.GetAscii().empty() ? ": the font has no characters (no SetAscii yet)." : ": SetAscii does not list it.";
    EngineCore::SystemLogger::Instance().Log(why.c_str());
    // Logged first because the thrown message names only the sprite.
    EngineCore::ThrowEngineErrorF(source, line, "Resource (%s) creating error.", characterName.c_str());
}

bool FetchCharacter(CharacterSpriteFetch& fetch, size_t index, char c, const EngineCore::Font::Snapshot& glyphs,
                    CharacterSpriteList& fetched, const char* source, int line, FetchStop& stop)
{
    std::shared_ptr<EngineCore::Resource> holder;
    try {
        fetch.Fetch(index, source, line, holder);
    } catch (...) {
        stop.index = index;
        stop.character = c;
        stop.error = std::current_exception();
        return false;
    }
    // Appended before the glyph check, so the layout can still hand the text's look to this
    // sprite.
    fetched.push_back(std::move(holder));
    EngineCore::Font::CharInfo info;
    if (glyphs.GetCharacterInfo(c, info))
        return true;
    stop.index = index;
    stop.character = c;
    return false;
}

void ThrowAtStop(const FetchStop& stop, CharacterSpriteFetch& fetch, const char* source, int line,
                 const EngineCore::Font& font, const std::string& text)
{
    // The fetch's own error comes first and is rethrown unchanged.
    if (stop.error)
        std::rethrow_exception(stop.error);
    // kNone means every character was fetched and had a glyph, so nothing is thrown.
    if (stop.index != FetchStop::kNone)
        ThrowMissingGlyph(fetch.Name(stop.index), source, line, font, stop.character, text);
}

void HideDroppedSprites(const CharacterSpriteList& dropped, const CharacterSpriteList& kept)
{
    // A text lists its sprites by name index, so what a layout keeps mostly stays at its
    // index: only the others are searched for among everything kept.
    const auto keptInPlace = [&](size_t i) { return !dropped[i] || (i < kept.size() && kept[i] == dropped[i]); };
    // Skips the leading entries that stay in place, so nothing is sorted when no sprite was
    // dropped.
    size_t first = 0;
    while (first < dropped.size() && keptInPlace(first))
        ++first;
    if (first == dropped.size())
        return;

    std::vector<const EngineCore::Resource*> held;
    held.reserve(kept.size());
    for (const auto& resource : kept)
        held.push_back(resource.get());
    // Sorted raw pointers let each remaining dropped entry be looked up in logarithmic time.
    std::sort(held.begin(), held.end());
    for (size_t i = first; i < dropped.size(); ++i) {
        if (keptInPlace(i) || std::binary_search(held.begin(), held.end(), dropped[i].get()))
            continue;
        // Only a sprite can be hidden; any other resource is passed over.
        if (auto* sprite = dynamic_cast<EngineCore::Sprite*>(dropped[i].get()))
            sprite->SetVisible(false);
    }
}

CharacterLook LookOf(const EngineCore::Sprite& text)
{
    return CharacterLook{text.GetColor(), text.IsVisible(), text.GetPriority(), text.GetBlendMode()};
}

void ApplyLook(EngineCore::Sprite& character, const CharacterLook& look)
{
    character.SetColor(look.color);
    character.SetVisible(look.visible);
    character.SetPriority(look.priority);
    character.SetBlendMode(look.blend);
}

void ShowGlyph(EngineCore::Sprite& character, const std::shared_ptr<EngineCore::Resource>& texture,
               const EngineCore::Font::CharInfo& info, float fontHeight, CharacterSpriteList& replaced)
{
    // Read before SetTexture below replaces it. Only consecutive repeats are skipped, so one
    // texture can appear more than once.
    const std::shared_ptr<EngineCore::Resource>& shown = character.GetTexture();
    // The characters of a text mostly showed one texture: it is kept once.
    if (shown && shown != texture && (replaced.empty() || replaced.back() != shown))
        replaced.push_back(shown);
    character.SetTexture(texture);
    character.SetTextureRect(info.x, info.y, info.width, info.height);
    character.SetHotSpot(static_cast<float>(info.width / 2),
                         static_cast<float>(GlyphHotSpotY(info.height, fontHeight, info.offset)));
}

float GlyphWidth(const EngineCore::Font* font, char c)
{
    // Without a font the result is 0 and no snapshot is taken.
    return font ? GlyphWidth(font->GetSnapshot(), c) : 0.0f;
}

float GlyphWidth(const EngineCore::Font::Snapshot& glyphs, char c)
{
    EngineCore::Font::CharInfo info;
    if (!glyphs.GetCharacterInfo(c, info))
        return 0.0f;
    return static_cast<float>(info.width);
}

int GlyphHotSpotY(unsigned height, float fontHeight, int offset)
{
    // With fontHeight 15 this gives 8 (7.5 + 0.5, truncated). A glyph of height 10 and offset 2
    // then gets 5 - 8 - 2 = -5.
    const int halfFont = static_cast<int>(fontHeight * 0.5f + 0.5f);
    return static_cast<int>(height / 2) - halfFont - offset;
}

}  // namespace GameCore
