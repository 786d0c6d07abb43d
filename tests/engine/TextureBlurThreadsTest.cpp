// The blur's kept teams: each thread that blurs keeps a team of its own from one blur to the
// next, grown when a bigger blur asks for more threads, and ended with the thread. Threads
// blurring at once, each through a run of sizes, get the result a single thread gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "engine/Renderer/TextureBlur.h"

using namespace EngineCore;

TEST(TextureBlurThreadsTest, ThreadsBlurringAtOnceWithTheirKeptTeamsGetTheOneThreadResult)
{
    struct Size {
        unsigned width, rows;
    };
    // Teams of several sizes (the texels per thread set them, up to the cores), growing and
    // shrinking from one blur to the next, and a blur too small for any helper.
    const Size sizes[] = {{1024, 96}, {2048, 128}, {300, 40}, {512, 256}, {2048, 128}};
    const int threads = 3;
    // Per thread, the blurs done and those that differ from one thread's.
    std::vector<int> done(threads, 0);
    std::vector<int> differing(threads, 0);
    std::vector<std::thread> blurring;
    for (int t = 0; t < threads; ++t) {
        blurring.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t));
            for (int round = 0; round < 2; ++round) {
                for (const Size& size : sizes) {
                    std::vector<uint32_t> image(static_cast<size_t>(size.width) * size.rows);
                    for (uint32_t& p : image)
                        p = static_cast<uint32_t>(random());
                    std::vector<uint32_t> alone = image;
                    BlurTopRows(alone.data(), size.width, size.rows, 2, 1);
                    BlurTopRows(image.data(), size.width, size.rows, 2);
                    ++done[static_cast<size_t>(t)];
                    differing[static_cast<size_t>(t)] += image != alone;
                }
            }
        });
    }
    for (std::thread& thread : blurring)
        thread.join();
    for (int t = 0; t < threads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(static_cast<int>(2 * std::size(sizes)), done[static_cast<size_t>(t)]);
        EXPECT_EQ(0, differing[static_cast<size_t>(t)]) << "blurs that differ from one thread's";
    }
}
