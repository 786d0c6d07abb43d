// The loading frame never waits long behind the loader thread: the drawing thread goes first
// at the render lock, so a run of guarded calls keeps the frame out for one call at most;
// and a blur works on a copy, so the frame reads and writes the texels (a hit test, an
// alpha written) while the other side's passes run, while two blurs of one texture still
// queue, each in its turn. Each test holds the other side inside its work until the thread
// it checks is known to wait, and checks an order that every moment after keeps, so a thread
// the system leaves unrun for any while changes nothing.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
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

using namespace EngineCore;

namespace {

using Clock = std::chrono::steady_clock;

// Waits for `done` to hold, up to a bound far past any normal wait; false on the bound,
// so a test that would hang fails instead.
template <typename Done>
bool WaitFor(Done done)
{
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (Clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The processors the process may run on.
unsigned ProcessorsAllowed()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return 1;
    return static_cast<unsigned>(CPU_COUNT(&allowed));
}

// The two turn tests put their two sides on two processors. On one, a plain lock's hand-over
// often goes to the woken waiter (it preempts the thread that let go), so the order they
// check would hold with a plain lock as well and the tests would prove nothing.
const char* const kOneProcessor =
    "the two sides need two processors: on one, a plain lock would pass this test as well";

// Keeps the calling thread on the index-th processor it may run on (when there is one).
void PinToProcessor(unsigned index)
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return;
    unsigned seen = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed) && seen++ == index) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
            return;
        }
    }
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

namespace {

// A count that threads raise and wait on. A wait that would hang fails the test instead,
// after a bound far past any normal wait.
class Count {
public:
    void Raise()
    {
        {
            const std::lock_guard<std::mutex> hold(_lock);
            ++_value;
        }
        _changed.notify_all();
    }

    bool Reaches(int value)
    {
        std::unique_lock<std::mutex> hold(_lock);
        return _changed.wait_for(hold, std::chrono::seconds(60), [&] { return _value >= value; });
    }

private:
    std::mutex _lock;
    std::condition_variable _changed;
    int _value = 0;
};

// What the threads did, in the order they did it, as each noted it while holding the lock
// the test is about.
class Order {
public:
    void Note(const std::string& what)
    {
        const std::lock_guard<std::mutex> hold(_lock);
        _notes.push_back(what);
    }

    std::vector<std::string> Take()
    {
        const std::lock_guard<std::mutex> hold(_lock);
        std::vector<std::string> notes;
        notes.swap(_notes);
        return notes;
    }

private:
    std::mutex _lock;
    std::vector<std::string> _notes;
};

// One side of a test in rounds, on the processor given: round n starts once `go` reaches n
// and ends by raising `done`. A round whose start never comes ends the side.
std::thread SideInRounds(unsigned processor, int rounds, Count& go, Count& done, std::function<void()> round)
{
    return std::thread([=, &go, &done] {
        PinToProcessor(processor);
        for (int n = 1; n <= rounds; ++n) {
            if (!go.Reaches(n))
                return;
            round();
            done.Raise();
        }
    });
}

}  // namespace

