// BMP files to texels: the files ImageMagick writes (the 108 and 124-byte headers, bit
// fields with and without alpha, run-length rows) and hand-made run-length files against
// their reference decodes in tests/data/bmp (see its README); damaged files refused with
// their reason; run-length data that reaches past its rows kept inside the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/hge/ImageDecoder.h"
#include "platform/hge/hge.h"
#include "platform/image/BmpDecoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Fixture(const std::string& name, const char* extension) {
    const Bytes bytes = ReadFile(std::string(BMP_FIXTURES_DIR) + "/" + name + extension);
    EXPECT_FALSE(bytes.empty()) << name << extension;
    return bytes;
}

void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::string why;
};

Decoded Decode(const Bytes& file) {
    Decoded d;
    d.ok = hgeplatform::DecodeImage(file.data(), uint32_t(file.size()), 16384, &d.width, &d.height, &d.pixels,
                                    &d.why);
    return d;
}

const char* const kFixtures[] = {
    "v5_24",       "v4_24",       "v5_565",      "v4_565",      "v5_555",
    "v5_1555",     "v5_4444",     "v5_32_alpha", "v4_32_alpha", "v5_32_no_alpha_mask",
    "v5_32_plain", "v5_rle8",     "v3_rle8",     "v3_8",        "v3_4",
    "v3_1",        "rle4",        "rle8_delta",
};

TEST(BmpDecoder, FilesOfCommonToolsDecodeAsTheirReference) {
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        const Bytes reference = Fixture(name, ".rgba");
        const Decoded d = Decode(Fixture(name, ".bmp"));
        ASSERT_TRUE(d.ok) << d.why;
        ASSERT_EQ(size_t(d.width) * size_t(d.height) * 4, reference.size());
        int wrong = 0;
        for (size_t i = 0; i < d.pixels.size(); ++i) {
            const uint8_t* rgba = reference.data() + i * 4;
            const uint32_t want = uint32_t(rgba[3]) << 24 | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
            if (d.pixels[i] != want && ++wrong <= 3)
                ADD_FAILURE() << "texel " << i % size_t(d.width) << ", " << i / size_t(d.width) << ": " << std::hex
                              << d.pixels[i] << " instead of " << want;
        }
    }
}

// Every prefix of every fixture is refused or decoded whole, read within its bytes (the
// copy is exactly the prefix, so a read past it is a sanitizer fault).
TEST(BmpDecoder, EveryPrefixIsRefusedOrWhole) {
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        const Bytes file = Fixture(name, ".bmp");
        for (size_t size = 1; size < file.size(); ++size) {
            const Decoded d = Decode(Bytes(file.begin(), file.begin() + long(size)));
            if (d.ok) {
                EXPECT_EQ(9, d.width) << size;
                EXPECT_EQ(6, d.height) << size;
            } else {
                EXPECT_TRUE(d.pixels.empty());
                EXPECT_FALSE(d.why.empty());
            }
        }
    }
}

// A 9 x 6 run-length file with a 16-colour palette (index i is 0xFF0000ii | i << 8) and
// the given data.
Bytes RunLength(unsigned compression, const Bytes& stream, uint32_t width = 9, uint32_t height = 6) {
    Bytes b(54 + 64, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 10, uint32_t(b.size()));
    Put32(b, 14, 40);
    Put32(b, 18, width);
    Put32(b, 22, height);
    b[26] = 1;
    b[28] = compression == 1 ? 8 : 4;
    Put32(b, 30, compression);
    Put32(b, 46, 16);
    for (uint32_t i = 0; i < 16; ++i) Put32(b, 54 + 4 * i, i << 8 | i);
    for (const uint8_t byte : stream) b.push_back(byte);
    Put32(b, 2, uint32_t(b.size()));
    return b;
}

// A 2 x 2 file of `depth` bits with an information header of `infoSize` bytes, compression
// `compression` (3: bit fields, the three masks after a 40-byte header, four in a larger
// one), and texel values `stored` in file order (bottom row first).
Bytes TwoByTwo(uint32_t infoSize, unsigned depth, unsigned compression, const std::vector<uint32_t>& masks,
               const std::vector<uint32_t>& stored) {
    const size_t masksAfter = infoSize == 40 && compression == 3 ? 12 : 0;
    Bytes b(14 + infoSize + masksAfter, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 10, uint32_t(b.size()));
    Put32(b, 14, infoSize);
    Put32(b, 18, 2);
    Put32(b, 22, 2);
    b[26] = 1;
    b[28] = uint8_t(depth);
    Put32(b, 30, compression);
    for (size_t i = 0; i < masks.size(); ++i) Put32(b, 54 + 4 * i, masks[i]);
    const size_t rowBytes = (2 * depth / 8 + 3) / 4 * 4;
    for (size_t row = 0; row < 2; ++row) {
        Bytes bytes(rowBytes, 0);
        for (size_t x = 0; x < 2; ++x)
            for (unsigned i = 0; i < depth / 8; ++i) bytes[x * depth / 8 + i] = uint8_t(stored[row * 2 + x] >> (8 * i));
        b.insert(b.end(), bytes.begin(), bytes.end());
    }
    Put32(b, 2, uint32_t(b.size()));
    return b;
}

