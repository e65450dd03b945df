#include "engine/core/backend/sdl/sdl_backend.hpp"

#include <dlfcn.h>
#include <limits.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>

#include "engine/core/backend/sdl/x_display_watch.hpp"
#include "engine/core/display/metrics.hpp"
#include "engine/core/runtime.hpp"
#include "engine/util/log.hpp"

namespace eng {

namespace {

// SDL's video drivers that open no window anyone can see.
bool showsNothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

// True when SDL_VIDEODRIVER (a name or a comma-separated list) names the driver.
bool askedForByName(std::string_view driver) {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string_view asked = hint ? hint : "";
    while (!asked.empty()) {
        const std::size_t comma = asked.find(',');
        const std::string_view name = asked.substr(0, comma);
        if (name.size() == driver.size() && SDL_strncasecmp(name.data(), driver.data(), name.size()) == 0)
            return true;
        if (comma == std::string_view::npos) break;
        asked.remove_prefix(comma + 1);
    }
    return false;
}

// SDL's video start-up on X11 opens the X input method, which parses the locale's whole compose table
// (thousands of lines, a good part of the start-up). The game takes no text, only key presses, so
// while SDL starts the table is an empty one, unless the user names one; programs the game starts
// later (the browser) get the environment as it was.
bool initVideo() {
    constexpr const char* kComposeFile = "XCOMPOSEFILE";
    const bool ownCompose = std::getenv(kComposeFile) == nullptr;
    if (ownCompose) setenv(kComposeFile, "/dev/null", 0);
    const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (ownCompose) unsetenv(kComposeFile);
    return ok;
}

// Mesa's GL drivers are one large library (every one of them, with LLVM behind it) that takes a good
// part of the start-up to load and relocate. It is loaded on a thread of its own while SDL connects to
// the display and opens the window, so that making the renderer finds it in place. Where the drivers
// are not Mesa's, or live in a folder of the user's choosing, nothing is loaded; one that the renderer
// did not take up is let go again when the renderer is made.
class GlDriverPreload {
  public:
    GlDriverPreload() {
        if (std::getenv("LIBGL_DRIVERS_PATH") != nullptr) return;
        thread_ = std::thread([this] {
            glx_ = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
            char folder[PATH_MAX] = {};
            if (glx_ && dlinfo(glx_, RTLD_DI_ORIGIN, folder) == 0)
                driver_ =
                    dlopen((std::string(folder) + "/dri/swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
        });
    }
    ~GlDriverPreload() { finish(); }
    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;
    // Waits for the thread and drops this hold on what it loaded.
    void finish() {
        if (thread_.joinable()) thread_.join();
        if (driver_) dlclose(driver_);
        if (glx_) dlclose(glx_);
        driver_ = glx_ = nullptr;
    }

  private:
    std::thread thread_;
    void* glx_ = nullptr;
    void* driver_ = nullptr;
};

// The window flags that the renderer SDL tries first needs. A window made without them is destroyed
// and made anew by SDL when the renderer comes, which a desktop shows as a window that flashes up and
// vanishes before the real one.
Uint32 windowFlagsForRenderer() {
    std::string name;
    if (const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER); hint && *hint) {
        name = hint;
    } else if (SDL_RendererInfo info;
               SDL_GetNumRenderDrivers() > 0 && SDL_GetRenderDriverInfo(0, &info) == 0) {
        name = info.name;
    }
    const auto is = [&](const char* n) { return SDL_strcasecmp(name.c_str(), n) == 0; };
    if (is("opengl")) return SDL_WINDOW_OPENGL;
    if (is("opengles2") || is("opengles")) {
        // The ES renderers want an ES context of their version as well.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, is("opengles2") ? 2 : 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, is("opengles2") ? 0 : 1);
        return SDL_WINDOW_OPENGL;
    }
    if (is("metal")) return SDL_WINDOW_METAL;
    return 0;
}

// SDL's software renderer draws into the window's surface, which SDL by default backs with an
// accelerated renderer of its own; that one wants a GL window and makes the window anew. The window's
// own pixels serve as well, unless the user asks otherwise.
void drawSoftwareIntoTheWindowItself() {
    if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// What the screen can show, in points: the box around every display (a window may span two). False
// when SDL knows of none.
bool screenSize(int& w, int& h) {
    const int n = SDL_GetNumVideoDisplays();
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) != 0 || r.w <= 0 || r.h <= 0) continue;
        left = any ? std::min(left, r.x) : r.x;
        top = any ? std::min(top, r.y) : r.y;
        right = any ? std::max(right, r.x + r.w) : r.x + r.w;
        bottom = any ? std::max(bottom, r.y + r.h) : r.y + r.h;
        any = true;
    }
    if (!any) return false;
    w = right - left;
    h = bottom - top;
    return true;
}

// The largest window, in points, that a renderer drawing at most `pixelsW` × `pixelsH` (at `px` × `py`
// drawable pixels a point) can fill: nor larger than the screen, where SDL knows it (a window grown past
// it shows nothing more, and its drawable costs memory by the square of its side), and never smaller
// than the smallest window.
struct WindowBound {
    int w = 0, h = 0;
};
WindowBound largestWindow(int pixelsW, int pixelsH, double px = 1, double py = 1) {
    WindowBound b{static_cast<int>(pixelsW / px), static_cast<int>(pixelsH / py)};
    if (int screenW = 0, screenH = 0; screenSize(screenW, screenH)) {
        b.w = std::min(b.w, screenW);
        b.h = std::min(b.h, screenH);
    }
    b.w = std::max(kMinWindowWidth, b.w);
    b.h = std::max(kMinWindowHeight, b.h);
    return b;
}

using SignalHandler = void (*)(int);

SignalHandler handlerOf(int sig) {
    struct sigaction now {};
    return sigaction(sig, nullptr, &now) == 0 ? now.sa_handler : SIG_DFL;
}

// A hang-up (the terminal the game was started from closed) asks the game to quit, as SIGTERM and
// SIGINT do through SDL, so that what it saves on quitting is saved. Left alone where the hang-up is
// ignored (nohup) or SDL is told to leave signals alone.
volatile std::sig_atomic_t hangUpSeen = 0;
void onHangUp(int) {
    hangUpSeen = 1;
}

// The signals that SDL's events make ask to quit, and their handlers.
constexpr std::array<int, 2> kSdlQuitSignals = {SIGINT, SIGTERM};
using QuitHandlers = std::array<SignalHandler, kSdlQuitSignals.size()>;

QuitHandlers sdlQuitHandlersNow() {
    QuitHandlers h{};
    for (std::size_t i = 0; i < h.size(); ++i) h[i] = handlerOf(kSdlQuitSignals[i]);
    return h;
}

}  // namespace

