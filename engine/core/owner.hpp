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
// Each registration is recorded with its kind and an optional name, so that whoever holds an owner can
// find a registration by its name and say what is still registered (a scene's leftovers).
//
// Registrations keep the runtime's own rules (due frames, order, protection from cancelAll, a touch
// listener's key…); only their end is tied to the owner. An owner must not outlive its runtime. It
// cannot be copied or moved.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/runtime.hpp"

namespace eng {

// The kinds of the runtime's registrations, as an owner records them.
inline constexpr const char* kOwnedTimer = "timer";
inline constexpr const char* kOwnedTween = "tween";
inline constexpr const char* kOwnedFrameListener = "frame listener";
inline constexpr const char* kOwnedKeyListener = "key listener";
inline constexpr const char* kOwnedTouchListener = "touch listener";

class Owner {
  public:
    explicit Owner(Runtime& runtime) : runtime_(runtime) {}
    ~Owner() { release(); }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    Runtime& runtime() const { return runtime_; }

    // --- The runtime's calls of the same names, owned, each under an optional name ---
    TimerHandle after(double ms, TimerFn fn, std::string_view name = {});
    TweenHandle to(const Handle<DisplayObject>& obj, const TweenProps& props, double ms,
                   Easing easing = Easing::Linear, TweenDoneFn onComplete = {}, std::string_view name = {});
    TweenHandle toProtected(const Handle<DisplayObject>& obj, const TweenProps& props, double ms,
                            Easing easing = Easing::Linear, TweenDoneFn onComplete = {});
    FrameListenerHandle addFrameListener(FrameFn fn, std::string_view name = {});
    KeyListenerHandle addKeyListener(KeyFn fn, std::string_view name = {});
    // The key is the runtime's (adding it again to the same object gives the registered listener back,
    // recorded once) and the registration's name.
    TouchListenerHandle addTouchListener(const Handle<DisplayObject>& obj, TouchFn fn,
                                         std::string_view key = {});

    // Anything else that holds a callback for this owner: `live` tells whether it is still registered,
    // `cancel` ends it without running it. Neither may call back into the game.
    void adopt(std::function<bool()> live, std::function<void()> cancel, std::string kind,
               std::string_view name = {});

    // Cancels everything still registered through this owner, in order of registration. The owner
    // takes new registrations afterwards.
    void release();
    // How many of its registrations are still live.
    std::size_t size() const;

    // A live registration, as recorded.
    struct Registration {
        std::string kind;
        std::string name;
    };
    // The live registrations, in order of registration.
    std::vector<Registration> registrations() const;

    // The first live registration of handle type H under that name; an empty handle when there is none.
    template <class H>
    H find(std::string_view name) const {
        for (const Entry& e : entries_)
            if (const H* h = std::get_if<H>(&e.held); h && e.name == name && live(e)) return *h;
        return {};
    }

  private:
    struct Adopted {
        std::string kind;
        std::function<bool()> live;
        std::function<void()> cancel;
    };
    using Held = std::variant<TimerHandle, TweenHandle, FrameListenerHandle, KeyListenerHandle,
                              TouchListenerHandle, Adopted>;
    struct Entry {
        Held held;
        std::string name;
    };

    // Records a registration; what ended by itself is forgotten first, so a long-lived owner holds only
    // what is still live.
    void hold(Held held, std::string_view name);
    bool live(const Entry& e) const;
    void cancel(const Entry& e) const;
    static std::string kindOf(const Entry& e);

    Runtime& runtime_;
    std::vector<Entry> entries_;
};

}  // namespace eng