// Bit fields whose colour masks are all zero name no layout: the default one, as in a file
// without bit fields, and then the same rule for a 32-bit file's fourth bytes (alpha only
// when some texel's is non-zero, else opaque). A 40-byte header has no alpha mask, so its
// zero masks are all of them; a larger header's alpha mask, when given, is kept.
TEST(BmpDecoder, ZeroMasksMeanTheLayoutOfAFileWithoutBitFields) {
    const std::vector<uint32_t> clear = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC};
    const std::vector<uint32_t> someAlpha = {0x00112233, 0x80445566, 0x00778899, 0xFFAABBCC};
    // Top row first.
    const std::vector<uint32_t> opaque = {0xFF778899, 0xFFAABBCC, 0xFF112233, 0xFF445566};
    const std::vector<uint32_t> keptAlpha = {0x00778899, 0xFFAABBCC, 0x00112233, 0x80445566};
    const std::vector<uint32_t> none = {0, 0, 0, 0};
    struct Case {
        const char* name;
        Bytes file;
        std::vector<uint32_t> want;
        bool alpha;  // what the decoder reports, and what the game's pictures keep
    };
    const Case cases[] = {
        {"no bit fields, fourth bytes 0", TwoByTwo(40, 32, 0, {}, clear), opaque, false},
        {"no bit fields, some fourth bytes", TwoByTwo(40, 32, 0, {}, someAlpha), keptAlpha, true},
        {"40-byte header, zero masks, fourth bytes 0", TwoByTwo(40, 32, 3, {0, 0, 0}, clear), opaque, false},
        {"40-byte header, zero masks, some fourth bytes", TwoByTwo(40, 32, 3, {0, 0, 0}, someAlpha), keptAlpha, true},
        {"124-byte header, zero masks, fourth bytes 0", TwoByTwo(124, 32, 3, none, clear), opaque, false},
        {"124-byte header, zero masks, some fourth bytes", TwoByTwo(124, 32, 3, none, someAlpha), keptAlpha, true},
        {"108-byte header, zero masks, fourth bytes 0", TwoByTwo(108, 32, 3, none, clear), opaque, false},
        {"zero colour masks, an alpha mask", TwoByTwo(124, 32, 3, {0, 0, 0, 0xFF000000u}, clear),
         {0x00778899, 0x00AABBCC, 0x00112233, 0x00445566}, true},
        {"explicit masks, no alpha mask", TwoByTwo(124, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0}, someAlpha), opaque, false},
        {"24 bits, zero masks", TwoByTwo(40, 24, 3, {0, 0, 0}, clear), opaque, false},
        {"16 bits, zero masks: 5-5-5", TwoByTwo(40, 16, 3, {0, 0, 0}, {0x7C00, 0x03E0, 0x001F, 0x7FFF}),
         {0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = Decode(c.file);
        ASSERT_TRUE(d.ok) << d.why;
        ASSERT_EQ(2, d.width);
        ASSERT_EQ(2, d.height);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(c.want[i], d.pixels[i]) << std::hex << "texel " << i;
        imageformat::BmpImage image;
        ASSERT_TRUE(imageformat::DecodeBmp(c.file.data(), c.file.size(), 4, &image));
        EXPECT_EQ(c.alpha, image.alpha);
    }
}

