#pragma once
// A texture whose texels live in memory, filled with the same noise on every run: what the
// blur benches blur, with no device behind it.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/Renderer/Texture.h"

namespace BenchSupport {

class MemoryTexture : public EngineCore::Texture {
public:
    MemoryTexture(unsigned width, unsigned height) : pixels(static_cast<size_t>(width) * height)
    {
        SetSize(width, height);
        std::mt19937 random(7);
        for (uint32_t& p : pixels) {
            p = static_cast<uint32_t>(random());
        }
    }
    bool Lock(unsigned, unsigned, unsigned, unsigned, bool, uint32_t*& out) override
    {
        out = pixels.data();
        return true;
    }

    std::vector<uint32_t> pixels;
};

}  // namespace BenchSupport
