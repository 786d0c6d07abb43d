// The mouse position while a state loads: the main thread's event pump writes it from
// pointer events, and a script on the loader thread reads and sets it. Every position
// written here has y = 2 x, so a pair read half old and half new shows.
#include <SDL.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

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

}  // namespace
}  // namespace hgetest
