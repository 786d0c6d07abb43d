/*
 * Keeps each texture's texels on the CPU and makes or refreshes its OpenGL copy lazily, when the
 * GL thread binds it; a render target holds a framebuffer and a GL-only picture that TakeTexture
 * turns into an ordinary texture. Lock records a writing rectangle, Unlock folds it into the dirty
 * rectangle, and BindLocked, Unlock on the GL thread, or ProcessPending uploads that dirty part.
 * Calls made off the GL thread queue their uploads and deletions for ProcessPending or ReleaseGl.
 * Changed bumps the counter that Bind's lock-free cache compares against, so a cached name is
 * reused only while no such change has happened.
 */
#include "platform/hge/TextureStore.h"

#include <algorithm>

namespace hgeplatform {

namespace {
constexpr uint32_t kTextureKind = 0;
constexpr uint32_t kTargetKind = 0x80000000u;

// Both sides must be 1 to kMaxSide (16384); Create and CreateTarget return 0 for anything else.
bool ValidSize(int width, int height) {
    return width > 0 && height > 0 && width <= TextureStore::kMaxSide && height <= TextureStore::kMaxSide;
}
}  // namespace

// Grows the rectangle to the bounding box of itself and [ax,bx) x [ay,by). An empty rectangle is
// replaced outright so that its zero corners do not pull the box to the origin. Example: (2,2,4,4)
// plus (10,0,12,1) gives (2,0,12,4).
void TextureStore::Rect::Add(int ax, int ay, int bx, int by) {
    if (Empty()) {
        x0 = ax, y0 = ay, x1 = bx, y1 = by;
        return;
    }
    x0 = std::min(x0, ax);
    y0 = std::min(y0, ay);
    x1 = std::max(x1, bx);
    y1 = std::max(y1, by);
}

TextureStore::TextureStore() : textures_(kTextureKind), targets_(kTargetKind) {}

TextureStore::~TextureStore() = default;

// Leaves the new texture bound to GL_TEXTURE_2D. A null `pixels` allocates storage with undefined
// texels, which BindLocked relies on for a texture that is still under a write lock.
GLuint TextureStore::MakeGlTexture(int width, int height, const uint32_t* pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, kPictureFormat, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    return name;
}

// ANDs every texel of a row into the alpha mask, so the mask stays at 0xFF000000 or above only if
// each texel's top byte is 0xFF. One texel with alpha 0xFE drops it below and ends the scan. An
// empty rectangle counts as opaque.
bool TextureStore::AllOpaque(const Texture& t, const Rect& r) {
    for (int y = r.y0; y < r.y1; ++y) {
        const uint32_t* row = t.pixels.data() + size_t(y) * size_t(t.width);
        uint32_t all = 0xFF000000u;
        for (int x = r.x0; x < r.x1; ++x) all &= row[x];
        if (all < 0xFF000000u) return false;
    }
    return true;
}

void TextureStore::Upload(Texture& t, const Rect& r) {
    const bool whole = r.x0 == 0 && r.y0 == 0 && r.x1 == t.width && r.y1 == t.height;
    // The flag can become true only after a whole-picture upload or when the copy was already
    // opaque. An opaque part uploaded into a non-opaque copy leaves the flag false, because the
    // texels outside the part are not rescanned.
    t.opaque = (whole || t.opaque) && AllOpaque(t, r);
    glBindTexture(GL_TEXTURE_2D, t.gl);
    // Row length tells GL that the CPU pitch is the full width, and the skips start the read at
    // (x0,y0). For example, with width 256 and r = (16,8)-(48,40), a 32x32 block is sent, starting
    // at index 8*256+16.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, r.x0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, r.y0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, GL_BGRA, GL_UNSIGNED_BYTE,
                    t.pixels.data());
    // Put back to their defaults so that later uploads, such as MakeGlTexture's full image, read
    // tightly packed texels.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

void TextureStore::ReadBack(Texture& t) {
    glFinish();  // see Test_ReadPixels: read-backs must wait for the drawing
    // Allocates the CPU copy, which a taken target picture lacks until it is first read.
    t.pixels.resize(size_t(t.width) * size_t(t.height));
    glBindTexture(GL_TEXTURE_2D, t.gl);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, t.pixels.data());
    // From here on the CPU copy is the current one, and later Locks skip the read-back.
    t.gpuNewer = false;
}

// GL names are deleted at once only on the GL thread; from elsewhere they are parked for
// ProcessPending or ReleaseGl. Zero names are skipped.
void TextureStore::Delete(GLuint texture, GLuint framebuffer, bool onGlThread) {
    if (onGlThread) {
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (texture) glDeleteTextures(1, &texture);
        return;
    }
    if (texture) deadTextures_.push_back(texture);
    if (framebuffer) deadFramebuffers_.push_back(framebuffer);
}

