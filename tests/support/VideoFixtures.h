#pragma once
// Clips made by ffmpeg's libtheora encoder, committed in tests/data/video with ffmpeg's own
// decode of their first frame (scripts/make-video-fixtures.sh made them, and says how).

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

std::string VideoFixturePath(const std::string& name);
// The file's bytes; empty when it cannot be read.
std::vector<unsigned char> ReadVideoFixture(const std::string& name);
// An RGB24 file as opaque ARGB pixels, top row first.
std::vector<uint32_t> ReadReferencePicture(const std::string& name);

}  // namespace TestSupport
