// The mouse while a state loads: the main thread's event pump writes the position from
// pointer events, the wheel from wheel turns and the display mapping from window changes,
// and a script on the loader thread reads them, sets the position and shows or hides the
// system cursor. Every position the windowed tests write has y = 2 x, so a pair read half
// old and half new shows. SDL's pointer and cursor belong to the window's (main) thread:
// what the loader asks of them shows in SDL only after the main thread's next pump.
#include <SDL.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "platform/hge/DisplayMapping.h"
#include "tests/platform/gl/HgeWindow.h"

namespace hgetest {
namespace {

const int kLoaderRounds = 3000;

HGE* g_hge = nullptr;
std::function<bool()> g_frame;

bool Frame() { return g_frame(); }

void PushMotion(int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = x;
    ev.motion.y = y;
    SDL_PushEvent(&ev);
}

void PushWheel(int turn) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.y = turn;
    ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&ev);
}

void PushResized(SDL_Window* window) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    ev.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&ev);
}

// The pair read, or the reason it is not whole.
std::string Torn(float x, float y) {
    if (y == 2.0f * x) return "";
    return "torn position (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

class MouseThreadsTest : public HgeWindowTest {
protected:
    void SetUp() override {
        HgeWindowTest::SetUp();
        g_hge = hge;
        hge->System_SetState(HGE_FRAMEFUNC, Frame);
        hge->Test_SetFixedDelta(0.01f);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
};

TEST_F(MouseThreadsTest, LoaderReadsAndSetsWhileThePumpMovesThePointer) {
    std::atomic<bool> loaded{false};
    std::string loaderFailure;
    std::thread loader([&] {
        for (int i = 0; i < kLoaderRounds && loaderFailure.empty(); ++i) {
            const float x = float(i % 20);
            g_hge->Input_SetMousePos(x, 2.0f * x);
            float rx = -1.0f, ry = -1.0f;
            g_hge->Input_GetMousePos(&rx, &ry);
            loaderFailure = Torn(rx, ry);
        }
        loaded = true;
    });
    std::string pumpFailure;
    int frame = 0;
    g_frame = [&] {
        float x = -1.0f, y = -1.0f;
        g_hge->Input_GetMousePos(&x, &y);
        if (pumpFailure.empty()) pumpFailure = Torn(x, y);
        hgeInputEvent e;
        while (g_hge->Input_GetEvent(&e))
            if (pumpFailure.empty() && e.type == INPUT_MOUSEMOVE) pumpFailure = Torn(e.x, e.y);
        ++frame;
        PushMotion(20 + frame % 10, 2 * (20 + frame % 10));
        return loaded.load() && frame > 10;
    };
    hge->System_Start();
    loader.join();
    EXPECT_EQ("", loaderFailure);
    EXPECT_EQ("", pumpFailure);
}

// Full screen with a picture of another shape than the display's: letterboxed and
// stretched, the pointer maps differently.
class FullScreenMouseThreadsTest : public MouseThreadsTest {
protected:
    void SetUp() override {
        width = 80;
        height = 40;
        MouseThreadsTest::SetUp();
        hge->System_SetState(HGE_WINDOWED, false);
    }
};

// The main thread's frames switch between letterboxed and stretched, and its pump takes a
// window resize and a wheel turn of 3 each frame; meanwhile the loader thread reads the
// wheel and the display's scales and offsets, and sets the pointer through them. Each value
// read is one the display had.
TEST_F(FullScreenMouseThreadsTest, LoaderReadsTheWheelAndTheMappingWhileTheWindowChanges) {
    SDL_Window* window = static_cast<SDL_Window*>(hge->System_GetState(HGE_HWND));
    ASSERT_NE(nullptr, window);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const hgeplatform::DisplayMapping shown[] = {
        hgeplatform::ComputeDisplayMapping(false, false, width, height, ww, wh),
        hgeplatform::ComputeDisplayMapping(false, true, width, height, ww, wh)};
    ASSERT_NE(shown[0].vscale, shown[1].vscale);
    ASSERT_NE(shown[0].voffset, shown[1].voffset);
    // Each getter with the field it reads.
    const std::pair<float (HGE::*)(), float hgeplatform::DisplayMapping::*> mapped[] = {
        {&HGE::Gfx_GetHorizontalScale, &hgeplatform::DisplayMapping::hscale},
        {&HGE::Gfx_GetVerticalScale, &hgeplatform::DisplayMapping::vscale},
        {&HGE::Gfx_GetHorizontalOffset, &hgeplatform::DisplayMapping::hoffset},
        {&HGE::Gfx_GetVerticalOffset, &hgeplatform::DisplayMapping::voffset},
    };

    // Relaxed: a counter that synchronised would order the very accesses the sanitizer judges.
    std::atomic<int> frames{0};
    std::atomic<bool> loaded{false};
    std::string loaderFailure;
    std::thread loader([&] {
        // On until the main thread has run some frames meanwhile; bounded all the same.
        for (int i = 0; i < 100 * kLoaderRounds && frames.load(std::memory_order_relaxed) < 20; ++i) {
            const int wheel = g_hge->Input_GetMouseWheel();
            if (wheel != 0 && wheel != 3) loaderFailure = "wheel " + std::to_string(wheel);
            for (const auto& read : mapped) {
                const float value = (g_hge->*read.first)();
                if (value != shown[0].*read.second && value != shown[1].*read.second)
                    loaderFailure = "mapping value " + std::to_string(value);
            }
            g_hge->Input_SetMousePos(float(i % 20), 2.0f * float(i % 20));
        }
        loaded = true;
    });
    g_frame = [&] {
        const int frame = frames.fetch_add(1, std::memory_order_relaxed) + 1;
        g_hge->Gfx_SetStretch(frame % 2 == 0);
        PushResized(window);
        PushWheel(3);
        return loaded.load();
    };
    hge->System_Start();
    loader.join();
    EXPECT_EQ("", loaderFailure);
}

// A warp asked for on the loader thread reads back at once, and reaches SDL only at the
// main thread's next pump: SDL's pointer stays where it was until then.
TEST_F(MouseThreadsTest, WarpFromAnotherThreadWaitsForThePump) {
    SDL_Window* window = static_cast<SDL_Window*>(hge->System_GetState(HGE_HWND));
    ASSERT_NE(nullptr, window);
    SDL_WarpMouseInWindow(window, 3, 6);
    int sdlX = -1, sdlY = -1;
    SDL_GetMouseState(&sdlX, &sdlY);
    ASSERT_EQ(3, sdlX);
    ASSERT_EQ(6, sdlY);

    std::thread loader([] { g_hge->Input_SetMousePos(12.0f, 24.0f); });
    loader.join();
    float x = -1.0f, y = -1.0f;
    hge->Input_GetMousePos(&x, &y);
    EXPECT_EQ(12.0f, x);
    EXPECT_EQ(24.0f, y);
    SDL_GetMouseState(&sdlX, &sdlY);
    EXPECT_EQ(3, sdlX);
    EXPECT_EQ(6, sdlY);

    g_frame = [] { return true; };
    hge->System_Start();
    SDL_GetMouseState(&sdlX, &sdlY);
    EXPECT_EQ(12, sdlX);
    EXPECT_EQ(24, sdlY);
    hge->Input_GetMousePos(&x, &y);
    EXPECT_EQ(12.0f, x);
    EXPECT_EQ(24.0f, y);
}

// SDL's own record of the cursor: shown or hidden.
bool SdlShowsCursor() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

// One frame: the pump applies what other threads asked.
void PumpOnce(HGE* hge) {
    g_frame = [] { return true; };
    hge->System_Start();
}

// Shown and hidden from the loader thread: each reads back at once on both threads, and
// reaches SDL only at the main thread's next pump.
TEST_F(MouseThreadsTest, CursorAskedFromAnotherThreadWaitsForThePump) {
    hge->System_SetState(HGE_HIDEMOUSE, true);
    ASSERT_FALSE(SdlShowsCursor());
    for (const bool hide : {false, true, false}) {
        bool readOnLoader = !hide;
        std::thread loader([&] {
            g_hge->System_SetState(HGE_HIDEMOUSE, hide);
            readOnLoader = g_hge->System_GetState(HGE_HIDEMOUSE);
        });
        loader.join();
        EXPECT_EQ(hide, readOnLoader);
        EXPECT_EQ(hide, hge->System_GetState(HGE_HIDEMOUSE));
        EXPECT_EQ(hide, SdlShowsCursor()) << "SDL's cursor changed off the window's thread";
        PumpOnce(hge);
        EXPECT_EQ(!hide, SdlShowsCursor()) << "the pump did not apply hide = " << hide;
        EXPECT_EQ(hide, hge->System_GetState(HGE_HIDEMOUSE));
    }
}

// Of one call on each thread, the one made last is the one read back and the one SDL ends
// with, whether the window's thread applied its own call at once before or after the wish
// from the other thread.
TEST_F(MouseThreadsTest, CursorLastAskedWinsAcrossThreads) {
    const struct {
        bool loaderFirst;
        bool loaderHides;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("loader first ") + (c.loaderFirst ? "yes" : "no") + ", loader hides " +
                     (c.loaderHides ? "yes" : "no"));
        const auto loaderAsks = [&] {
            std::thread loader([&] { g_hge->System_SetState(HGE_HIDEMOUSE, c.loaderHides); });
            loader.join();
        };
        if (c.loaderFirst) loaderAsks();
        hge->System_SetState(HGE_HIDEMOUSE, !c.loaderHides);
        if (!c.loaderFirst) loaderAsks();
        const bool lastHides = c.loaderFirst ? !c.loaderHides : c.loaderHides;
        EXPECT_EQ(lastHides, hge->System_GetState(HGE_HIDEMOUSE));
        PumpOnce(hge);
        EXPECT_EQ(!lastHides, SdlShowsCursor());
        EXPECT_EQ(lastHides, hge->System_GetState(HGE_HIDEMOUSE));
    }
}

// Both threads show and hide the cursor many times while the main thread pumps: once both
// stop, one more pump leaves SDL with the value read back.
TEST_F(MouseThreadsTest, CursorFromBothThreadsEndsAsReadBack) {
    std::atomic<bool> loaded{false};
    std::thread loader([&] {
        for (int i = 0; i < kLoaderRounds; ++i) g_hge->System_SetState(HGE_HIDEMOUSE, i % 3 == 0);
        loaded = true;
    });
    int frame = 0;
    g_frame = [&] {
        ++frame;
        g_hge->System_SetState(HGE_HIDEMOUSE, frame % 2 == 0);
        return loaded.load() && frame > 10;
    };
    hge->System_Start();
    loader.join();
    PumpOnce(hge);
    EXPECT_EQ(!hge->System_GetState(HGE_HIDEMOUSE), SdlShowsCursor());
}

}  // namespace
}  // namespace hgetest
