#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/Resources/Resource.h"
#include "engine/System/TicketLock.h"

namespace EngineCore {

// The abstract image resource. The engine keeps its size and a locked flag; the
// back-end loads the image and implements locking. Locked pixels are 32-bit ARGB
// (alpha in bits 24-31, blue in 0-7), stored row after row, `width` per row.
//
// A texture is shared by name, so scripts of both sides of a load may read and write its
// texels at once: every Lock ... Unlock span is made holding PixelsLock() (MakeBlur takes
// it itself, twice and briefly: it blurs a copy). Spans under it stay short, a copy or one
// pass over the texels: the loading frame may wait for them. It is taken after the render
// lock and any class-wide record lock, never before them, and nothing else is taken under
// it but the back-end's own store lock.
//
// Blurs of one texture add up: each holds the texture's blur lock from its copy to its
// write-back, so a second blur copies what the first wrote. The blur lock is taken before
// the pixels lock and never under it or under the render lock; only blurs wait for it.
// Blurs of one texture take their turns in the order they were asked for: a thread that
// blurs back to back never goes again ahead of one that asked meanwhile, so a loading frame
// that blurs a texture the loading state keeps blurring waits for one of its blurs at most.
class Texture : public Resource {
public:
    Texture();
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);
    ~Texture() override;

    bool IsValid() const override;

    // Base bodies only keep the locked flag; the back-end hands out the pixels.
    virtual void Unlock();
    virtual bool Lock(unsigned x, unsigned y, unsigned width, unsigned height, bool readOnly, uint32_t*& pixels);
    virtual bool DirectAccess(unsigned char* data);

    unsigned GetWidth() const { return _width; }
    unsigned GetHeight() const { return _height; }
    bool IsLocked() const { return _locked; }

    // Blurs the colour (never the alpha) of the top min(rows, height) rows in
    // place with a separable 13-tap Gaussian (sigma 2), `passes` times. False when
    // the texture cannot be locked. Rows below are neither read nor written.
    // Results do not depend on the number of threads.
    bool MakeBlur(unsigned passes, unsigned rows);

    // Held by whoever locks the texels, for as long as they stay locked.
    std::mutex& PixelsLock() const { return _pixelsLock; }
    // Blurs of this texture waiting for another to end. For tests: a blur known to queue.
    unsigned BlursQueued() const { return _blurLock.Waiting(); }

protected:
    void SetSize(unsigned width, unsigned height);
    // MakeBlur's passes over its copy of the top `rows` rows, `width` texels each; runs with
    // only the blur lock held, so the other side of a load reads and writes the texels
    // meanwhile.
    virtual void BlurCopy(uint32_t* copy, unsigned width, unsigned rows, unsigned passes);

private:
    // One line of `count` pixels into `out` (4 * count bytes, read as pixels).
    void BlurRow(const uint32_t* const pixels, int count, std::vector<unsigned char>& out);
    // out[0..12] := centre - 6 + j clamped to 0..count - 1.
    void GetKernelIndeces(int centre, int count, std::vector<int>& out);

    bool _locked = false;
    unsigned _width = 0;
    unsigned _height = 0;
    // Each texture has its own: a copy does not share the original's.
    mutable std::mutex _pixelsLock;
    TicketLock _blurLock;
};

}  // namespace EngineCore
