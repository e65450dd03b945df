// The real window's event translation, on SDL's dummy video driver: one touch at a time, SDL's
// synthetic mouse events dropped, auto-repeat dropped, keys named as the game expects; its size bounds
// and a hang-up; the quitting signals once the loop has ended.
#include "engine/core/backend/sdl/sdl_backend.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/runtime.hpp"

namespace {

using namespace eng;

class SdlBackendTest : public ::testing::Test {
  public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SdlWindowOptions o;
        o.software = true;
        backend = SdlBackend::create(o);
        if (!backend) GTEST_SKIP() << "no SDL window on this video driver";
        std::vector<RawInput> drain;
        backend->poll(drain);
    }
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    void mouse(Uint32 type, Uint32 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    void key(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        push(e);
    }
    std::unique_ptr<SdlBackend> backend;
};

TEST_F(SdlBackendTest, OneTouchAtATimeAndNothingTwice) {
    int w = 0, h = 0;
    backend->drawableSize(w, h);
    ASSERT_GE(w, 480);
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 10, 10);  // SDL's copy of the finger: dropped
    mouse(SDL_MOUSEBUTTONDOWN, 0, 20, 20);                  // a real mouse while the finger is down: ignored
    finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);                  // a second finger: ignored
    finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
    finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);  // a touch made from the mouse: dropped
    mouse(SDL_MOUSEBUTTONUP, 0, 20, 20);                       // ends no touch of ours
    mouse(SDL_MOUSEMOTION, 0, 30, 30);                         // no button held: nothing
    mouse(SDL_MOUSEBUTTONDOWN, 0, 40, 50);
    mouse(SDL_MOUSEMOTION, 0, 41, 52);
    mouse(SDL_MOUSEBUTTONUP, 0, 41, 52);
    std::vector<RawInput> out;
    backend->poll(out);
    std::vector<TouchPhase> phases;
    for (const auto& r : out)
        if (r.kind == RawInput::Kind::Pointer) phases.push_back(r.phase);
    const std::vector<TouchPhase> expected{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended,
                                           TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
    ASSERT_EQ(phases, expected);
    const RawInput* first = nullptr;
    for (const auto& r : out)
        if (r.kind == RawInput::Kind::Pointer) {
            first = &r;
            break;
        }
    EXPECT_DOUBLE_EQ(first->px, w * 0.5);
}

TEST_F(SdlBackendTest, KeysAreNamedAndRepeatsDropped) {
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_ESCAPE, 1);
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_AC_BACK);
    key(SDL_KEYDOWN, SDLK_VOLUMEUP);
    key(SDL_KEYDOWN, SDLK_SPACE);
    std::vector<RawInput> out;
    backend->poll(out);
    std::vector<std::string> names;
    for (const auto& r : out)
        if (r.kind == RawInput::Kind::Key) names.push_back(r.keyName + ":" + keyPhaseName(r.keyPhase));
    EXPECT_EQ(names,
              (std::vector<std::string>{"back:down", "back:up", "back:down", "volumeUp:down", "space:down"}));
}

// The empty compose table the video start-up gets is not left to programs the game starts later.
TEST(SdlBackendStart, LeavesTheEnvironmentAsItWas) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    unsetenv("XCOMPOSEFILE");
    SdlWindowOptions o;
    o.software = true;
    int madeW = 0, madeH = 0;
    o.windowMade = [&](int w, int h) {
        madeW = w;
        madeH = h;
    };
    auto backend = SdlBackend::create(o);
    if (!backend) GTEST_SKIP() << "no SDL window on this video driver";
    EXPECT_EQ(std::getenv("XCOMPOSEFILE"), nullptr);
    EXPECT_EQ(madeW, 960);  // told before the renderer, in pixels
    EXPECT_EQ(madeH, 640);
}

TEST_F(SdlBackendTest, ClosingTheWindowAsksToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    std::vector<RawInput> out;
    backend->poll(out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().kind, RawInput::Kind::QuitRequested);
}

