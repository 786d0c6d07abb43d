/*
 * Resolves fixture names under the test video data directory, reads a fixture whole as bytes, and
 * turns a raw RGB24 reference picture into opaque ARGB pixels.
 */
#include "tests/support/VideoFixtures.h"

#include <fstream>
#include <iterator>

namespace TestSupport {

std::string VideoFixturePath(const std::string& name)
{
    return std::string(TEST_VIDEO_DATA_DIR) + "/" + name;
}

std::vector<unsigned char> ReadVideoFixture(const std::string& name)
{
    std::ifstream file(VideoFixturePath(name), std::ios::binary);
    // A file that fails to open yields an empty range, so an empty vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<uint32_t> ReadReferencePicture(const std::string& name)
{
    const std::vector<unsigned char> rgb = ReadVideoFixture(name);
    std::vector<uint32_t> pixels;
    // Each 3 bytes make one pixel, for example 12 34 56 gives 0xFF123456; trailing bytes short of
    // a triple are dropped, so 7 bytes give 2 pixels.
    for (size_t i = 0; i + 3 <= rgb.size(); i += 3)
        pixels.push_back(0xFF000000u | uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
    return pixels;
}

}  // namespace TestSupport
