// One blur of a 1024 x 1024 texture in memory (one and four passes over all its rows), on a
// quiet machine and while another thread draws frames through the platform layer: with a
// software renderer that thread keeps one drawing thread per core busy, as a loading screen
// does while a loading state blurs. The blur's own figures are the ones that count; the
// drawing thread's frames per second show what the blur takes from it.
//
// Beside them, what a blur's team of threads costs: a script's blur (one pass over the top
// 384 rows of a 512- or 1024-wide texture) with the calling thread's kept team, as the
// program blurs, and with a team made for the blur; and starting and stopping a team against
// one loop of nothing on a kept team.
//
//   SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 ./build/bench/TextureBlurBench
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "bench/MemoryTexture.h"
#include "engine/Renderer/Texture.h"
#include "engine/Renderer/TextureBlur.h"
#include "engine/System/WorkTeam.h"
#include "platform/hge/hge.h"

namespace {

const unsigned kSize = 1024;

// A texture of kSize x kSize unless told otherwise.
class MemoryTexture : public BenchSupport::MemoryTexture {
public:
    explicit MemoryTexture(unsigned width = kSize, unsigned height = kSize)
        : BenchSupport::MemoryTexture(width, height)
    {
    }
};

// Draws frames of 4,000 alpha-blended 48 x 48 quads at 1024 x 768 on its own thread, from
// its start to its end, and counts them.
class DrawingThread {
public:
    DrawingThread() : _thread([this] { Run(); })
    {
        while (!_started.load()) {
            std::this_thread::yield();
        }
    }
    ~DrawingThread()
    {
        _stop = true;
        _thread.join();
    }
    bool Drawing() const { return _drawing.load(); }
    long Frames() const { return _frames.load(); }

private:
    void Run()
    {
        HGE* hge = hgeCreate(HGE_VERSION);
        hge->System_SetState(HGE_WINDOWED, true);
        hge->System_SetState(HGE_SCREENWIDTH, 1024);
        hge->System_SetState(HGE_SCREENHEIGHT, 768);
        const bool open = hge->System_Initiate();
        _drawing = open;
        _started = true;
        if (open) {
            HTEXTURE texture = hge->Texture_Create(48, 48);
            DWORD* p = hge->Texture_Lock(texture, false);
            for (int i = 0; i < 48 * 48; ++i) {
                p[i] = 0x80FFFFFFu;
            }
            hge->Texture_Unlock(texture);
            hgeQuad quad{};
            quad.blend = BLEND_DEFAULT;
            quad.tex = texture;
            for (unsigned frame = 0; !_stop.load(); ++frame) {
                hge->Gfx_BeginScene();
                hge->Gfx_Clear(0xFF000000);
                for (int i = 0; i < 4000; ++i) {
                    const float x = float((i * 37 + frame * 3) % 976);
                    const float y = float((i * 53 + frame * 2) % 720);
                    const float xs[4] = {x, x + 48, x + 48, x};
                    const float ys[4] = {y, y, y + 48, y + 48};
                    for (int v = 0; v < 4; ++v) {
                        quad.v[v] = hgeVertex{xs[v], ys[v], 0.5f, 0xFFFF8040u, float(v == 1 || v == 2),
                                              float(v >= 2)};
                    }
                    hge->Gfx_RenderQuad(&quad);
                }
                hge->Gfx_EndScene();
                ++_frames;
            }
            hge->Texture_Free(texture);
            hge->System_Shutdown();
        }
        hge->Release();
    }

    std::atomic<bool> _stop{false};
    std::atomic<bool> _started{false};
    std::atomic<bool> _drawing{false};
    std::atomic<long> _frames{0};
    std::thread _thread;
};

void Blur(benchmark::State& state, MemoryTexture& texture)
{
    const unsigned passes = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        texture.MakeBlur(passes, kSize);
        benchmark::DoNotOptimize(texture.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kSize) * kSize * passes);
}

void BM_Blur(benchmark::State& state)
{
    MemoryTexture texture;
    Blur(state, texture);
}

void BM_BlurWhileDrawing(benchmark::State& state)
{
    MemoryTexture texture;
    DrawingThread drawing;
    if (!drawing.Drawing()) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    const long before = drawing.Frames();
    Blur(state, texture);
    state.counters["frames_per_s"] =
        benchmark::Counter(double(drawing.Frames() - before), benchmark::Counter::kIsRate);
}

// One pass over the rows a script's blur asks for, on a texture of range(0) x 512.
void BM_ScriptBlur(benchmark::State& state)
{
    const unsigned width = static_cast<unsigned>(state.range(0));
    const unsigned rows = 384;
    MemoryTexture texture(width, 512);
    for (auto _ : state) {
        texture.MakeBlur(1, rows);
        benchmark::DoNotOptimize(texture.pixels.data());
    }
    state.counters["team_threads"] = EngineCore::BlurThreads(width, rows);
}

// The same blur with a team made for it and ended after it.
void BM_ScriptBlurOwnTeam(benchmark::State& state)
{
    const unsigned width = static_cast<unsigned>(state.range(0));
    const unsigned rows = 384;
    MemoryTexture texture(width, 512);
    for (auto _ : state) {
        EngineCore::BlurTopRows(texture.pixels.data(), width, rows, 1, EngineCore::BlurThreads(width, rows));
        benchmark::DoNotOptimize(texture.pixels.data());
    }
}

// A team of range(0) threads made, run through one loop of nothing, and ended: what a blur
// pays for making its own team.
void BM_TeamStartAndStop(benchmark::State& state)
{
    const unsigned threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        EngineCore::WorkTeam team(threads);
        team.For(static_cast<int>(threads), [](int, unsigned) {});
    }
}

// One loop of nothing on a team kept from loop to loop: what a kept team pays instead.
void BM_KeptTeamLoop(benchmark::State& state)
{
    const unsigned threads = static_cast<unsigned>(state.range(0));
    EngineCore::WorkTeam team(threads);
    for (auto _ : state) {
        team.For(static_cast<int>(threads), [](int, unsigned) {});
    }
}

}  // namespace

BENCHMARK(BM_ScriptBlur)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ScriptBlurOwnTeam)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TeamStartAndStop)->Arg(2)->Arg(6)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_KeptTeamLoop)->Arg(2)->Arg(6)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Blur)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlurWhileDrawing)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
