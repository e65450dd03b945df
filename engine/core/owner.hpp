#pragma once
// An owner: what timers, tweens and listeners belong to. Whatever is registered through an owner ends
// with it: when the owner is released or destroyed, every timer still pending, every tween still
// running and every listener still registered through it is cancelled at once, and none of their
// callbacks runs afterwards. So a callback that reaches into the object holding the owner never runs
// after that object is gone. Services beyond the runtime (an alert's answer) join through adopt().
//
// The owner asks the engine what is still registered rather than trusting its own notes: a timer that
// fired, a tween that finished or was cancelled, a listener removed directly, an object destroyed with
// its listeners all count as gone, and release() leaves whatever took their places alone.
//
// Registrations keep the runtime's own rules (due frames, order, protection from cancelAll…); only
// their end is tied to the owner. An owner must not outlive its runtime. It cannot be copied or moved.
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/runtime.hpp"

namespace eng {

class Owner {
  public:
    explicit Owner(Runtime& runtime) : runtime_(runtime) {}
    ~Owner() { release(); }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    Runtime& runtime() const { return runtime_; }

    // --- The runtime's calls of the same names, owned ---
    TimerHandle after(double ms, TimerFn fn);
    TweenHandle to(const Handle<DisplayObject>& obj, const TweenProps& props, double ms,
                   Easing easing = Easing::Linear, TweenDoneFn onComplete = {});
    TweenHandle toProtected(const Handle<DisplayObject>& obj, const TweenProps& props, double ms,
                            Easing easing = Easing::Linear, TweenDoneFn onComplete = {});
    FrameListenerHandle addFrameListener(FrameFn fn);
    KeyListenerHandle addKeyListener(KeyFn fn);
    TouchListenerHandle addTouchListener(const Handle<DisplayObject>& obj, TouchFn fn);

    // Anything else that holds a callback for this owner: `live` tells whether it is still registered,
    // `cancel` ends it without running it. Neither may call back into the game.
    void adopt(std::function<bool()> live, std::function<void()> cancel);

    // Cancels everything still registered through this owner, in order of registration. The owner
    // takes new registrations afterwards.
    void release();
    // How many of its registrations are still live.
    std::size_t size() const;

  private:
    struct Entry {
        std::function<bool()> live;
        std::function<void()> cancel;
    };

    // Owns a tween just started (to or toProtected); gives its handle back.
    TweenHandle adoptTween(const TweenHandle& h);

    Runtime& runtime_;
    std::vector<Entry> entries_;
};

}  // namespace eng
