// Resources load on the main thread and the loader thread at once: each thread reads the
// reason of its own refused load, never the other's, though libsndfile keeps the reason of
// a failed open in one place for the whole process.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/hge/hge.h"
#include "tests/platform/AudioFixtures.h"

namespace {

TEST(LoadRefusal, EachThreadReadsItsOwnReason)
{
    HGE* hge = hgeCreate(HGE_VERSION);
    const audiofixtures::Bytes garbage(300, 0x5A);
    const audiofixtures::Bytes wav = audiofixtures::Wav(0.1);
    const audiofixtures::Bytes cut(wav.begin(), wav.begin() + 20);
    const audiofixtures::Bytes picture(64, 0x33);
    const struct Side {
        const audiofixtures::Bytes* bytes;
        bool texture;
        std::string reason;  // how the reason begins
    } sides[] = {
        {&garbage, false, "libsndfile says \"Format not recognised.\""},
        {&cut, false, "libsndfile says \"Error in WAV/W64/RF64 file. Malformed 'fmt ' chunk.\""},
        {&picture, true, "picture: of no accepted format"},
    };
    constexpr int kRounds = 1000;
    std::atomic<int> ready{0};
    std::vector<int> wrong(std::size(sides), 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::size(sides); ++i) {
        threads.emplace_back([&, i] {
            const Side& side = sides[i];
            // All start together, so that their loads overlap.
            ready.fetch_add(1);
            while (ready.load() < static_cast<int>(std::size(sides)))
                std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round) {
                const DWORD size = static_cast<DWORD>(side.bytes->size());
                const uint32_t handle = side.texture ? hge->Texture_Load(side.bytes->data(), size, false)
                                                     : hge->Effect_Load(side.bytes->data(), size);
                if (handle != 0 || std::string(hge->System_GetErrorMessage()).rfind(side.reason, 0) != 0)
                    ++wrong[i];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < std::size(sides); ++i)
        EXPECT_EQ(0, wrong[i]) << sides[i].reason;
    hge->Release();
}

}  // namespace
