// Scenes, quads and the display scale.
#include <cstring>

#include "platform/hge/Engine.h"

namespace hgeplatform {

namespace {
// Deepest nesting Gfx_BeginScene accepts: with eight scenes open, a ninth is refused, whatever its
// target.
constexpr size_t kMaxSceneDepth = 8;
}  // namespace

// Makes a scene current: its framebuffer, a viewport over its whole size, and a projection from
// its seven stored transform values; the last argument tells MakeProjection whether this is the
// screen scene. It runs when a scene opens and again when an inner scene ends, so the enclosing
// scene goes on drawing with its own framebuffer and transform.
void Engine::BindScene(const Scene& s) {
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    glViewport(0, 0, s.width, s.height);
    const float* t = s.transform;
    renderer_.SetProjection(
        MakeProjection(s.width, s.height, t[0], t[1], t[2], t[3], t[4], t[5], t[6], s.target == 0));
}

bool Engine::Gfx_BeginScene(HTARGET target) {
    if (!OnGlThread() || scenes_.size() >= kMaxSceneDepth) return false;
    // Quads queued for the enclosing scene go to its framebuffer first.
    if (!scenes_.empty()) renderer_.Flush();
    Scene scene;
    scene.target = target;
    if (target == 0) {
        // One screen scene at a time; targets may open inside it.
        for (const Scene& s : scenes_)
            if (s.target == 0) return false;
        SwapIfPending(false);
        // Window framebuffer 0 when the picture goes to the window unscaled: no copy.
        scene.framebuffer = CanDrawStraightToWindow() ? 0 : sceneFramebuffer_;
        scene.width = width_;
        scene.height = height_;
    } else if (!textures_.TargetFramebuffer(target, &scene.framebuffer, &scene.width, &scene.height)) {
        // A target that can't be found leaves the enclosing scene bound again, so drawing carries
        // on where it was.
        if (!scenes_.empty()) BindScene(scenes_.back());
        return false;
    }
    // Before the new scene's first quad, pending texture work is done and both the batch and the
    // renderer's state are dropped, so that quad sets its state afresh.
    textures_.ProcessPending();
    ResetBatch();
    renderer_.ForgetState();
    scenes_.push_back(scene);
    BindScene(scene);
    return true;
}

void Engine::Gfx_EndScene() {
    if (!OnGlThread() || scenes_.empty()) return;
    renderer_.Flush();
    ResetBatch();
    // Copied by value, because pop_back destroys the element.
    const Scene ended = scenes_.back();
    scenes_.pop_back();
    if (ended.target == 0) {
        // Drawn straight to the window, the swap is left pending (none while minimised); a scene
        // in the offscreen framebuffer is presented here instead.
        if (ended.framebuffer == 0) {
            lastFrameInWindow_ = true;
            swapPending_ = !minimised_;
        } else {
            lastFrameInWindow_ = false;
            Present();
        }
        // Only a screen scene's end counts as a frame for the renderer and framesInFlight_; target
        // scenes drawn inside it do not.
        renderer_.FrameEnded();
        framesInFlight_.FrameEnded();
    }
    if (!scenes_.empty()) {
        BindScene(scenes_.back());
    } else {
        // With no scene left, the window framebuffer is bound and texture work queued during the
        // scenes is processed.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        textures_.ProcessPending();
    }
}

void Engine::Gfx_Clear(DWORD color) {
    if (!OnGlThread() || scenes_.empty()) return;
    renderer_.Flush();
    // The colour is ARGB: 0x80FF0000 gives red 1.0, green 0, blue 0 and alpha 128/255 ≈ 0.502. The
    // Flush above draws queued quads before the clear.
    glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                 float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Engine::Gfx_RenderQuad(const hgeQuad* quad) {
    if (!quad || scenes_.empty() || std::this_thread::get_id() != glThread_) return;
    // Of the blend mode, only the alpha-blend bit splits batches here; other bits are ignored.
    const int blend = quad->blend & BLEND_ALPHABLEND;
    // The batch's texture may have been freed (on any thread) or edited since the batch
    // began: then it is looked up again.
    if (!batchValid_ || quad->tex != batchTexture_ || blend != batchBlend_ ||
        (quad->tex && textures_.Changes() != batchChanges_)) {
        renderer_.Flush();
        // The change count is read before binding and kept with the batch; a later textured quad
        // compares against it.
        const uint32_t changes = textures_.Changes();
        const GLuint gl = quad->tex ? textures_.Bind(quad->tex) : renderer_.WhiteTexture();
        // A stale texture handle draws nothing.
        if (!gl) {
            ResetBatch();
            return;
        }
        renderer_.SetState(gl, blend != 0, quad->tex);
        batchTexture_ = quad->tex;
        batchBlend_ = blend;
        batchChanges_ = changes;
        batchValid_ = true;
    }
    renderer_.Append(*quad);
}

// Quads batched with `tex` are drawn now and the batch is dropped, so the next quad looks its
// texture up again; a batch of any other texture stays queued.
void Engine::FlushIfUses(HTEXTURE tex) {
    if (batchValid_ && batchTexture_ == tex) {
        renderer_.Flush();
        ResetBatch();
    }
}

void Engine::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
    if (!OnGlThread() || scenes_.empty()) return;
    renderer_.Flush();
    const float t[7] = {x, y, dx, dy, rot, hscale, vscale};
    Scene& s = scenes_.back();
    // Stored in the scene, so BindScene restores this transform when an inner scene ends.
    std::memcpy(s.transform, t, sizeof(t));
    renderer_.SetProjection(MakeProjection(s.width, s.height, x, y, dx, dy, rot, hscale, vscale, s.target == 0));
}

bool Engine::Gfx_GetStretch() { return stretch_; }

void Engine::Gfx_SetStretch(bool stretch) {
    // An unchanged value does nothing; a change while running recomputes the mapping and flags a
    // graphics restore.
    if (stretch_ == stretch) return;
    stretch_ = stretch;
    if (Running()) {
        UpdateMapping();
        gfxRestorePending_ = true;
    }
}

float Engine::Gfx_GetVerticalScale() { return Mapping().vscale; }
float Engine::Gfx_GetVerticalOffset() { return Mapping().voffset; }
float Engine::Gfx_GetHorizontalScale() { return Mapping().hscale; }
float Engine::Gfx_GetHorizontalOffset() { return Mapping().hoffset; }

}  // namespace hgeplatform
