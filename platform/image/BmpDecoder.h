#pragma once
// Windows bitmaps decoded by this code alone: the core header and the information headers
// of 40, 52, 56, 108 and 124 bytes; 1, 4 and 8-bit palettes, plain or run-length (RLE8,
// RLE4); 16, 24 and 32-bit colours, plain or with bit fields of any contiguous masks; rows
// stored from the bottom or (uncompressed) from the top. Texels come out as PIL decodes the
// files common tools write, with these choices where it has none or a fault:
// - a channel of n bits is widened as v * 255 / (2^n - 1), rounded down; a 16-bit file's
//   alpha mask is honoured (ARGB1555, ARGB4444);
// - a 32-bit file without bit fields keeps its fourth bytes as alpha when any is non-zero
//   (what the files written that way mean), and is opaque when all are zero; bit fields
//   whose colour masks are all zero mean the layout of a file without them, and so, with no
//   alpha mask either, the same rule for the fourth bytes (a given alpha mask is kept);
// - run-length data: runs are clipped at the row's end, a delta moves by its two bytes,
//   absolute runs are padded to a 16-bit boundary from the start of the pixel data, and
//   texels the data never reaches (a delta, an early end of bitmap) take palette index 0.
// Every size and offset is checked against the bytes before it is used; every loop
// consumes input or fills output, so any data ends the decode.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace imageformat {

// What the headers say, checked: everything DecodeBmp needs to find and read the pixels.
struct BmpLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    bool topDown = false;
    unsigned depth = 0;        // 1, 4, 8, 16, 24 or 32
    unsigned compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    uint64_t pixelsAt = 0;
    uint64_t paletteAt = 0;
    uint32_t paletteEntries = 0;  // depths up to 8 only
    unsigned entryBytes = 4;      // 3 in the core header's palette
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha; 16 bits and more
    // 32 bits in the default layout with no alpha mask given: masks[3] holds the fourth
    // byte, which is alpha only when some texel's is non-zero.
    bool alphaIfAnyFourthByte = false;
};

// Null when the header describes a bitmap DecodeBmp can read and whose palette and
// uncompressed rows lie in the file; else why it does not, as a short phrase.
const char* ReadBmpLayout(const uint8_t* data, size_t size, BmpLayout* layout);

struct BmpImage {
    uint32_t width = 0;
    uint32_t height = 0;
    unsigned depth = 0;
    // Depths up to 8: one index a texel, top row first, and 256 palette colours (ARGB,
    // opaque; entries the file does not give are opaque black).
    bool indexed = false;
    std::vector<uint8_t> indexes;
    std::vector<uint32_t> palette;
    // Deeper files: ARGB texels, top row first; `alpha` when the file gives them alpha.
    std::vector<uint32_t> texels;
    bool alpha = false;
};

// False, with `image` emptied and `why` (when given) saying why, for a header
// ReadBmpLayout refuses, for more than `maxPixels` texels, and for run-length data that
// ends before the picture does without an end-of-bitmap.
bool DecodeBmp(const void* data, size_t size, uint64_t maxPixels, BmpImage* image, const char** why = nullptr);

}  // namespace imageformat