// The window never grows past the screen (a window beyond it shows nothing more and costs memory by the
// square of its side) nor past what the renderer can draw into (a 32767 × 32767 drawable brings the GL
// driver down), nor shrinks below 480×320: at creation, on a resize asked through SDL, and in what the
// runtime is told.
TEST_F(SdlBackendTest, WindowSizeStaysWithinTheScreenAndTheRenderersBounds) {
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(backend->renderer(), &info), 0);
    SDL_Rect screen{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    ASSERT_GE(screen.w, 480);
    const int rendererW = info.max_texture_width > 0 ? info.max_texture_width : kFallbackMaxWindowPixels;
    const int rendererH = info.max_texture_height > 0 ? info.max_texture_height : kFallbackMaxWindowPixels;
    const int maxW = std::min(rendererW, screen.w);
    const int maxH = std::min(rendererH, screen.h);
    int boundW = 0, boundH = 0;
    SDL_GetWindowMaximumSize(backend->window(), &boundW, &boundH);
    EXPECT_EQ(boundW, maxW);
    EXPECT_EQ(boundH, maxH);

    struct Case {
        int w, h;
    };
    for (const Case c : {Case{32767, 32767}, Case{100, 100}, Case{32767, 200}, Case{screen.w + 1, screen.h},
                         Case{600, 400}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_SetWindowSize(backend->window(), c.w, c.h);
        std::vector<RawInput> out;
        backend->poll(out);
        int w = 0, h = 0;
        SDL_GetWindowSize(backend->window(), &w, &h);
        EXPECT_EQ(w, std::clamp(c.w, 480, maxW));
        EXPECT_EQ(h, std::clamp(c.h, 320, maxH));
        for (const auto& r : out)
            if (r.kind == RawInput::Kind::Resized) {
                EXPECT_LE(r.w, maxW);
                EXPECT_LE(r.h, maxH);
            }
        // And the renderer still draws into it.
        EXPECT_EQ(SDL_RenderClear(backend->renderer()), 0);
        backend->present();
    }

    // A window asked for far too large at the start is made within the bound.
    backend.reset();
    SdlWindowOptions o;
    o.software = true;
    o.width = 32767;
    o.height = 400;
    backend = SdlBackend::create(o);
    ASSERT_TRUE(backend);
    int w = 0, h = 0;
    SDL_GetWindowSize(backend->window(), &w, &h);
    EXPECT_EQ(w, maxW);
    EXPECT_EQ(h, 400);
}

// A hang-up (the terminal closed) asks to quit as SIGTERM does; where hang-ups are ignored (nohup) the
// window leaves them ignored.
TEST(SdlBackendHangUp, AsksToQuitUnlessIgnored) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "ignored" : "default");
        struct sigaction before {};
        before.sa_handler = ignored ? SIG_IGN : SIG_DFL;
        sigemptyset(&before.sa_mask);
        struct sigaction saved {};
        ASSERT_EQ(sigaction(SIGHUP, &before, &saved), 0);
        {
            SdlWindowOptions o;
            o.software = true;
            auto backend = SdlBackend::create(o);
            ASSERT_TRUE(backend);
            std::vector<RawInput> out;
            backend->poll(out);
            out.clear();
            ASSERT_EQ(raise(SIGHUP), 0);
            backend->poll(out);
            backend->poll(out);  // once for one hang-up
            const auto quits = std::count_if(out.begin(), out.end(), [](const RawInput& r) {
                return r.kind == RawInput::Kind::QuitRequested;
            });
            EXPECT_EQ(quits, ignored ? 0 : 1);
        }
        struct sigaction after {};
        sigaction(SIGHUP, &saved, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler) << "the window leaves the hang-up as it found it";
    }
}

// Once the loop has ended the game has saved what it saves on quitting and is on its way out: a
// hang-up, a Ctrl+C or a kill from then on (a terminal closed right after Ctrl+C) lets the rest of the
// shutdown run to its end, after the window too, and the process ends with the loop's status.
TEST(SdlLoopEnd, SignalsToQuitLeaveTheShutdownToFinish) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto runAndShutDown = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SdlWindowOptions o;
        o.software = true;
        auto backend = SdlBackend::create(o);
        if (!backend) std::_Exit(2);
        auto runtime = std::make_unique<Runtime>(std::move(backend), RuntimeSettings{});
        runtime->requestExit(3);
        const int status = runSdlLoop(*runtime);
        for (int sig : {SIGHUP, SIGINT, SIGTERM}) raise(sig);
        runtime.reset();
        for (int sig : {SIGHUP, SIGINT, SIGTERM}) raise(sig);
        SDL_Quit();
        for (int sig : {SIGHUP, SIGINT, SIGTERM}) raise(sig);
        std::_Exit(status);
    };
    EXPECT_EXIT(runAndShutDown(), testing::ExitedWithCode(3), "");
}

}  // namespace
