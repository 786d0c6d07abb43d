/*
 * Builds a bitmap font from fixed 5 x 7 glyph shapes, each pixel scaled to 3 x 3. MakeBitmapFont
 * makes three outputs for one character string: the character-set records, a PNG whose cells
 * follow the string's order, and a Lua script that repeats the string. The records and the picture
 * are both sized from the same cell width, so a glyph's record points at its own cell. The two
 * public fonts differ only in their character lists and script table names.
 */
#include "demo/tools/DemoFont.h"

#include <cstdint>
#include <map>

#include "demo/tools/DemoImages.h"

namespace DemoData {

namespace {

const int kColumns = 5;
const int kRows = 7;
// Each shape cell becomes a 3 x 3 block, so a glyph is 15 x 21 pixels.
const int kScale = 3;
const uint32_t kSeparator = 0xFFFF00FFu;
const uint32_t kInk = 0xFFFFFFFFu;

// 5 x 7 shapes, row by row, for every printable ASCII character. Lower case letters
// stand on the capitals' baseline, two rows lower, except those with a tail below it (see
// Descends).
const std::map<char, const char*>& Shapes()
{
    // Built once on first use and shared by every later call; each string holds 35 cells, read row
    // by row, as Inked indexes them.
    static const std::map<char, const char*> shapes = {
        {' ', "..................................."},
        {'A', ".###.#...##...#######...##...##...#"},
        {'B', "####.#...##...#####.#...##...#####."},
        {'C', ".###.#...##....#....#....#...#.###."},
        {'D', "####.#...##...##...##...##...#####."},
        {'E', "######....#....####.#....#....#####"},
        {'F', "######....#....####.#....#....#...."},
        {'G', ".###.#...##....#.####...##...#.####"},
        {'H', "#...##...##...#######...##...##...#"},
        {'I', ".###...#....#....#....#....#...###."},
        {'J', "..###...#....#....#....#.#..#..##.."},
        {'K', "#...##..#.#.#..##...#.#..#..#.#...#"},
        {'L', "#....#....#....#....#....#....#####"},
        {'M', "#...###.###.#.##.#.##...##...##...#"},
        {'N', "#...##...###..##.#.##..###...##...#"},
        {'O', ".###.#...##...##...##...##...#.###."},
        {'P', "####.#...##...#####.#....#....#...."},
        {'Q', ".###.#...##...##...##.#.##..#..##.#"},
        {'R', "####.#...##...#####.#.#..#..#.#...#"},
        {'S', ".#####....#.....###.....#....#####."},
        {'T', "#####..#....#....#....#....#....#.."},
        {'U', "#...##...##...##...##...##...#.###."},
        {'V', "#...##...##...##...##...#.#.#...#.."},
        {'W', "#...##...##...##.#.##.#.##.#.#.#.#."},
        {'X', "#...##...#.#.#...#...#.#.#...##...#"},
        {'Y', "#...##...#.#.#...#....#....#....#.."},
        {'Z', "#####....#...#...#...#...#....#####"},
        {'a', "...........###.....#.#####...#.####"},
        {'b', "#....#....#.##.##..##...##...#####."},
        {'c', "...........###.#....#....#...#.###."},
        {'d', "....#....#.##.##..###...##...#.####"},
        {'e', "...........###.#...#######.....###."},
        {'f', "..##..#..#.#...###...#....#....#..."},
        {'g', ".#####...##...##...#.####....#.###."},
        {'h', "#....#....#.##.##..##...##...##...#"},
        {'i', "..#........##....#....#....#...###."},
        {'j', "...#........##....#....#.#..#..##.."},
        {'k', "#....#....#..#.#.#..##...#.#..#..#."},
        {'l', ".##....#....#....#....#....#...###."},
        {'m', "..........##.#.#.#.##.#.##...##...#"},
        {'n', "..........#.##.##..##...##...##...#"},
        {'o', "...........###.#...##...##...#.###."},
        {'p', "####.#...##...##...#####.#....#...."},
        {'q', ".#####...##...##...#.####....#....#"},
        {'r', "..........#.##.##..##....#....#...."},
        {'s', "...........#####.....###.....#####."},
        {'t', ".#....#...###...#....#....#..#..##."},
        {'u', "..........#...##...##...##..##.##.#"},
        {'v', "..........#...##...##...#.#.#...#.."},
        {'w', "..........#...##...##.#.##.#.#.#.#."},
        {'x', "..........#...#.#.#...#...#.#.#...#"},
        {'y', "#...##...##...##...#.####....#.###."},
        {'z', "..........#####...#...#...#...#####"},
        {'0', ".###.#...##..###.#.###..##...#.###."},
        {'1', "..#...##....#....#....#....#...###."},
        {'2', ".###.#...#....#...#...#...#...#####"},
        {'3', "#####...#...#.....#.....##...#.###."},
        {'4', "...#...##..#.#.#..#.#####...#....#."},
        {'5', "######....####.....#....##...#.###."},
        {'6', "..##..#...#....####.#...##...#.###."},
        {'7', "#####....#...#...#...#....#....#..."},
        {'8', ".###.#...##...#.###.#...##...#.###."},
        {'9', ".###.#...##...#.####....#...#..##.."},
        {'.', "..........................##...##.."},
        {',', ".....................##....#...#..."},
        {'!', "..#....#....#....#....#.........#.."},
        {'?', ".###.#...#....#...#...#.........#.."},
        {'\'', "..#....#...#......................."},
        {'-', "...............#####..............."},
        {':', "......##...##........##...##......."},
        {'"', ".#.#..#.#.........................."},
        {'#', ".#.#.#####.#.#..#.#.#####.#.#......"},
        {'$', "..#...#####.#...###...#.#####...#.."},
        {'%', "##...##..#...#...#...#...#..##...##"},
        {'&', ".##..#..#.#.#...#...#.#.##..#..##.#"},
        {'(', "...#...#...#....#....#.....#.....#."},
        {')', ".#.....#.....#....#....#...#...#..."},
        {'*', ".......#..#.#.#.###.#.#.#..#......."},
        {'+', ".......#....#..#####..#....#......."},
        {'/', ".........#...#...#...#...#........."},
        {';', "......##...##........##....#...#..."},
        {'<', "...#...#...#...#.....#.....#.....#."},
        {'=', "..........#####.....#####.........."},
        {'>', ".#.....#.....#.....#...#...#...#..."},
        {'@', ".###.#...#....#.##.##.#.##.#.#.###."},
        {'[', ".###..#....#....#....#....#....###."},
        {'\\', ".....#.....#.....#.....#.....#....."},
        {']', ".###....#....#....#....#....#..###."},
        {'^', "..#...#.#.#...#...................."},
        {'_', "..............................#####"},
        {'`', ".#.....#..........................."},
        {'{', "...#...#....#...#.....#....#.....#."},
        {'|', "..#....#....#....#....#....#....#.."},
        {'}', ".#.....#....#.....#...#....#...#..."},
        {'~', "...........#...#.#.#...#..........."},
    };
    return shapes;
}

// g, j, p, q and y: drawn from the top of their cell, their bodies as high as the other
// lower case letters, and set two rows down by the glyph's offset, so that their tails go
// below the baseline. Seven rows hold no more: j's dot stands at the top of the others'
// bodies, two rows lower than i's.
bool Descends(char c)
{
    return c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y';
}

const char* ShapeOf(char c)
{
    // map::at throws std::out_of_range for a character with no shape, so a font request containing
    // such a character fails with that exception rather than drawing a blank.
    return Shapes().at(c);
}

bool Inked(const char* shape, int column, int row)
{
    // Row-major lookup: column 4 of row 1 reads cell 1 * 5 + 4 = 9.
    return shape[row * kColumns + column] == '#';
}

// Writes the low byte first, so the charset fields are little-endian.
void U16(std::vector<unsigned char>& out, uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

}  // namespace

DemoFont MakeBitmapFont(const std::string& characters, const std::string& table)
{
    DemoFont font;
    font.characters = characters;
    // 15 glyph pixels plus one separator column, giving a 16-pixel cell; the extra final column in
    // width closes the last cell. For the demo font's 70 characters, width is 70 * 16 + 1 = 1121.
    const int cell = kColumns * kScale + 1;
    const int width = static_cast<int>(font.characters.size()) * cell + 1;
    const int height = kRows * kScale;

    // The length 15 takes in the literal's trailing null byte, so the magic ends with a zero.
    const std::string magic("kT.charset.bin", 15);
    font.charset.assign(magic.begin(), magic.end());
    // One 12-byte record per glyph, in picture order: index, left x, top y, width, height and
    // vertical offset. Glyph 2 starts at x = 2 * 16 + 1 = 33, just past its separator column.
    for (size_t i = 0; i < font.characters.size(); ++i) {
        U16(font.charset, static_cast<uint16_t>(i));
        U16(font.charset, static_cast<uint16_t>(static_cast<int>(i) * cell + 1));
        U16(font.charset, 0);
        U16(font.charset, static_cast<uint16_t>(kColumns * kScale));
        U16(font.charset, static_cast<uint16_t>(height));
        // Descending letters are moved down two shape rows, 2 * 3 = 6 pixels. Their shapes are
        // drawn from the top of the cell, so this offset is the only thing that sets their tails
        // below the baseline.
        U16(font.charset, static_cast<uint16_t>(Descends(font.characters[i]) ? 2 * kScale : 0));
    }

    // The lambda captures the characters and the cell width by value, so it uses its own copies
    // while PaintPng calls it for each pixel.
    font.png = PaintPng(width, height, [characters, cell](int x, int y) -> uint32_t {
        // Every column at a multiple of 16 is separator colour. This includes x = 0, so the
        // top-left pixel carries the separator colour.
        if (x % cell == 0)
            return kSeparator;
        const size_t glyph = static_cast<size_t>(x / cell);
        if (glyph >= characters.size())
            return kSeparator;
        // The separator column is skipped before scaling down: x = 17 gives column 0, and x = 31
        // gives (15 - 1) / 3 = 4, the last shape column.
        const int column = (x % cell - 1) / kScale;
        // y runs from 0 to 20, so the row runs from 0 to 6 and always stays inside the 7-row
        // shape.
        const int row = y / kScale;
        return Inked(ShapeOf(characters[glyph]), column, row) ? kInk : 0u;
    });

    // The script names the characters in the same order as the records and the picture, so entry i
    // in all three describes the same glyph.
    font.script = "-- Written by the demo's data tool with the glyph picture.\n" + table + " = { characters = \"";
    for (const char c : font.characters) {
        // A quote or backslash gets a backslash in front of it so the Lua string stays well
        // formed; the template font contains both characters.
        if (c == '"' || c == '\\')
            font.script.push_back('\\');
        font.script.push_back(c);
    }
    font.script += "\" }\n";
    return font;
}

DemoFont MakeDemoFont()
{
    // 70 characters: space, 26 capitals, 26 lower case letters, 10 digits and 7 punctuation marks.
    return MakeBitmapFont(" ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,!?'-:", "DemoFont");
}

DemoFont MakeTemplateFont()
{
    std::string characters;
    // Codes 32 to 126, 95 characters; the loop stops before 127, so the char never has to go past
    // its range.
    for (char c = 32; c < 127; ++c)
        characters.push_back(c);
    return MakeBitmapFont(characters, "TemplateFont");
}

}  // namespace DemoData
