#pragma once
// The demo's and the template game's bitmap fonts, drawn by code: a glyph picture, its
// character-set file and a script naming the characters in picture order. The picture also
// reads as an image font of other 2D runtimes: every glyph cell is preceded by a one-pixel
// column of the separator colour, which is the colour of the top-left pixel. Such fonts have
// no glyph offsets, so there g, j, p, q and y stand two rows too high.
#include <string>
#include <vector>

namespace DemoData {

struct DemoFont {
    std::string characters;                // glyph i belongs to characters[i]
    std::vector<unsigned char> png;        // the glyph picture
    std::vector<unsigned char> charset;    // "kT.charset.bin": one record per glyph
    std::string script;                    // Lua: DemoFont = { characters = ... } (or TemplateFont)
};

// A font of `characters` in picture order, each in a 15 x 21 cell (g, j, p, q and y set 6
// pixels down by their glyph offset); its script sets
// `table` = { characters = ... }. Every printable ASCII character has a shape.
DemoFont MakeBitmapFont(const std::string& characters, const std::string& table);
// The demo's font: letters, digits and a little punctuation.
DemoFont MakeDemoFont();
// The template game's font (docs/template/Base/Fonts): every printable ASCII character,
// 32 to 126, in code order.
DemoFont MakeTemplateFont();

}  // namespace DemoData
