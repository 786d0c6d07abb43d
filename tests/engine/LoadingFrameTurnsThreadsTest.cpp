// The loading frame never waits long behind the loader thread: the drawing thread goes first
// at the render lock, so a run of guarded calls keeps the frame out for one call at most;
// and a blur works on a copy, so the frame reads and writes the texels (a hit test, an
// alpha written) while the other side's passes run. Each test holds the other side inside
// its work, or counts its calls, so nothing depends on the machine's speed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Renderer/RenderSystem.h"
#include "engine/Renderer/Texture.h"
#include "engine/System/FairMutex.h"

using namespace EngineCore;

namespace {

using Clock = std::chrono::steady_clock;

// Waits for `done` to hold, up to a bound far past any normal wait; false on the bound,
// so a test that would hang fails instead.
template <typename Done>
bool WaitFor(Done done)
{
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (Clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

// The holder lets go and asks again at once while the favoured thread waits: the favoured
// thread has had the lock in between. A plain mutex gives it back to the holder.
TEST(LoadingFrameTurnsThreadsTest, TheFavouredThreadGetsTheLockBeforeTheHolderTakesItAgain)
{
    FairMutex mutex;
    for (int round = 0; round < 50; ++round) {
        std::atomic<bool> favouredHad{false};
        mutex.lock();
        std::thread favoured([&] {
            mutex.Favour(std::this_thread::get_id());
            mutex.lock();
            favouredHad = true;
            mutex.unlock();
        });
        ASSERT_TRUE(WaitFor([&] { return mutex.IsAsked(); }));
        mutex.unlock();
        mutex.lock();
        EXPECT_TRUE(favouredHad) << "round " << round;
        mutex.unlock();
        favoured.join();
    }
}

// The holder's nested locks never wait for the favoured thread's turn.
TEST(LoadingFrameTurnsThreadsTest, TheHolderLocksAgainWithoutWaiting)
{
    FairMutex mutex;
    mutex.lock();
    std::thread favoured([&] {
        mutex.Favour(std::this_thread::get_id());
        mutex.lock();
        mutex.unlock();
    });
    ASSERT_TRUE(WaitFor([&] { return mutex.IsAsked(); }));
    mutex.lock();
    mutex.lock();
    mutex.unlock();
    mutex.unlock();
    mutex.unlock();
    favoured.join();
}

// The loader thread makes guarded calls back to back, each holding the sprite access for a
// while; every loading frame gets the lock after at most the call under way and one more
// (one that began as the frame asked). A lock that lets the holder take it again at once
// keeps the frame out for the whole run.
TEST(LoadingFrameTurnsThreadsTest, ALoadingFrameWaitsForOneGuardedCallOfTheLoaderAtMost)
{
    RenderSystem& render = RenderSystem::Instance();
    render.SetWaitingStatus(true);
    // A first loading frame (no "system" sprites to draw) makes this the drawing thread.
    render.Update(0.0f);
    std::atomic<bool> stop{false};
    std::atomic<long> calls{0};
    std::thread loader([&] {
        while (!stop) {
            const RenderSystem::SpriteAccess access;
            ++calls;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    ASSERT_TRUE(WaitFor([&] { return calls.load() > 0; }));
    long worst = 0;
    for (int frame = 0; frame < 40; ++frame) {
        const long before = calls.load();
        {
            const RenderSystem::SpriteAccess access;
            worst = std::max(worst, calls.load() - before);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop = true;
    loader.join();
    render.SetWaitingStatus(false);
    EXPECT_LE(worst, 2);
}

namespace {

// A texture in memory whose blur passes wait, once begun, until the test lets them go.
class HeldBlurTexture : public Texture {
public:
    HeldBlurTexture(unsigned width, unsigned height) : pixels(static_cast<size_t>(width) * height, 0xFF404040u)
    {
        SetSize(width, height);
    }

    bool Lock(unsigned x, unsigned y, unsigned width, unsigned height, bool readOnly, uint32_t*& out) override
    {
        out = pixels.data();
        return Texture::Lock(x, y, width, height, readOnly, out);
    }

    void Release()
    {
        {
            const std::lock_guard<std::mutex> hold(latchLock);
            released = true;
        }
        latch.notify_all();
    }

    std::vector<uint32_t> pixels;
    std::atomic<bool> blurring{false};

protected:
    void BlurCopy(uint32_t* copy, unsigned width, unsigned rows, unsigned passes) override
    {
        blurring = true;
        std::unique_lock<std::mutex> hold(latchLock);
        latch.wait(hold, [this] { return released; });
        Texture::BlurCopy(copy, width, rows, passes);
    }

private:
    std::mutex latchLock;
    std::condition_variable latch;
    bool released = false;
};

}  // namespace

// While the other side blurs a texture, a hit test of the loading screen reads it and an
// alpha written meanwhile survives the blur, which writes back the colour only.
TEST(LoadingFrameTurnsThreadsTest, AHitTestGetsThroughWhileTheOtherSideBlurs)
{
    HeldBlurTexture texture(64, 8);
    texture.pixels[3 * 64 + 32] = 0xFFFFFFFFu;
    std::thread blurring([&] { EXPECT_TRUE(texture.MakeBlur(2, 8)); });
    ASSERT_TRUE(WaitFor([&] { return texture.blurring.load(); }));

    // The hit test: it must get the pixels lock while the passes are held.
    std::unique_lock<std::mutex> pixelsLock(texture.PixelsLock(), std::defer_lock);
    const bool gotThrough = WaitFor([&] { return pixelsLock.try_lock(); });
    EXPECT_TRUE(gotThrough);
    if (gotThrough) {
        uint32_t* pixels = nullptr;
        ASSERT_TRUE(texture.Lock(0, 0, 64, 8, false, pixels));
        EXPECT_EQ(0xFFu, pixels[3 * 64 + 32] >> 24);
        pixels[3 * 64 + 31] &= 0x00FFFFFFu;  // an alpha written on this side
        texture.Unlock();
        pixelsLock.unlock();
    }
    texture.Release();
    blurring.join();

    EXPECT_EQ(0u, texture.pixels[3 * 64 + 31] >> 24) << "the alpha written during the blur was lost";
    EXPECT_NE(0xFFFFFFFFu, texture.pixels[3 * 64 + 32]) << "the blur wrote nothing back";
    EXPECT_NE(0xFF404040u, texture.pixels[3 * 64 + 33]) << "the blur wrote nothing back";
}
