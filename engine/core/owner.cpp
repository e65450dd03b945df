/*
 * Registers timers, tweens and listeners with the runtime and remembers them, so that one
 * release() ends them all. Each method passes its request on and, when the returned id is not 0,
 * gives adopt() a pair of closures: one asks whether the registration is still live, the other
 * cancels it. The closures hold raw pointers to the runtime's services, which must therefore
 * outlive any later adopt(), size() or release().
 */
#include "engine/core/owner.hpp"

#include <algorithm>

namespace eng {

TimerHandle Owner::after(double ms, TimerFn fn) {
    const TimerHandle h = runtime_.after(ms, std::move(fn));
    if (h.id) {
        Timers* timers = &runtime_.timers();
        adopt([timers, h] { return timers->pending(h); }, [timers, h] { timers->cancel(h); });
    }
    return h;
}

TweenHandle Owner::to(const Handle<DisplayObject>& obj, const TweenProps& props, double ms, Easing easing,
                      TweenDoneFn onComplete) {
    return adoptTween(runtime_.to(obj, props, ms, easing, std::move(onComplete)));
}

TweenHandle Owner::toProtected(const Handle<DisplayObject>& obj, const TweenProps& props, double ms,
                               Easing easing, TweenDoneFn onComplete) {
    return adoptTween(runtime_.toProtected(obj, props, ms, easing, std::move(onComplete)));
}

TweenHandle Owner::adoptTween(const TweenHandle& h) {
    if (h.id) {
        Tweens* tweens = &runtime_.tweens();
        adopt([tweens, h] { return tweens->running(h); }, [tweens, h] { tweens->cancel(h); });
    }
    return h;
}

FrameListenerHandle Owner::addFrameListener(FrameFn fn) {
    const FrameListenerHandle h = runtime_.addFrameListener(std::move(fn));
    if (h.id) {
        FrameListeners* frames = &runtime_.frameListeners();
        adopt([frames, h] { return frames->contains(h); }, [frames, h] { frames->remove(h); });
    }
    return h;
}

KeyListenerHandle Owner::addKeyListener(KeyFn fn) {
    const KeyListenerHandle h = runtime_.addKeyListener(std::move(fn));
    if (h.id) {
        KeyInput* keys = &runtime_.keys();
        adopt([keys, h] { return keys->contains(h); }, [keys, h] { keys->removeKeyListener(h); });
    }
    return h;
}

TouchListenerHandle Owner::addTouchListener(const Handle<DisplayObject>& obj, TouchFn fn) {
    const TouchListenerHandle h = runtime_.addTouchListener(obj, std::move(fn));
    if (h.id) {
        TouchInput* touch = &runtime_.touch();
        // The captured handle refers to its object weakly, so this entry does not keep the object
        // alive; once the object is gone, contains() turns false and the entry can be dropped.
        adopt([touch, h] { return touch->contains(h); }, [touch, h] { touch->removeListener(h); });
    }
    return h;
}

void Owner::adopt(std::function<bool()> live, std::function<void()> cancel) {
    // What ended by itself is forgotten here, so a long-lived owner holds only what is still live.
    std::erase_if(entries_, [](const Entry& e) { return !e.live(); });
    entries_.push_back({std::move(live), std::move(cancel)});
}

void Owner::release() {
    // Taken out first: what a cancel frees may register anew through this owner.
    std::vector<Entry> entries = std::move(entries_);
    entries_.clear();
    // Cancels in order of registration without asking live() first, so a cancel must tolerate a
    // registration that has already ended. Anything registered during this loop lands in entries_
    // and outlives this release.
    for (const Entry& e : entries) e.cancel();
}

std::size_t Owner::size() const {
    // Counts live entries because ended ones linger until the next adopt(): after three
    // registrations and one fired timer, entries_ still holds 3 but the result is 2.
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.live(); }));
}

}  // namespace eng
