#pragma once
// The engine runtime: one loop, one virtual clock, the display, input and time services.
//
// One iteration (step()), in order:
//   (1) input — queued touch and key events and lifecycle notices, in arrival order;
//   (2) frame listeners;
//   (3) due timers;
//   (4) tween steps, then tween completions;
//   (4b) system hooks (audio fades and the like), once each, in order of registration;
//   (5) sprite frames from the clock;
//   (6) drawing: the stage, then the overlay layer and the overlay (drawing only reads state);
//   (6b) the end of the iteration: the display lets go of the pixels this iteration's loads decoded
//        and, when there were any, hands the heap's free pages back to the system;
//   (7) an exit request is carried out after the iteration (the loop stops).
// Iteration n runs at virtual time n × 1000/30 ms; frame() is 0 before the first step. What is made
// during a phase takes part from the next iteration; removals and cancels act at once.
//
// Overlay (alerts): while the installed overlay is active() it gets every touch (a touch in progress
// gets "cancelled" first), it gets key events before the key listeners and may consume them (the "up"
// of a key whose "down" it consumed goes to it as well, even when it is no longer active), and it is
// drawn after the stage, outside the stage tree (display().overlayLayer() is a group for that).
//
// Lifecycle notices (Suspend when going to the background, Resume, QuitRequested when the window is
// closed or the process is asked to end — an exit request follows it —, Exiting once when the loop ends)
// reach the listeners first. When the display goes away the loop cannot go on: QuitRequested and Exiting
// are delivered at once, from inside the backend call that found the loss, and the process then ends
// with status kDisplayLostStatus (or the status of an exit asked for before).
//
// No call throws into game code.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/backend/backend.hpp"
#include "engine/core/display/display.hpp"
#include "engine/core/input/keys.hpp"
#include "engine/core/input/touch.hpp"
#include "engine/core/time/clock.hpp"
#include "engine/core/time/frame_listeners.hpp"
#include "engine/core/time/timers.hpp"
#include "engine/core/time/tweens.hpp"
#include "engine/util/listener_list.hpp"

namespace eng {

// Plain settings a runtime is made from; others may add fields.
struct RuntimeSettings {
    std::string assetRoot;       // folder the image, sound and font names are relative to
    bool drawEveryFrame = true;  // headless tests may turn drawing off and call render() themselves
};

class Overlay {
  public:
    virtual ~Overlay() = default;
    virtual bool active() const = 0;
    // Touch events in content units, while active.
    virtual void touch(const TouchEvent& event) = 0;
    // Key events before the listeners, while active; true consumes the event.
    virtual bool key(const KeyEvent& event) = 0;
    // Drawn after the stage (and the overlay layer) with the content → pixel mapping in ctx.screen.
    virtual void draw(RenderContext& ctx) { (void)ctx; }
};

enum class LifecycleEvent { Suspend, Resume, QuitRequested, Exiting };
const char* lifecycleName(LifecycleEvent e);

// The exit status of a run whose display went away.
inline constexpr int kDisplayLostStatus = 1;

using LifecycleFn = std::function<void(LifecycleEvent)>;
using SystemHookFn = std::function<void(const FrameEvent&)>;

using HookHandle = ListenerHandle<struct SystemHookTag>;
using LifecycleHandle = ListenerHandle<struct LifecycleTag>;

class Runtime {
  public:
    // The backend must have a renderer; the display metrics are read from its drawable size now.
    Runtime(std::unique_ptr<Backend> backend, RuntimeSettings settings);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // --- Loop and clock ---
    void step();
    std::int64_t frame() const { return frame_; }
    double timeMs() const { return frameTimeMs(frame_); }
    // Draws the current state without advancing (drawing only reads state).
    void render();

    // --- Services ---
    Display& display() { return *display_; }
    Group& stage() { return display_->stage(); }
    Handle<Group> stageHandle() { return display_->stageHandle(); }
    TouchInput& touch() { return touch_; }
    KeyInput& keys() { return keys_; }
    FrameListeners& frameListeners() { return frames_; }
    Timers& timers() { return timers_; }
    Tweens& tweens() { return tweens_; }
    Backend& backend() { return *backend_; }
    SDL_Renderer* renderer() { return backend_->renderer(); }
    const RuntimeSettings& settings() const { return settings_; }