uint32_t TextureStore::Create(int width, int height, std::vector<uint32_t>&& pixels) {
    // A pixel vector whose length is not exactly width*height is rejected without being moved
    // from.
    if (!ValidSize(width, height) || pixels.size() != size_t(width) * size_t(height)) return 0;
    Texture t;
    t.width = width;
    t.height = height;
    t.pixels = std::move(pixels);
    // No GL copy is made here; BindLocked makes one at the first bind.
    std::lock_guard<std::mutex> lock(mutex_);
    return textures_.Add(std::move(t));
}

void TextureStore::Free(uint32_t texture, bool onGlThread) {
    std::lock_guard<std::mutex> lock(mutex_);
    Texture* t = textures_.Find(texture);
    if (!t) return;
    // Changed, after the removal, clears Bind's cache so that the freed GL name is not handed out
    // again for this handle.
    Delete(t->gl, 0, onGlThread);
    textures_.Remove(texture);
    Changed();
}

bool TextureStore::Size(uint32_t texture, int* width, int* height) {
    std::lock_guard<std::mutex> lock(mutex_);
    Texture* t = textures_.Find(texture);
    if (!t) return false;
    if (width) *width = t->width;
    if (height) *height = t->height;
    return true;
}

// Returns a pointer to texel (x,y) in the CPU copy, whose pitch is still the full width. A width
// or height of 0 means up to the right or bottom edge: a 100x50 texture locked at (10,5,0,0)
// covers 90x45 texels.
uint32_t* TextureStore::Lock(uint32_t texture, bool readOnly, int x, int y, int width, int height,
                             bool onGlThread) {
    std::lock_guard<std::mutex> lock(mutex_);
    Texture* t = textures_.Find(texture);
    if (!t) return nullptr;
    if (x < 0 || y < 0 || x >= t->width || y >= t->height || width < 0 || height < 0) return nullptr;
    if (width == 0) width = t->width - x;
    if (height == 0) height = t->height - y;
    // Checked after the zero expansion, and compared against width - x so that x + width cannot
    // overflow.
    if (width > t->width - x || height > t->height - y) return nullptr;
    if (t->gpuNewer) {
        // A drawn-into picture lives in GL; only the GL thread can fetch it.
        if (!onGlThread) return nullptr;
        ReadBack(*t);
    }
    // Only write locks are tracked. Repeated write locks grow one rectangle, which stays out of
    // uploads until Unlock.
    if (!readOnly) t->writing.Add(x, y, x + width, y + height);
    return t->pixels.data() + size_t(y) * size_t(t->width) + size_t(x);
}

void TextureStore::Unlock(uint32_t texture, bool onGlThread) {
    std::lock_guard<std::mutex> lock(mutex_);
    Texture* t = textures_.Find(texture);
    if (!t) return;
    if (!t->writing.Empty()) {
        // Moving the writing rectangle into dirty is what lets BindLocked and ProcessPending
        // upload these texels; until then both leave the texture alone.
        t->dirty.Add(t->writing.x0, t->writing.y0, t->writing.x1, t->writing.y1);
        t->writing = Rect();
    }
    if (t->dirty.Empty() || !t->gl) return;  // no GL copy yet: made whole when drawn
    if (!onGlThread) {
        // Changed makes Bind miss its cache, so a bind before ProcessPending still uploads the
        // texels under the mutex.
        pendingUploads_.push_back(texture);
        Changed();
        return;
    }
    Upload(*t, t->dirty);
    t->dirty = Rect();
}

GLuint TextureStore::BindLocked(uint32_t texture) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Read under the mutex, which every change holds: the names remembered below are
    // current as of this value.
    const uint32_t changes = changes_.load(std::memory_order_relaxed);
    // Any cached name may now be stale, so all 64 slots are cleared rather than working out which
    // one changed.
    if (changes != boundChanges_) {
        for (Bound& b : bound_) b = Bound();
        boundChanges_ = changes;
    }
    Texture* t = textures_.Find(texture);
    if (!t) return 0;
    if (!t->writing.Empty()) {
        // Being written: the GL copy keeps what it had (a first one is made blank and
        // filled at Unlock).
        if (!t->gl) {
            t->gl = MakeGlTexture(t->width, t->height, nullptr);
            // The blank copy's texels are undefined, so it is not opaque, and the whole picture is
            // marked dirty.
            t->opaque = false;
            t->dirty = Rect();
            t->dirty.Add(0, 0, t->width, t->height);
        }
    } else if (!t->gl) {
        // The first bind of an unlocked texture uploads the whole CPU copy, so any pending dirty
        // rectangle is already covered.
        t->gl = MakeGlTexture(t->width, t->height, t->pixels.data());
        t->opaque = AllOpaque(*t, Rect{0, 0, t->width, t->height});
        t->dirty = Rect();
    } else if (!t->dirty.Empty()) {
        Upload(*t, t->dirty);
        t->dirty = Rect();
    }
    // Cached by handle modulo 64, so handles 3 and 67 evict each other; an entry holds only until
    // the next Changed.
    bound_[texture % kBoundSlots] = Bound{texture, t->gl};
    return t->gl;
}

