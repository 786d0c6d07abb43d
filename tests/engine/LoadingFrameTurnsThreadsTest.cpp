// The loading frame never waits long behind the loader thread: the drawing thread goes first
// at the render lock, so a run of guarded calls keeps the frame out for one call at most;
// and a blur works on a copy, so the frame reads and writes the texels (a hit test, an
// alpha written) while the other side's passes run, while two blurs of one texture still
// queue, each in its turn. Each test holds the other side inside its work, or counts its
// calls, so nothing depends on the machine's speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/GUI/GUISystem.h"
#include "engine/Renderer/RenderSystem.h"
#include "engine/Renderer/Texture.h"
#include "engine/Renderer/TextureBlur.h"
#include "engine/System/FairMutex.h"
#include "tests/support/RecordingSprite.h"
#include "tests/support/ThreadState.h"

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
// while; every loading frame, drawn by the render system's Update, gets the lock after at
// most one of them: the call under way, or one that began as the frame asked. A lock that
// lets the holder take it again at once keeps the frame out for the whole run, and a frame
// that takes the lock twice (to read the waiting flag, then to draw) lets one more call in
// between. A call counts against a frame when the frame is asleep waiting for the lock as the
// call ends, so a frame the machine is slow to run is never held against the lock.
TEST(LoadingFrameTurnsThreadsTest, ALoadingFrameWaitsForOneGuardedCallOfTheLoaderAtMost)
{
    RenderSystem& render = RenderSystem::Instance();
    // A "system" entry, so that the loading frame runs the GUI's system update: it looks at
    // the loader's count while the frame holds the lock.
    render.SetCurrentGameState("system");
    std::vector<std::string> log;
    { const TestSupport::RecordingSprite entry("entry", log); }
    const pid_t drawing = TestSupport::KernelThreadId();
    std::atomic<bool> inFrame{false};
    std::atomic<long> calls{0};
    std::atomic<long> waitedThrough{0};
    long worst = 0;
    int looked = 0;
    GUISystem::Instance().SetUpdaterFunction([&](float) {
        worst = std::max(worst, waitedThrough.load());
        inFrame = false;
        ++looked;
    });
    render.SetWaitingStatus(true);
    // A first loading frame makes this the drawing thread.
    render.Update(0.0f);
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        while (!stop) {
            const RenderSystem::SpriteAccess access;
            ++calls;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            if (inFrame && TestSupport::IsAsleep(drawing))
                ++waitedThrough;
        }
    });
    ASSERT_TRUE(WaitFor([&] { return calls.load() > 0; }));
    looked = 0;
    for (int frame = 0; frame < 40; ++frame) {
        waitedThrough = 0;
        inFrame = true;
        render.Update(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop = true;
    loader.join();
    render.SetWaitingStatus(false);
    GUISystem::Instance().SetUpdaterFunction(nullptr);
    render.RemoveGameState("system");
    EXPECT_EQ(looked, 40);
    EXPECT_LE(worst, 1);
}

namespace {

// A texture in memory whose first blur waits, once inside its passes, until the test lets
// it go; later blurs run straight through.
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
        if (!blurring.exchange(true)) {
            std::unique_lock<std::mutex> hold(latchLock);
            latch.wait(hold, [this] { return released; });
        }
        Texture::BlurCopy(copy, width, rows, passes);
    }

private:
    std::mutex latchLock;
    std::condition_variable latch;
    bool released = false;
};

// The hit test of the loading screen: it must get the pixels lock while the other side's
// blur is held inside its passes. It reads the texel at `at` and clears the alpha of the
// texel before it, as an alpha write would.
void HitTestWhileHeld(HeldBlurTexture& texture, size_t at, uint32_t expectedAlpha)
{
    std::unique_lock<std::mutex> pixelsLock(texture.PixelsLock(), std::defer_lock);
    const bool gotThrough = WaitFor([&] { return pixelsLock.try_lock(); });
    EXPECT_TRUE(gotThrough) << "the hit test waited for the blur's passes";
    if (gotThrough) {
        uint32_t* pixels = nullptr;
        ASSERT_TRUE(texture.Lock(0, 0, texture.GetWidth(), texture.GetHeight(), false, pixels));
        EXPECT_EQ(expectedAlpha, pixels[at] >> 24);
        pixels[at - 1] &= 0x00FFFFFFu;
        texture.Unlock();
    }
}

}  // namespace

// While the other side blurs a texture, a hit test of the loading screen reads it and an
// alpha written meanwhile survives the blur, which writes back the colour only.
TEST(LoadingFrameTurnsThreadsTest, AHitTestGetsThroughWhileTheOtherSideBlurs)
{
    HeldBlurTexture texture(64, 8);
    texture.pixels[3 * 64 + 32] = 0xFFFFFFFFu;
    std::thread blurring([&] { EXPECT_TRUE(texture.MakeBlur(2, 8)); });
    ASSERT_TRUE(WaitFor([&] { return texture.blurring.load(); }));
    HitTestWhileHeld(texture, 3 * 64 + 32, 0xFFu);
    texture.Release();
    blurring.join();

    EXPECT_EQ(0u, texture.pixels[3 * 64 + 31] >> 24) << "the alpha written during the blur was lost";
    EXPECT_NE(0xFFFFFFFFu, texture.pixels[3 * 64 + 32]) << "the blur wrote nothing back";
    EXPECT_NE(0xFF404040u, texture.pixels[3 * 64 + 33]) << "the blur wrote nothing back";
}

