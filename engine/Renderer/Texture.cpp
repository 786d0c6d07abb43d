#include "engine/Renderer/Texture.h"

#include <algorithm>
#include <cstring>

#include "engine/Renderer/TextureBlur.h"

namespace EngineCore {

Texture::Texture()
{
    SetType(RT_TEXTURE);
}

Texture::Texture(const Texture& other)
    : Resource(other), _locked(other._locked), _width(other._width), _height(other._height)
{
}

Texture& Texture::operator=(const Texture& other)
{
    Resource::operator=(other);
    _locked = other._locked;
    _width = other._width;
    _height = other._height;
    return *this;
}

Texture::~Texture() = default;

bool Texture::IsValid() const
{
    return true;
}

void Texture::Unlock()
{
    _locked = false;
}

bool Texture::Lock(unsigned, unsigned, unsigned, unsigned, bool, uint32_t*&)
{
    _locked = true;
    return true;
}

bool Texture::DirectAccess(unsigned char*)
{
    return true;
}

void Texture::SetSize(unsigned width, unsigned height)
{
    _width = width;
    _height = height;
}

// The blur works on a copy of the rows, outside the pixels lock: a hit test or a draw of the
// other side waits for two short copies, never for the passes. Only the colour is written
// back, over the texels' alpha as it is then, so an alpha written meanwhile stays. A second
// blur of this texture waits at the blur lock until the first has written back, so it
// blurs the first one's result; blurs that wait go in the order they asked.
bool Texture::MakeBlur(unsigned passes, unsigned rows)
{
    const std::lock_guard<TicketLock> turn(_blurLock);
    std::vector<uint32_t> copy;
    unsigned width = 0;
    unsigned blurred = 0;
    {
        const std::lock_guard<std::mutex> held(_pixelsLock);
        uint32_t* pixels = nullptr;
        if (!Lock(0, 0, _width, _height, true, pixels)) {
            return false;
        }
        width = _width;
        blurred = std::min(rows, _height);
        if (pixels != nullptr && passes > 0) {
            copy.assign(pixels, pixels + static_cast<size_t>(width) * blurred);
        }
        Unlock();
    }
    if (copy.empty()) {
        return true;
    }
    BlurCopy(copy.data(), width, blurred, passes);

    const std::lock_guard<std::mutex> held(_pixelsLock);
    uint32_t* pixels = nullptr;
    if (!Lock(0, 0, _width, _height, false, pixels)) {
        return false;
    }
    // A picture given another size meanwhile no longer has the rows that were blurred.
    if (pixels != nullptr && _width == width && _height >= blurred) {
        for (size_t i = 0; i < copy.size(); ++i) {
            pixels[i] = (pixels[i] & 0xFF000000u) | (copy[i] & 0x00FFFFFFu);
        }
    }
    Unlock();
    return true;
}

void Texture::BlurCopy(uint32_t* copy, unsigned width, unsigned rows, unsigned passes)
{
    BlurTopRows(copy, width, rows, passes);
}

void Texture::BlurRow(const uint32_t* const pixels, int count, std::vector<unsigned char>& out)
{
    if (count < 1) {
        return;
    }
    std::vector<float> scratch(BlurLineScratchSize(count));
    std::vector<uint32_t> line(static_cast<size_t>(count));
    BlurLine(pixels, count, line.data(), scratch.data());
    std::memcpy(out.data(), line.data(), line.size() * sizeof(uint32_t));
}

void Texture::GetKernelIndeces(int centre, int count, std::vector<int>& out)
{
    for (int j = 0; j < 13; ++j) {
        out[j] = std::clamp(centre - 6 + j, 0, count - 1);
    }
}

}  // namespace EngineCore