// The signals that ask the game to quit: SIGINT and SIGTERM through SDL's handlers, a hang-up through
// this one. Until the loop has ended each asks to quit; from then on, for the rest of the process, they
// are ignored: a hang-up or another Ctrl+C during the shutdown would otherwise end the process in the
// middle of tearing down audio, GL and X, with the default handlers that SDL and this one put back.
class QuitSignals {
  public:
    // Made once SDL's events have started; `beforeSdl`: the handlers before, to tell SDL's own (SDL
    // puts its handlers only in place of the defaults).
    explicit QuitSignals(const QuitHandlers& beforeSdl) {
        const QuitHandlers now = sdlQuitHandlersNow();
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i] != beforeSdl[i]) sdl_[i] = now[i];
        if (SDL_GetHintBoolean(SDL_HINT_NO_SIGNAL_HANDLERS, SDL_FALSE)) return;
        struct sigaction current {};
        if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
        struct sigaction mine {};
        mine.sa_handler = onHangUp;
        sigemptyset(&mine.sa_mask);
        hangUpSeen = 0;
        hangUp_ = sigaction(SIGHUP, &mine, &previous_) == 0;
    }
    // The hang-up goes back as it was found, unless it is ignored by now.
    ~QuitSignals() {
        if (hangUp_ && handlerOf(SIGHUP) == onHangUp) sigaction(SIGHUP, &previous_, nullptr);
    }
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;
    // True once for each hang-up since the last call.
    bool takeHangUp() {
        if (!hangUp_ || !hangUpSeen) return false;
        hangUpSeen = 0;
        return true;
    }
    void ignoreFromNowOn() {
        struct sigaction ignored {};
        ignored.sa_handler = SIG_IGN;
        sigemptyset(&ignored.sa_mask);
        for (std::size_t i = 0; i < sdl_.size(); ++i)
            if (sdl_[i] && handlerOf(kSdlQuitSignals[i]) == sdl_[i])
                sigaction(kSdlQuitSignals[i], &ignored, nullptr);
        if (hangUp_ && handlerOf(SIGHUP) == onHangUp) sigaction(SIGHUP, &ignored, nullptr);
    }

  private:
    QuitHandlers sdl_{};  // SDL's handlers, where it put them
    struct sigaction previous_ {};
    bool hangUp_ = false;
};

