#include "platform/image/BmpDecoder.h"

#include <algorithm>
#include <new>

namespace imageformat {

namespace {

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

// Stored rows are padded to 32 bits.
uint64_t RowBytes(uint32_t width, unsigned depth) { return (uint64_t(width) * depth + 31) / 32 * 4; }

// A mask of one run of set bits (or none), within the depth.
bool MaskFits(uint32_t mask, unsigned depth) {
    if (depth < 32 && (mask >> depth) != 0) return false;
    if (mask == 0) return true;
    const uint32_t low = mask >> __builtin_ctz(mask);
    return (low & (low + 1)) == 0;
}

// Masks for files without bit fields, and for bit fields whose colour masks are all zero
// (which name no layout: PIL reads them as the default one too).
void DefaultMasks(unsigned depth, bool withAlpha, uint32_t* masks) {
    if (depth == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
        masks[3] = 0;
    } else {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
        masks[3] = withAlpha ? 0xFF000000u : 0u;
    }
}

// One channel of a stored value: its bits under the mask, widened to 8 bits.
class Channel {
public:
    explicit Channel(uint32_t mask) : mask_(mask) {
        if (!mask) return;
        shift_ = unsigned(__builtin_ctz(mask));
        max_ = uint64_t(mask >> shift_);
        if (max_ <= 255)
            for (uint32_t v = 0; v <= max_; ++v) lut_[v] = uint8_t(v * 255 / max_);
    }
    bool present() const { return mask_ != 0; }
    uint32_t operator()(uint32_t value) const {
        const uint32_t v = (value & mask_) >> shift_;
        return max_ <= 255 ? lut_[v] : uint32_t(uint64_t(v) * 255 / max_);
    }

private:
    uint32_t mask_;
    unsigned shift_ = 0;
    uint64_t max_ = 0;
    uint8_t lut_[256] = {};
};

void DecodeColours(const uint8_t* data, const BmpLayout& l, bool alpha, BmpImage* out) {
    uint32_t masks[4];
    std::copy(l.masks, l.masks + 4, masks);
    if (l.alphaIfAnyFourthByte && !alpha) masks[3] = 0;
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alphaOf(masks[3]);
    out->alpha = alphaOf.present();
    const size_t rowBytes = size_t(RowBytes(l.width, l.depth));
    const unsigned bytes = l.depth / 8;
    out->texels.resize(size_t(l.width) * l.height);
    for (uint32_t row = 0; row < l.height; ++row) {
        const uint8_t* from = data + l.pixelsAt + row * rowBytes;
        uint32_t* to = out->texels.data() + size_t(l.topDown ? row : l.height - 1 - row) * l.width;
        for (uint32_t x = 0; x < l.width; ++x, from += bytes) {
            const uint32_t v = bytes == 2 ? Le16(from) : bytes == 3 ? Le16(from) | uint32_t(from[2]) << 16 : Le32(from);
            to[x] = (alphaOf.present() ? alphaOf(v) : 255u) << 24 | red(v) << 16 | green(v) << 8 | blue(v);
        }
    }
}

// Whether any 32-bit texel has a non-zero fourth byte.
bool AnyFourthByte(const uint8_t* data, const BmpLayout& l) {
    const size_t rowBytes = size_t(l.width) * 4;
    for (uint32_t row = 0; row < l.height; ++row) {
        const uint8_t* from = data + l.pixelsAt + row * rowBytes;
        for (uint32_t x = 0; x < l.width; ++x)
            if (from[x * 4 + 3]) return true;
    }
    return false;
}

void DecodeIndexes(const uint8_t* data, const BmpLayout& l, BmpImage* out) {
    const size_t rowBytes = size_t(RowBytes(l.width, l.depth));
    for (uint32_t row = 0; row < l.height; ++row) {
        const uint8_t* from = data + l.pixelsAt + row * rowBytes;
        uint8_t* to = out->indexes.data() + size_t(l.topDown ? row : l.height - 1 - row) * l.width;
        for (uint32_t x = 0; x < l.width; ++x) {
            switch (l.depth) {
                case 1: to[x] = (from[x >> 3] >> (7 - (x & 7))) & 1; break;
                case 4: to[x] = (from[x >> 1] >> ((x & 1) ? 0 : 4)) & 15; break;
                default: to[x] = from[x]; break;
            }
        }
    }
}

// Run-length data, rows from the bottom. Every step reads at least two bytes, and a
// delta or end of line moves the cursor forward, so the walk ends with the data or the
// picture. Null when done, else why not.
const char* DecodeRunLength(const uint8_t* data, size_t size, const BmpLayout& l, BmpImage* out) {
    const bool four = l.compression == 2;
    const uint32_t w = l.width, h = l.height;
    uint64_t x = 0, row = 0;  // row counts from the bottom; the picture is done at row h
    size_t at = size_t(l.pixelsAt);
    auto put = [&](uint8_t index) {
        if (x < w) out->indexes[size_t(h - 1 - row) * w + size_t(x)] = index;
        ++x;
    };
    while (row < h) {
        if (size - at < 2) {
            // Data that fills the last row and then stops is whole.
            return row + 1 == h && x >= w ? nullptr : "run-length data ends before the picture does";
        }
        const unsigned count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {  // a run of one index, or of two alternating ones
            const unsigned n = unsigned(std::min<uint64_t>(count, x < w ? w - x : 0));
            for (unsigned i = 0; i < n; ++i) put(uint8_t(four ? (i & 1 ? value & 15 : value >> 4) : value));
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of bitmap
            return nullptr;
        } else if (value == 2) {  // delta
            if (size - at < 2) return "run-length data ends inside a delta";
            x += data[at];
            row += data[at + 1];
            at += 2;
        } else {  // an absolute run of `value` indexes, padded to 16 bits
            const size_t stored = four ? (value + 1) / 2 : value;
            if (size - at < stored) return "run-length data ends inside an absolute run";
            for (unsigned i = 0; i < value; ++i) {
                if (x >= w) break;
                const uint8_t b = data[at + (four ? i / 2 : i)];
                put(uint8_t(four ? (i & 1 ? b & 15 : b >> 4) : b));
            }
            at += stored;
            if ((at - l.pixelsAt) & 1) ++at;
            at = std::min(at, size);
        }
    }
    return nullptr;
}

}  // namespace

const char* ReadBmpLayout(const uint8_t* data, size_t size, BmpLayout* layout) {
    *layout = BmpLayout();
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return "not a BMP";
    if (size < 18) return "header cut short";
    BmpLayout l;
    const uint32_t infoSize = Le32(data + 14);
    if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        return "information header of an unknown size";
    uint64_t headerEnd = 14 + uint64_t(infoSize);
    if (headerEnd > size) return "header cut short";
    int64_t width = 0, height = 0;
    uint32_t planes = 0, colours = 0;
    if (infoSize == 12) {
        width = Le16(data + 18);
        height = Le16(data + 20);
        planes = Le16(data + 22);
        l.depth = Le16(data + 24);
        l.entryBytes = 3;
    } else {
        width = int32_t(Le32(data + 18));
        height = int32_t(Le32(data + 22));
        planes = Le16(data + 26);
        l.depth = Le16(data + 28);
        l.compression = Le32(data + 30);
        colours = Le32(data + 46);
    }
    l.topDown = height < 0;
    if (l.topDown) height = -height;
    if (planes != 1) return "not one plane";
    if (width <= 0 || height <= 0) return "no texels";
    l.width = uint32_t(width);
    l.height = uint32_t(height);
    bool depthFits = false;
    switch (l.compression) {
        case 0: depthFits = l.depth == 1 || l.depth == 4 || l.depth == 8 || l.depth == 16 || l.depth == 24 || l.depth == 32; break;
        case 1: depthFits = l.depth == 8; break;
        case 2: depthFits = l.depth == 4; break;
        case 3: depthFits = l.depth == 16 || l.depth == 24 || l.depth == 32; break;
        default: return "a compression of no known kind";
    }
    if (!depthFits) return "a depth that does not go with its compression";
    if (l.compression == 1 || l.compression == 2) {
        if (l.topDown) return "run-length rows stored from the top";
    }
    if (l.compression == 3) {
        if (infoSize == 40) {  // the three masks follow the header
            headerEnd += 12;
            if (headerEnd > size) return "bit fields cut short";
        }
        l.masks[0] = Le32(data + 54);
        l.masks[1] = Le32(data + 58);
        l.masks[2] = Le32(data + 62);
        l.masks[3] = infoSize >= 56 ? Le32(data + 66) : 0;
        // No colour masks: the default layout, as without bit fields. An alpha mask given is
        // kept; without one, 32-bit texels follow the rule of files without bit fields.
        if (!(l.masks[0] | l.masks[1] | l.masks[2])) {
            const uint32_t alpha = l.masks[3];
            DefaultMasks(l.depth, l.depth == 32, l.masks);
            if (alpha)
                l.masks[3] = alpha;
            else
                l.alphaIfAnyFourthByte = l.depth == 32;
        }
        for (uint32_t mask : l.masks)
            if (!MaskFits(mask, l.depth)) return "bit fields that are not one run of bits within the depth";
    } else if (l.depth >= 16) {
        DefaultMasks(l.depth, l.depth == 32, l.masks);
        l.alphaIfAnyFourthByte = l.depth == 32;
    }
    l.paletteAt = headerEnd;
    l.pixelsAt = Le32(data + 10);
    if (l.depth <= 8) {
        const uint32_t most = 1u << l.depth;
        if (colours > most) return "more colours than its depth indexes";
        const uint64_t declared = colours ? colours : most;
        // A file whose pixel offset points at its palette has its pixels after the
        // palette, when they fit there.
        const uint64_t after = l.pixelsAt + declared * l.entryBytes;
        if (l.pixelsAt == headerEnd && after < size &&
            (l.compression != 0 || l.height <= (size - after) / RowBytes(l.width, l.depth)))
            l.pixelsAt = after;
        // Only the entries before the pixels are palette, whatever the count says.
        const uint64_t room = l.pixelsAt > l.paletteAt ? (l.pixelsAt - l.paletteAt) / l.entryBytes : 0;
        l.paletteEntries = uint32_t(std::min(declared, room));
    }
    if (l.pixelsAt < headerEnd || l.pixelsAt >= size) return "pixel data outside the file";
    if (l.compression == 0 || l.compression == 3) {
        if (l.height > (size - l.pixelsAt) / RowBytes(l.width, l.depth)) return "rows past the end of the file";
    }
    *layout = l;
    return nullptr;
}

bool DecodeBmp(const void* data, size_t size, uint64_t maxPixels, BmpImage* image, const char** why) {
    *image = BmpImage();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    BmpLayout l;
    const char* refused = data ? ReadBmpLayout(bytes, size, &l) : "no data";
    if (!refused && uint64_t(l.width) * l.height > maxPixels) refused = "more texels than a picture may have";
    try {
        BmpImage out;
        out.width = l.width;
        out.height = l.height;
        out.depth = l.depth;
        out.indexed = l.depth <= 8;
        if (refused) {
        } else if (out.indexed) {
            out.palette.assign(256, 0xFF000000u);
            for (uint32_t i = 0; i < l.paletteEntries; ++i) {
                const uint8_t* p = bytes + l.paletteAt + size_t(i) * l.entryBytes;
                out.palette[i] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
            out.indexes.assign(size_t(l.width) * l.height, 0);
            if (l.compression == 0)
                DecodeIndexes(bytes, l, &out);
            else
                refused = DecodeRunLength(bytes, size, l, &out);
        } else {
            DecodeColours(bytes, l, l.alphaIfAnyFourthByte && AnyFourthByte(bytes, l), &out);
        }
        if (!refused) *image = std::move(out);
    } catch (const std::bad_alloc&) {
        refused = "out of memory";
    }
    if (refused && why) *why = refused;
    return !refused;
}

}  // namespace imageformat
