#pragma once
// The template game's bitmap font read from its files, to tell where its glyphs are drawn
// in a frame read back from the real program.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/gl/ImageCompare.h"
#include "tests/e2e/gl/KeldryProcess.h"
#include "tests/e2e/gl/TemplateGame.h"

namespace E2E {

const uint32_t kTemplateField = 0xFF141E46u;
const uint32_t kWhite = 0xFFFFFFFFu;

// The glyph table of a character-set file: each glyph's rectangle and vertical offset by
// its index.
struct Glyph {
    int x = 0, y = 0, width = 0, height = 0, offset = 0;
};
inline std::vector<Glyph> ReadGlyphTable(const std::string& path)
{
    const std::string bytes = ReadText(path);
    std::vector<Glyph> glyphs;
    const auto u16 = [&bytes](size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    for (size_t at = 15; at + 12 <= bytes.size(); at += 12) {
        const size_t index = static_cast<size_t>(u16(at));
        if (glyphs.size() <= index)
            glyphs.resize(index + 1);
        glyphs[index] = {u16(at + 2), u16(at + 4), u16(at + 6), u16(at + 8), static_cast<int16_t>(u16(at + 10))};
    }
    return glyphs;
}

// The template's font: its picture and glyph table, glyph i for character 32 + i.
struct TemplateFont {
    Image picture;
    std::vector<Glyph> glyphs;

    bool Load(const std::string& base)
    {
        glyphs = ReadGlyphTable(base + "/Fonts/Template.bin");
        return LoadImage(base + "/Fonts/Template.png", picture) && glyphs.size() == 95;
    }
    const Glyph& Of(char c) const { return glyphs[static_cast<size_t>(c - 32)]; }
    // The font's height: the largest height and offset of its glyphs.
    int Height() const
    {
        int height = 0;
        for (const Glyph& g : glyphs)
            height = std::max(height, g.height + std::abs(g.offset));
        return height;
    }
    // The glyph's ink (white on transparent), row by row.
    std::vector<bool> Ink(char c) const
    {
        const Glyph& g = Of(c);
        std::vector<bool> ink;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                ink.push_back(PixelAt(picture, g.x + x, g.y + y) == kWhite);
        return ink;
    }
};

// Whether `c`'s glyph lies in `shot` with its top-left corner at (left, top) moved down by
// the glyph's offset: `colour` where the glyph is inked, `background` elsewhere.
inline bool GlyphDrawnAt(const Image& shot, const TemplateFont& font, char c, int left, int lineTop, uint32_t colour,
                         uint32_t background = kTemplateField)
{
    const Glyph& glyph = font.Of(c);
    const int top = lineTop + glyph.offset;
    if (left < 0 || top < 0 || left + glyph.width > shot.width || top + glyph.height > shot.height)
        return false;
    const std::vector<bool> ink = font.Ink(c);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (PixelAt(shot, left + x, top + y) != (ink[size_t(y) * glyph.width + x] ? colour : background))
                return false;
    return true;
}

}  // namespace E2E