bool TextureStore::Opaque(uint32_t texture) {
    std::lock_guard<std::mutex> lock(mutex_);
    Texture* t = textures_.Find(texture);
    // The CPU side does not know the alpha of a picture drawn by GL, so gpuNewer forces false.
    return t && t->gl && !t->gpuNewer && t->opaque;
}

// Only the size is stored; the framebuffer and its texture are made lazily by TargetFramebuffer on
// the GL thread.
uint32_t TextureStore::CreateTarget(int width, int height) {
    if (!ValidSize(width, height)) return 0;
    Target t;
    t.width = width;
    t.height = height;
    std::lock_guard<std::mutex> lock(mutex_);
    return targets_.Add(t);
}

void TextureStore::FreeTarget(uint32_t target, bool onGlThread) {
    std::lock_guard<std::mutex> lock(mutex_);
    Target* t = targets_.Find(target);
    if (!t) return;
    Delete(t->texture, t->framebuffer, onGlThread);
    targets_.Remove(target);
}

bool TextureStore::TargetFramebuffer(uint32_t target, GLuint* framebuffer, int* width, int* height) {
    std::lock_guard<std::mutex> lock(mutex_);
    Target* t = targets_.Find(target);
    if (!t) return false;
    // Leaves the target's framebuffer bound to GL_FRAMEBUFFER, whether or not it turns out
    // complete.
    if (!t->framebuffer) glGenFramebuffers(1, &t->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
    if (!t->texture) {
        // Zero texels make a fresh target, or one whose picture was taken, start fully
        // transparent.
        const std::vector<uint32_t> blank(size_t(t->width) * size_t(t->height), 0u);
        t->texture = MakeGlTexture(t->width, t->height, blank.data());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
    }
    // On an incomplete framebuffer the outputs are left untouched, and the names made so far stay
    // with the target.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    *framebuffer = t->framebuffer;
    *width = t->width;
    *height = t->height;
    return true;
}

// Moves the target's GL picture into a new texture handle without copying it. gpuNewer marks that
// its texels exist only in GL, so the first Lock reads them back on the GL thread.
uint32_t TextureStore::TakeTexture(uint32_t target) {
    std::lock_guard<std::mutex> lock(mutex_);
    Target* t = targets_.Find(target);
    if (!t) return 0;
    Texture tex;
    tex.width = t->width;
    tex.height = t->height;
    // A drawn picture gets its CPU copy when first locked; a target never drawn into is blank.
    if (!t->texture) tex.pixels.assign(size_t(t->width) * size_t(t->height), 0u);
    tex.gl = t->texture;
    tex.gpuNewer = t->texture != 0;
    // The framebuffer keeps the taken picture attached until it draws again; then it gets
    // a new one (TargetFramebuffer attaches a fresh texture).
    t->texture = 0;
    return textures_.Add(std::move(tex));
}

void TextureStore::ProcessPending() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Framebuffers are deleted before the textures that may be attached to them.
    if (!deadFramebuffers_.empty())
        glDeleteFramebuffers(GLsizei(deadFramebuffers_.size()), deadFramebuffers_.data());
    if (!deadTextures_.empty()) glDeleteTextures(GLsizei(deadTextures_.size()), deadTextures_.data());
    deadFramebuffers_.clear();
    deadTextures_.clear();
    for (uint32_t handle : pendingUploads_) {
        Texture* t = textures_.Find(handle);
        // Skips handles freed meanwhile, textures whose GL copy was dropped or that a bind has
        // already uploaded, and textures locked for writing again. Those last stay dirty for a
        // later Unlock or bind.
        if (!t || !t->gl || t->dirty.Empty() || !t->writing.Empty()) continue;
        Upload(*t, t->dirty);
        t->dirty = Rect();
    }
    pendingUploads_.clear();
}

// Drawn-into pictures are read back first so that their texels survive in the CPU copy. Clearing
// gl and dirty makes the next bind rebuild each copy from the CPU texels.
void TextureStore::ReleaseGl() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (GLuint f : deadFramebuffers_) glDeleteFramebuffers(1, &f);
    for (GLuint t : deadTextures_) glDeleteTextures(1, &t);
    deadFramebuffers_.clear();
    deadTextures_.clear();
    pendingUploads_.clear();
    // Without this, Bind's cache would keep handing out the names deleted below.
    Changed();
    textures_.ForEach([](Texture& t) {
        if (t.gl && t.gpuNewer) ReadBack(t);
        if (t.gl) glDeleteTextures(1, &t.gl);
        t.gl = 0;
        t.dirty = Rect();
    });
    targets_.ForEach([](Target& t) {
        if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
        if (t.texture) glDeleteTextures(1, &t.texture);
        // Targets go back to their lazy state; TargetFramebuffer makes new names if a context
        // returns.
        t.framebuffer = t.texture = 0;
    });
}

// Drops both tables and all queues without any GL call. Changed still invalidates Bind's cache.
void TextureStore::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    Changed();
    textures_.Clear();
    targets_.Clear();
    pendingUploads_.clear();
    deadTextures_.clear();
    deadFramebuffers_.clear();
}

}  // namespace hgeplatform