    // --- Shortcuts ---
    FrameListenerHandle addFrameListener(FrameFn fn, std::string key = {}) {
        return frames_.add(std::move(fn), std::move(key));
    }
    bool removeFrameListener(const FrameListenerHandle& h) { return frames_.remove(h); }
    TimerHandle after(double ms, TimerFn fn) { return timers_.after(frame_, ms, std::move(fn)); }
    bool cancelTimer(const TimerHandle& h) { return timers_.cancel(h); }
    TweenHandle to(const Handle<DisplayObject>& obj, const TweenProps& props, double ms,
                   Easing easing = Easing::Linear, TweenDoneFn onComplete = {}) {
        return tweens_.to(obj, props, ms, frame_, easing, std::move(onComplete), false);
    }
    // A tween that cancelAll() does not reach (the scene manager's effects).
    TweenHandle toProtected(const Handle<DisplayObject>& obj, const TweenProps& props, double ms,
                            Easing easing = Easing::Linear, TweenDoneFn onComplete = {}) {
        return tweens_.to(obj, props, ms, frame_, easing, std::move(onComplete), true);
    }
    bool cancelTween(const TweenHandle& h) { return tweens_.cancel(h); }
    int cancelAllTweens() { return tweens_.cancelAll(); }
    TouchListenerHandle addTouchListener(const Handle<DisplayObject>& obj, TouchFn fn, std::string key = {}) {
        return touch_.addTouchListener(obj, std::move(fn), std::move(key));
    }
    KeyListenerHandle addKeyListener(KeyFn fn) { return keys_.addKeyListener(std::move(fn)); }

    // --- Hooks ---
    void setOverlay(std::shared_ptr<Overlay> overlay);
    Overlay* overlay() const { return overlay_.get(); }
    bool overlayActive() const { return overlay_ && overlay_->active(); }
    HookHandle addSystemHook(SystemHookFn fn) { return {systemHooks_.add(std::move(fn))}; }
    bool removeSystemHook(const HookHandle& h) { return systemHooks_.remove(h.id); }
    LifecycleHandle addLifecycleListener(LifecycleFn fn) { return {lifecycle_.add(std::move(fn))}; }
    bool removeLifecycleListener(const LifecycleHandle& h) { return lifecycle_.remove(h.id); }
    // Calls the lifecycle listeners now (Exiting is delivered once at most).
    void notifyLifecycle(LifecycleEvent e);

    // --- Exit ---
    // Ends the loop after the current iteration; the process then exits with `status` (first request wins).
    void requestExit(int status = 0);
    bool exitRequested() const { return exitRequested_; }
    int exitStatus() const { return exitStatus_; }

    // --- Input queue (content units), for the next input phase ---
    void queueTouch(TouchPhase phase, double x, double y);
    void queueKey(std::string keyName, KeyPhase phase);
    void queueRaw(const RawInput& raw);  // window pixels, as a backend gives them

  private:
    struct Queued {
        RawInput raw;
        bool content = false;  // coordinates already in content units
    };
    void inputPhase();
    void handle(const Queued& q);
    void handleKey(const KeyEvent& e);
    void syncOverlay();
    // A quit asked for from outside (the window closed, a signal): the touch in progress is cancelled,
    // the listeners hear QuitRequested, and the loop ends with `status`.
    void quit(int status);
    // The backend's display went away: the quit path, at once; gives the status to end with.
    int displayLost();

    std::unique_ptr<Backend> backend_;
    RuntimeSettings settings_;
    std::int64_t frame_ = 0;
    std::unique_ptr<Display> display_;
    TouchInput touch_;
    KeyInput keys_;
    FrameListeners frames_;
    Timers timers_;
    Tweens tweens_;
    std::shared_ptr<Overlay> overlay_;
    bool overlayWasActive_ = false;
    std::vector<std::string> keysHeldByOverlay_;
    ListenerList<SystemHookFn> systemHooks_;
    ListenerList<LifecycleFn> lifecycle_;
    bool exitingSent_ = false;
    bool exitRequested_ = false;
    int exitStatus_ = 0;
    std::vector<Queued> queue_;
    std::vector<RawInput> polled_;
};

}  // namespace eng
