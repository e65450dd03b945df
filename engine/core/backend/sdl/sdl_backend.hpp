#pragma once
// The real window: SDL's accelerated renderer where available, the software one otherwise; the window is
// made once, with the flags its renderer needs. Resizable, never smaller than 480×320 pixels nor larger
// than the screen or the renderer's biggest texture (drivers fail on drawables beyond it;
// kFallbackMaxWindowPixels for renderers that state no bound). One touch at a time from the first finger
// or the left mouse button; mouse events that SDL makes from touches (and touches it makes from the
// mouse) are dropped. A hang-up (SIGHUP) asks to quit as SIGTERM and SIGINT do; a lost X connection,
// and the window destroyed by another X client, call the display-lost handler (x_display_watch.hpp).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/backend/backend.hpp"

namespace eng {

class Runtime;
class QuitSignals;
class XDisplayWatch;

// The largest window side in pixels for a renderer that states no maximum texture size.
inline constexpr int kFallbackMaxWindowPixels = 8192;

struct SdlWindowOptions {
    std::string title;  // the window's caption, the caller's to name
    int width = 960, height = 640;
    bool software = false;  // force SDL's software renderer
    bool vsync = false;     // the loop paces itself
    // Called once the window exists, before its renderer is made (which takes long: a caller may start
    // work of its own meanwhile), with the window's size in pixels.
    std::function<void(int pixelWidth, int pixelHeight)> windowMade;
};

class SdlBackend : public Backend {
  public:
    // Initialises SDL video and opens the window; null (and a log line, and SDL's error) on failure.
    // SDL's drivers that show nothing ("offscreen", "dummy") are used only when SDL_VIDEODRIVER names
    // them: with no display at all this fails at once instead of running unseen.
    static std::unique_ptr<SdlBackend> create(const SdlWindowOptions& options);
    ~SdlBackend() override;

    SDL_Renderer* renderer() override { return renderer_; }
    void drawableSize(int& w, int& h) const override;
    void poll(std::vector<RawInput>& out) override;
    void present() override;
    std::string name() const override;
    void setDisplayLostHandler(DisplayLostFn fn) override;
    SDL_Window* window() const { return window_; }
    // From now on, for the rest of the process, the signals that ask to quit (SIGTERM, SIGINT, SIGHUP)
    // are ignored where SDL or this window holds them: runSdlLoop calls it once the loop has ended, so
    // that a hang-up or another Ctrl+C cannot cut the shutdown short.
    void ignoreQuitSignals();

  private:
    SdlBackend() = default;
    void pointer(std::vector<RawInput>& out, TouchPhase phase, double px, double py);
    // Bounds the window by the screen and the renderer's maximum texture size, shrinking it when it is
    // larger.
    void limitWindowSize();
    int maxPixelsW_ = kFallbackMaxWindowPixels;  // the renderer's bound
    int maxPixelsH_ = kFallbackMaxWindowPixels;
    int limitPixelsW_ = kFallbackMaxWindowPixels;  // the window's bound, in drawable pixels
    int limitPixelsH_ = kFallbackMaxWindowPixels;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string rendererName_;
    // glFinish, for a GL renderer on a driver that shows nothing ("offscreen"): presenting there swaps
    // nothing, so nothing waits for a frame to be drawn, as a window's swap does, and Mesa's software GL
    // then keeps every texture that a frame in flight drew, destroyed or not.
    void (*glFinish_)() = nullptr;
    std::unique_ptr<QuitSignals> quitSignals_;
    std::unique_ptr<XDisplayWatch> xWatch_;
    DisplayLostFn displayLost_;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
};

// The paced main loop: one iteration per 1/30 s; when behind it skips the sleep but never runs catch-up
// iterations. Runs until an exit request (or `maxFrames` iterations when > 0) and returns the status;
// from its end on, the signals that ask to quit are ignored (SdlBackend::ignoreQuitSignals).
// `afterFrame` (optional) is called after every iteration.
int runSdlLoop(Runtime& runtime, long long maxFrames = 0, const std::function<void()>& afterFrame = {});

}  // namespace eng
