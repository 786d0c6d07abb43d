// Two threads blur one texture, as a loading state and the loading screen may: one blurs it
// back to back (one pass over the top 384 rows of a 4096 x 512 texture each time), the other
// asks for one such blur every 30 ms, 60 times. Per ask: how long it waited for its turn,
// how many of the other's blurs ended meanwhile, and how many of them began after it asked.
// Blurs taken in the order asked keep the last at one at most; a lock the other thread can
// take again at once lets it run on.
//
//   ./build-release/bench/BlurTurnsBench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "bench/MemoryTexture.h"

namespace {

using Clock = std::chrono::steady_clock;

class TurnTexture : public BenchSupport::MemoryTexture {
public:
    TurnTexture(unsigned width, unsigned height, std::thread::id asker)
        : BenchSupport::MemoryTexture(width, height), _asker(asker)
    {
    }

    std::atomic<int> otherBegun{0};
    std::atomic<int> otherEnded{0};
    // As the asker's blur began: the other's blurs begun and ended, and the time.
    int begunAtStart = 0;
    int endedAtStart = 0;
    Clock::time_point startedAt;

protected:
    void BlurCopy(uint32_t* copy, unsigned width, unsigned rows, unsigned passes) override
    {
        const bool asker = std::this_thread::get_id() == _asker;
        if (asker) {
            startedAt = Clock::now();
            begunAtStart = otherBegun.load();
            endedAtStart = otherEnded.load();
        } else {
            ++otherBegun;
        }
        Texture::BlurCopy(copy, width, rows, passes);
    }

private:
    const std::thread::id _asker;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_BlurTurns(benchmark::State& state)
{
    const int asks = 60;
    for (auto _ : state) {
        TurnTexture texture(4096, 512, std::this_thread::get_id());
        std::atomic<bool> stop{false};
        std::thread other([&] {
            while (!stop) {
                texture.MakeBlur(1, 384);
                ++texture.otherEnded;
            }
        });
        while (texture.otherEnded.load() == 0) {
            std::this_thread::yield();
        }
        std::vector<double> waits;
        int mostEnded = 0;
        int mostBegun = 0;
        int behindMoreThanOne = 0;
        for (int ask = 0; ask < asks; ++ask) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            const int begun = texture.otherBegun.load();
            const int ended = texture.otherEnded.load();
            const Clock::time_point asked = Clock::now();
            texture.MakeBlur(1, 384);
            waits.push_back(std::chrono::duration<double, std::milli>(texture.startedAt - asked).count());
            const int endedMeanwhile = texture.endedAtStart - ended;
            mostEnded = std::max(mostEnded, endedMeanwhile);
            mostBegun = std::max(mostBegun, texture.begunAtStart - begun);
            behindMoreThanOne += endedMeanwhile > 1;
        }
        stop = true;
        other.join();
        state.counters["wait_median_ms"] = Median(waits);
        state.counters["wait_worst_ms"] = *std::max_element(waits.begin(), waits.end());
        state.counters["most_ended_meanwhile"] = mostEnded;
        state.counters["most_begun_after_ask"] = mostBegun;
        state.counters["asks_behind_more_than_one"] = behindMoreThanOne;
        state.counters["other_blurs"] = texture.otherEnded.load();
    }
}

}  // namespace

BENCHMARK(BM_BlurTurns)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