// Both sides blur one shared texture at once: the second blur waits for the first to write
// back and blurs its result, so the texture ends as two blurs one after the other leave it,
// not as one. A hit test still gets through while the first is held and the second waits.
TEST(LoadingFrameTurnsThreadsTest, TwoBlursOfOneTextureAtOnceAddUp)
{
    const unsigned width = 16;
    const unsigned height = 8;
    HeldBlurTexture texture(width, height);
    for (size_t i = 0; i < texture.pixels.size(); ++i) {
        texture.pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    }
    // The hit test clears the alpha of texel 40 meanwhile; alpha is never blurred.
    HeldBlurTexture expected(width, height);
    expected.pixels = texture.pixels;
    expected.pixels[40] &= 0x00FFFFFFu;
    expected.Release();
    ASSERT_TRUE(expected.MakeBlur(1, height));
    ASSERT_TRUE(expected.MakeBlur(1, height));

    std::thread first([&] { EXPECT_TRUE(texture.MakeBlur(1, height)); });
    ASSERT_TRUE(WaitFor([&] { return texture.blurring.load(); }));
    std::atomic<bool> secondDone{false};
    std::thread second([&] {
        EXPECT_TRUE(texture.MakeBlur(1, height));
        secondDone = true;
    });
    // The second blur waits behind the first (or, were it not to, has run to its end).
    ASSERT_TRUE(WaitFor([&] { return texture.BlursQueued() == 1 || secondDone.load(); }));
    HitTestWhileHeld(texture, 41, 0xFFu);
    texture.Release();
    first.join();
    second.join();

    size_t differing = 0;
    for (size_t i = 0; i < texture.pixels.size(); ++i) {
        differing += texture.pixels[i] != expected.pixels[i];
    }
    EXPECT_EQ(0u, differing) << "texels that differ from two blurs one after the other";
}

namespace {

// A texture in memory whose blurs note, as each begins its passes, how many blurs the other
// thread has begun: one thread's count as the other's blur begins.
class TurnCountingTexture : public Texture {
public:
    TurnCountingTexture(unsigned width, unsigned height, std::thread::id asker)
        : pixels(static_cast<size_t>(width) * height), _asker(asker)
    {
        SetSize(width, height);
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
        }
    }

    bool Lock(unsigned x, unsigned y, unsigned width, unsigned height, bool readOnly, uint32_t*& out) override
    {
        out = pixels.data();
        return Texture::Lock(x, y, width, height, readOnly, out);
    }

    std::vector<uint32_t> pixels;
    // Blurs of the other thread begun so far; and how many had begun as the asker's last began.
    std::atomic<int> otherBegun{0};
    std::atomic<int> otherBegunAtAskersStart{0};

protected:
    void BlurCopy(uint32_t* copy, unsigned width, unsigned rows, unsigned passes) override
    {
        if (std::this_thread::get_id() == _asker)
            otherBegunAtAskersStart = otherBegun.load();
        else
            ++otherBegun;
        Texture::BlurCopy(copy, width, rows, passes);
    }

private:
    const std::thread::id _asker;
};

}  // namespace

// The loading state blurs a texture back to back while the loading frame asks for a blur of
// it every few of the other's blurs: each ask waits for the blur under way and for at most one
// more, one the other side asked for before it. A plain lock lets the thread that lets go
// take it again at once, so the ask waits through a run of the other's blurs. Every blur
// still adds up: the texture ends as all of them, one after the other, leave it.
TEST(LoadingFrameTurnsThreadsTest, ABlurWaitsForOneOfTheOtherSidesBlursAtMost)
{
    const unsigned width = 1024;
    const unsigned height = 8;
    TurnCountingTexture texture(width, height, std::this_thread::get_id());
    const std::vector<uint32_t> original = texture.pixels;
    std::atomic<bool> stop{false};
    std::atomic<int> otherDone{0};
    // The other side keeps blurring through each ask, but stays a few blurs ahead of the asks
    // at most, however long this thread goes unrun: the picture, blurred too often, would stop
    // changing (after about a thousand blurs), and a blur lost would no longer show.
    const int ahead = 4;
    std::atomic<int> allowed{0};
    std::thread other([&] {
        while (!stop) {
            if (otherDone.load() >= allowed.load()) {
                std::this_thread::yield();
                continue;
            }
            EXPECT_TRUE(texture.MakeBlur(1, height));
            ++otherDone;
        }
    });
    const int asks = 40;
    int worst = 0;
    int behindMoreThanNone = 0;
    for (int ask = 0; ask < asks; ++ask) {
        // A steady pace, counted in the other side's blurs.
        const int paced = otherDone.load() + 2;
        allowed = paced + ahead;
        ASSERT_TRUE(WaitFor([&] { return otherDone.load() >= paced; }));
        const int begunAtAsk = texture.otherBegun.load();
        EXPECT_TRUE(texture.MakeBlur(1, height));
        const int behind = texture.otherBegunAtAskersStart.load() - begunAtAsk;
        worst = std::max(worst, behind);
        behindMoreThanNone += behind > 0;
    }
    stop = true;
    other.join();
    EXPECT_LE(worst, 1) << "an ask waited for blurs the other side asked for after it ("
                        << behindMoreThanNone << " of " << asks << " asks waited behind one or more)";

    const unsigned blurs = static_cast<unsigned>(otherDone.load() + asks);
    std::vector<uint32_t> expected = original;
    BlurTopRows(expected.data(), width, height, blurs - 1);
    // The picture still changes with every pass, so a blur lost shows.
    std::vector<uint32_t> oneLess = expected;
    BlurTopRows(expected.data(), width, height, 1);
    ASSERT_NE(oneLess, expected);
    size_t differing = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        differing += texture.pixels[i] != expected[i];
    }
    EXPECT_EQ(0u, differing) << "texels that differ from " << blurs << " blurs one after the other";
}