std::unique_ptr<SdlBackend> SdlBackend::create(const SdlWindowOptions& options) {
    // One touch at a time: no mouse events made from touches and no touches made from the mouse reach
    // us twice (we also drop them by their ids below). The Android back key is trapped.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    std::optional<GlDriverPreload> glDriver;
    const char* videoDriver = std::getenv("SDL_VIDEODRIVER");
    if (!options.software && !(videoDriver && std::string_view(videoDriver) == "dummy")) glDriver.emplace();
    const QuitHandlers quitHandlersBeforeSdl = sdlQuitHandlersNow();
    if (!initVideo()) {
        logError(std::string("SDL video: ") + SDL_GetError());
        return nullptr;
    }
    // With no display at all SDL settles for a driver that shows nothing, and the game would run unseen
    // and never end. Such a driver serves only when it is asked for by name (tests, benchmarks).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && showsNothing(driver) && !askedForByName(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_SetError(
            "no display to show a window on: neither X11 nor Wayland answers "
            "(DISPLAY, WAYLAND_DISPLAY)");
        logError(std::string("SDL video: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    // SDL's 2D renderer never tests depth: a GL context without a depth buffer saves one a window's size
    // (5 MB at 1920 × 1280, twice that where the visual has 32 bits of depth).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // Until the renderer tells its own bound, the window is held to the one for renderers that state
    // none, and to the screen.
    const WindowBound bound = largestWindow(kFallbackMaxWindowPixels, kFallbackMaxWindowPixels);
    const int w = std::clamp(options.width, kMinWindowWidth, bound.w);
    const int h = std::clamp(options.height, kMinWindowHeight, bound.h);
    // Made once, with what its renderer needs; where the driver cannot give that (no GL), a plain
    // window, which the software renderer takes.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const Uint32 rendererFlags = options.software ? 0 : windowFlagsForRenderer();
    if (rendererFlags)
        b->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      w, h, flags | rendererFlags);
    if (!b->window_)
        b->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      w, h, flags);
    if (!b->window_) {
        logError(std::string("SDL window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(b->window_, kMinWindowWidth, kMinWindowHeight);
    if (options.windowMade) {
        int pw = 0, ph = 0;
        SDL_GetWindowSizeInPixels(b->window_, &pw, &ph);
        options.windowMade(pw, ph);
    }
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!(SDL_GetWindowFlags(b->window_) & SDL_WINDOW_OPENGL)) drawSoftwareIntoTheWindowItself();
    if (!options.software)
        b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (glDriver) glDriver->finish();
    if (!b->renderer_) {
        drawSoftwareIntoTheWindowItself();
        b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!b->renderer_) {
        logError(std::string("SDL renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(b->renderer_, &info) == 0) {
        b->rendererName_ = info.name;
        if (info.max_texture_width > 0) b->maxPixelsW_ = info.max_texture_width;
        if (info.max_texture_height > 0) b->maxPixelsH_ = info.max_texture_height;
    }
    if (driver && showsNothing(driver) && SDL_GL_GetCurrentContext())
        b->glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    b->limitWindowSize();
    b->quitSignals_ = std::make_unique<QuitSignals>(quitHandlersBeforeSdl);
    b->xWatch_ = std::make_unique<XDisplayWatch>(b->window_, &b->displayLost_);
    return b;
}

void SdlBackend::limitWindowSize() {
    if (!window_) return;
    // The bound is in drawable pixels; the window is sized in points, fewer on a HiDPI screen.
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    drawableSize(dw, dh);
    const double px = ww > 0 && dw > ww ? static_cast<double>(dw) / ww : 1.0;
    const double py = wh > 0 && dh > wh ? static_cast<double>(dh) / wh : 1.0;
    // Nor larger than the screen: a program may grow a window past it, a user cannot drag it so far.
    const auto [maxW, maxH] = largestWindow(maxPixelsW_, maxPixelsH_, px, py);
    limitPixelsW_ = std::min(maxPixelsW_, static_cast<int>(maxW * px));
    limitPixelsH_ = std::min(maxPixelsH_, static_cast<int>(maxH * py));
    SDL_SetWindowMaximumSize(window_, maxW, maxH);
    // A resize from outside (the window manager, another program) does not ask SDL: take it back.
    if (ww > maxW || wh > maxH) SDL_SetWindowSize(window_, std::min(ww, maxW), std::min(wh, maxH));
}

void SdlBackend::setDisplayLostHandler(DisplayLostFn fn) {
    displayLost_ = std::move(fn);
}

void SdlBackend::ignoreQuitSignals() {
    if (quitSignals_) quitSignals_->ignoreFromNowOn();
}

SdlBackend::~SdlBackend() {
    xWatch_.reset();
    quitSignals_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::drawableSize(int& w, int& h) const {
    w = h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    if ((w <= 0 || h <= 0) && window_) SDL_GetWindowSize(window_, &w, &h);
}

std::string SdlBackend::name() const {
    return "sdl:" + rendererName_;
}

void SdlBackend::present() {
    if (!renderer_) return;
    SDL_RenderPresent(renderer_);
    if (glFinish_) glFinish_();
}

void SdlBackend::pointer(std::vector<RawInput>& out, TouchPhase phase, double px, double py) {
    RawInput r;
    r.kind = RawInput::Kind::Pointer;
    r.phase = phase;
    r.px = px;
    r.py = py;
    out.push_back(r);
}

void SdlBackend::poll(std::vector<RawInput>& out) {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    drawableSize(dw, dh);
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    // Mouse coordinates are in window points; the drawable may have more pixels (HiDPI).
    const double sx = ww > 0 ? static_cast<double>(dw) / ww : 1.0;
    const double sy = wh > 0 ? static_cast<double>(dh) / wh : 1.0;
    SDL_Event e;
    if (quitSignals_ && quitSignals_->takeHangUp()) out.push_back({RawInput::Kind::QuitRequested});
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.push_back({RawInput::Kind::QuitRequested});
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                out.push_back({RawInput::Kind::Background});
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                out.push_back({RawInput::Kind::Foreground});
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        mouseDown_ = fingerDown_ = false;
                        out.push_back({RawInput::Kind::FocusLost});
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        mouseDown_ = fingerDown_ = false;
                        out.push_back({RawInput::Kind::Background});
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        out.push_back({RawInput::Kind::Foreground});
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        limitWindowSize();
                        RawInput r;
                        r.kind = RawInput::Kind::Resized;
                        drawableSize(r.w, r.h);
                        r.w = std::min(r.w, limitPixelsW_);
                        r.h = std::min(r.h, limitPixelsH_);
                        out.push_back(r);
                        break;
                    }
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (mouseDown_ || fingerDown_) break;
                mouseDown_ = true;
                pointer(out, TouchPhase::Began, e.button.x * sx, e.button.y * sy);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                pointer(out, TouchPhase::Moved, e.motion.x * sx, e.motion.y * sy);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                    break;
                mouseDown_ = false;
                pointer(out, TouchPhase::Ended, e.button.x * sx, e.button.y * sy);
                break;
            case SDL_FINGERDOWN:
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || mouseDown_ || fingerDown_) break;
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                pointer(out, TouchPhase::Began, e.tfinger.x * dw, e.tfinger.y * dh);
                break;
            case SDL_FINGERMOTION:
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || !fingerDown_ || e.tfinger.fingerId != finger_)
                    break;
                pointer(out, TouchPhase::Moved, e.tfinger.x * dw, e.tfinger.y * dh);
                break;
            case SDL_FINGERUP:
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || !fingerDown_ || e.tfinger.fingerId != finger_)
                    break;
                fingerDown_ = false;
                pointer(out, TouchPhase::Ended, e.tfinger.x * dw, e.tfinger.y * dh);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.type == SDL_KEYDOWN && e.key.repeat) break;  // auto-repeat downs are dropped
                RawInput r;
                r.kind = RawInput::Kind::Key;
                r.keyName = keyNameFor(e.key.keysym.sym);
                r.keyPhase = e.type == SDL_KEYDOWN ? KeyPhase::Down : KeyPhase::Up;
                if (!r.keyName.empty()) out.push_back(r);
                break;
            }
            default:
                break;
        }
    }
}

int runSdlLoop(Runtime& runtime, long long maxFrames, const std::function<void()>& afterFrame) {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double periodMs = 1000.0 / kFramesPerSecond;
    auto nowMs = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / freq; };
    double next = nowMs();
    while (!runtime.exitRequested()) {
        runtime.step();
        if (afterFrame) afterFrame();
        if (maxFrames > 0 && runtime.frame() >= maxFrames) break;
        next += periodMs;
        const double now = nowMs();
        if (now < next) {
            SDL_Delay(static_cast<Uint32>(next - now));
        } else {
            next = now;  // behind: no sleep, and no catch-up iterations either
        }
    }
    if (auto* window = dynamic_cast<SdlBackend*>(&runtime.backend())) window->ignoreQuitSignals();
    runtime.notifyLifecycle(LifecycleEvent::Exiting);
    return runtime.exitStatus();
}

}  // namespace eng