// The loader thread is held inside a guarded call while a loading frame asks for the render
// lock; once the frame is known to wait, the call ends and the loader asks again at once. The
// frame is drawn before that next call: it waits for the call under way and no more. A lock
// that lets the holder take it again at once keeps the frame out for the loader's whole run.
// (Whether the frame reads the waiting flag and draws under one hold of the lock is not seen
// here: a frame that let go between the two would ask again before the woken loader runs.)
TEST(LoadingFrameTurnsThreadsTest, ALoadingFrameWaitsForOneGuardedCallOfTheLoaderAtMost)
{
    if (ProcessorsAllowed() < 2)
        GTEST_SKIP() << kOneProcessor;
    RenderSystem& render = RenderSystem::Instance();
    // A "system" entry, so that the loading frame runs the GUI's system update, which notes
    // the frame while it holds the lock.
    render.SetCurrentGameState("system");
    std::vector<std::string> log;
    { const TestSupport::RecordingSprite entry("entry", log); }
    Order order;
    GUISystem::Instance().SetUpdaterFunction([&](float) { order.Note("frame"); });
    render.SetWaitingStatus(true);

    const int rounds = 30;
    Count go, inside, released, loaderDone, frameGo, frameDone;
    int held = 0;
    std::thread loader = SideInRounds(0, rounds, go, loaderDone, [&] {
        {
            const RenderSystem::SpriteAccess access;
            order.Note("held call");
            inside.Raise();
            released.Reaches(++held);
        }
        const RenderSystem::SpriteAccess access;
        order.Note("next call");
    });
    std::thread frames = SideInRounds(1, rounds, frameGo, frameDone, [&] { render.Update(0.0f); });
    const std::vector<std::string> expected = {"held call", "frame", "next call"};
    // A round that cannot go on ends the rounds; the threads end on their own bounds.
    for (int round = 1; round <= rounds; ++round) {
        go.Raise();
        if (!inside.Reaches(round)) {
            ADD_FAILURE() << "the loader's call never began, round " << round;
            break;
        }
        frameGo.Raise();
        const bool asking = WaitFor([&] { return render.IsFrameAsking(); });
        released.Raise();
        if (!asking || !loaderDone.Reaches(round) || !frameDone.Reaches(round)) {
            ADD_FAILURE() << "the loading frame never asked, or a side never ended, round " << round;
            break;
        }
        EXPECT_EQ(expected, order.Take()) << "round " << round;
    }
    loader.join();
    frames.join();
    render.SetWaitingStatus(false);
    GUISystem::Instance().SetUpdaterFunction(nullptr);
    render.RemoveGameState("system");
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

// A texture in memory whose blurs note, as each begins its passes, the name the blurring
// thread gave it; a blur named "held" waits there until the test lets it go.
class TurnNotingTexture : public Texture {
public:
    TurnNotingTexture(unsigned width, unsigned height, Order& order) : pixels(static_cast<size_t>(width) * height), _order(order)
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

    bool Blur(const std::string& name)
    {
        blurName = name;
        return MakeBlur(1, GetHeight());
    }

    std::vector<uint32_t> pixels;
    Count inside;
    Count released;
    static thread_local std::string blurName;

protected:
    void BlurCopy(uint32_t* copy, unsigned width, unsigned rows, unsigned passes) override
    {
        _order.Note(blurName);
        if (blurName == "held") {
            inside.Raise();
            released.Reaches(++_held);
        }
        Texture::BlurCopy(copy, width, rows, passes);
    }

private:
    Order& _order;
    // Held blurs so far; only the thread that holds the blur's turn touches it.
    int _held = 0;
};

thread_local std::string TurnNotingTexture::blurName;

}  // namespace

// The loading state blurs a texture while the loading frame asks for a blur of it: the
// loading state's blur is held inside its passes until the ask is known to queue, then ends,
// and the loading state asks again at once. The ask is served before that next blur: it
// waits for the blur under way and no more. A plain lock lets the thread that lets go take it
// again at once, so the ask would wait through the other side's run. Every blur still adds
// up: the texture ends as all of them, one after the other, leave it.
TEST(LoadingFrameTurnsThreadsTest, ABlurWaitsForOneOfTheOtherSidesBlursAtMost)
{
    if (ProcessorsAllowed() < 2)
        GTEST_SKIP() << kOneProcessor;
    const unsigned width = 256;
    const unsigned height = 8;
    Order order;
    TurnNotingTexture texture(width, height, order);
    const std::vector<uint32_t> original = texture.pixels;

    const int rounds = 30;
    Count go, otherDone, askGo, askDone;
    std::thread other = SideInRounds(0, rounds, go, otherDone, [&] {
        EXPECT_TRUE(texture.Blur("held"));
        EXPECT_TRUE(texture.Blur("next"));
    });
    std::thread asker = SideInRounds(1, rounds, askGo, askDone, [&] { EXPECT_TRUE(texture.Blur("ask")); });
    const std::vector<std::string> expected = {"held", "ask", "next"};
    // A round that cannot go on ends the rounds; the threads end on their own bounds.
    bool allRounds = true;
    for (int round = 1; round <= rounds && allRounds; ++round) {
        go.Raise();
        if (!texture.inside.Reaches(round)) {
            ADD_FAILURE() << "the held blur never began, round " << round;
            allRounds = false;
            break;
        }
        askGo.Raise();
        const bool queued = WaitFor([&] { return texture.BlursQueued() == 1; });
        texture.released.Raise();
        if (!queued || !otherDone.Reaches(round) || !askDone.Reaches(round)) {
            ADD_FAILURE() << "the ask never queued, or a side never ended, round " << round;
            allRounds = false;
            break;
        }
        EXPECT_EQ(expected, order.Take()) << "round " << round;
    }
    other.join();
    asker.join();
    if (!allRounds)
        return;

    // Few enough blurs that the picture still changes with each, so a blur lost shows.
    const unsigned blurs = 3 * rounds;
    std::vector<uint32_t> expectedPixels = original;
    BlurTopRows(expectedPixels.data(), width, height, blurs - 1);
    const std::vector<uint32_t> oneLess = expectedPixels;
    BlurTopRows(expectedPixels.data(), width, height, 1);
    ASSERT_NE(oneLess, expectedPixels);
    size_t differing = 0;
    for (size_t i = 0; i < expectedPixels.size(); ++i) {
        differing += texture.pixels[i] != expectedPixels[i];
    }
    EXPECT_EQ(0u, differing) << "texels that differ from " << blurs << " blurs one after the other";
}