TEST(BmpDecoder, DamagedFilesAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        Bytes file;
        const char* why;
    };
    Bytes cut = Fixture("v5_24", ".bmp");
    cut.resize(cut.size() - 30);
    Bytes cutRunLength = Fixture("v5_rle8", ".bmp");
    cutRunLength.resize(cutRunLength.size() - 20);
    Bytes offsetPast = Fixture("v5_24", ".bmp");
    Put32(offsetPast, 10, uint32_t(offsetPast.size()) + 100);
    Bytes offsetInHeader = Fixture("v5_24", ".bmp");
    Put32(offsetInHeader, 10, 40);
    Bytes offsetTooLate = Fixture("v5_24", ".bmp");
    Put32(offsetTooLate, 10, 200);  // rows would run past the end
    Bytes colours = Fixture("v3_4", ".bmp");
    Put32(colours, 46, 17);
    Bytes scattered = Fixture("v5_565", ".bmp");
    Put32(scattered, 54, 0xF801);
    Bytes wide = Fixture("v5_565", ".bmp");
    Put32(wide, 54, 0x1F800);
    Bytes unknown = Fixture("v5_24", ".bmp");
    Put32(unknown, 14, 64);
    Bytes compression = Fixture("v5_24", ".bmp");
    Put32(compression, 30, 4);  // an embedded JPEG
    Bytes depth = Fixture("v5_24", ".bmp");
    depth[28] = 2;
    Bytes topDownRuns = Fixture("v5_rle8", ".bmp");
    Put32(topDownRuns, 22, uint32_t(-6));
    Bytes noTexels = Fixture("v5_24", ".bmp");
    Put32(noTexels, 18, 0);
    const Case cases[] = {
        {"rows cut short", cut, "BMP: rows past the end of the file"},
        {"run-length data cut short", cutRunLength, "BMP: run-length data ends before the picture does"},
        {"pixel offset past the file", offsetPast, "BMP: pixel data outside the file"},
        {"pixel offset inside the header", offsetInHeader, "BMP: pixel data outside the file"},
        {"pixel offset leaving too few rows", offsetTooLate, "BMP: rows past the end of the file"},
        {"more colours than the depth", colours, "BMP: more colours than its depth indexes"},
        {"a mask of two runs", scattered, "BMP: bit fields that are not one run of bits within the depth"},
        {"a mask past the depth", wide, "BMP: bit fields that are not one run of bits within the depth"},
        {"a header of another family", unknown, "BMP: information header of an unknown size"},
        {"an embedded JPEG", compression, "BMP: a compression of no known kind"},
        {"two bits a texel", depth, "BMP: a depth that does not go with its compression"},
        {"run-length rows from the top", topDownRuns, "BMP: run-length rows stored from the top"},
        {"no texels", noTexels, "BMP: no texels"},
        {"an absolute run past the data", RunLength(1, {0, 200, 1, 2, 3}),
         "BMP: run-length data ends inside an absolute run"},
        {"a delta past the data", RunLength(1, {0, 2, 1}), "BMP: run-length data ends inside a delta"},
        {"no end of bitmap", RunLength(2, {9, 0x12, 0, 0, 9, 0x34}),
         "BMP: run-length data ends before the picture does"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = Decode(c.file);
        EXPECT_FALSE(d.ok);
        EXPECT_TRUE(d.pixels.empty());
        EXPECT_EQ(c.why, d.why);
    }
}

// Runs that reach past their row are clipped to it; deltas and ends of line past the
// picture end it; an end of bitmap leaves index 0. Nothing lands outside the picture.
TEST(BmpDecoder, RunLengthDataStaysInsideThePicture) {
    struct Case {
        const char* name;
        Bytes file;
        // The texels of a 3 x 2 picture as indexes, top row first.
        uint8_t want[6];
    };
    const Case cases[] = {
        {"a run of 255 in a row of 3", RunLength(1, {255, 7, 0, 0, 2, 8, 0, 1}, 3, 2), {8, 8, 0, 7, 7, 7}},
        {"an absolute run past the row", RunLength(1, {0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 2, 9, 0, 1}, 3, 2), {9, 9, 0, 1, 2, 3}},
        {"RLE4 runs past the row", RunLength(2, {255, 0x12, 0, 0, 0, 4, 0x34, 0x56, 0, 1}, 3, 2), {3, 4, 5, 1, 2, 1}},
        {"a delta past the right edge", RunLength(1, {1, 4, 0, 2, 200, 0, 1, 6, 0, 0, 3, 5, 0, 1}, 3, 2),
         {5, 5, 5, 4, 0, 0}},
        {"a delta past the top", RunLength(1, {1, 4, 0, 2, 0, 200, 3, 9}, 3, 2), {0, 0, 0, 4, 0, 0}},
        {"ends of line past the top", RunLength(1, {3, 1, 0, 0, 3, 2, 0, 0, 0, 0, 0, 0, 3, 3}, 3, 2),
         {2, 2, 2, 1, 1, 1}},
        {"an early end of bitmap", RunLength(1, {2, 6, 0, 1}, 3, 2), {0, 0, 0, 6, 6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = Decode(c.file);
        ASSERT_TRUE(d.ok) << d.why;
        ASSERT_EQ(3, d.width);
        ASSERT_EQ(2, d.height);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(0xFF000000u | uint32_t(c.want[i]) << 8 | c.want[i], d.pixels[i]) << "texel " << i;
    }
}

TEST(BmpDecoder, ARefusedTextureSaysWhy) {
    HGE* hge = hgeCreate(HGE_VERSION);
    Bytes file = Fixture("v5_rle8", ".bmp");
    file.resize(file.size() - 20);
    EXPECT_EQ(0u, hge->Texture_Load(file.data(), DWORD(file.size()), false));
    EXPECT_STREQ("BMP: run-length data ends before the picture does", hge->System_GetErrorMessage());
    EXPECT_EQ(0u, hge->Texture_Load(file.data(), 0, false));
    EXPECT_STREQ("picture: the file is empty", hge->System_GetErrorMessage());
    const Bytes good = Fixture("v5_rle8", ".bmp");
    const HTEXTURE texture = hge->Texture_Load(good.data(), DWORD(good.size()), false);
    EXPECT_NE(0u, texture);
    EXPECT_STREQ("", hge->System_GetErrorMessage());
    hge->Texture_Free(texture);
    hge->Release();
}

}  // namespace
