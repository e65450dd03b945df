/*
 * Passes each registration on to the runtime and keeps the handle that comes back in one list,
 * entries_, which release() later walks to cancel. New entries go in through hold(), which first
 * sweeps out those that have ended. Whether an entry still counts is asked afresh of the service
 * behind its handle, or of the adopted callable, so size() and registrations() skip ended entries
 * that are still in the list.
 */
#include "engine/core/owner.hpp"

#include <algorithm>

namespace eng {

namespace {

// Joins several lambdas into one visitor, so std::visit picks the one matching the type held. A
// type added to Held needs a lambda in live(), cancel() and kindOf().
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// The id belongs to one object's touch or tap list, so equal ids alone do not prove the same
// listener.
bool sameListener(const TouchListenerHandle& a, const TouchListenerHandle& b) {
    // Neither pointer ordering before the other means shared ownership of one object; this holds
    // even after the object has expired.
    return a.id == b.id && a.tap == b.tap && !a.object.owner_before(b.object) &&
           !b.object.owner_before(a.object);
}

}  // namespace

TimerHandle Owner::after(double ms, TimerFn fn, std::string_view name) {
    const TimerHandle h = runtime_.after(ms, std::move(fn));
    // An id of 0 is handed back to the caller but not recorded, as there is nothing to cancel.
    if (h.id) hold(h, name);
    return h;
}

TweenHandle Owner::to(const Handle<DisplayObject>& obj, const TweenProps& props, double ms, Easing easing,
                      TweenDoneFn onComplete, std::string_view name) {
    const TweenHandle h = runtime_.to(obj, props, ms, easing, std::move(onComplete));
    if (h.id) hold(h, name);
    return h;
}

TweenHandle Owner::toProtected(const Handle<DisplayObject>& obj, const TweenProps& props, double ms,
                               Easing easing, TweenDoneFn onComplete) {
    const TweenHandle h = runtime_.toProtected(obj, props, ms, easing, std::move(onComplete));
    // Recorded without a name, so only a find() with an empty name can match it.
    if (h.id) hold(h, {});
    return h;
}

FrameListenerHandle Owner::addFrameListener(FrameFn fn, std::string_view name) {
    const FrameListenerHandle h = runtime_.addFrameListener(std::move(fn));
    if (h.id) hold(h, name);
    return h;
}

KeyListenerHandle Owner::addKeyListener(KeyFn fn, std::string_view name) {
    const KeyListenerHandle h = runtime_.addKeyListener(std::move(fn));
    if (h.id) hold(h, name);
    return h;
}

TouchListenerHandle Owner::addTouchListener(const Handle<DisplayObject>& obj, TouchFn fn,
                                            std::string_view key) {
    const TouchListenerHandle h = runtime_.addTouchListener(obj, std::move(fn), std::string(key));
    // Adding the key "ok" twice to one button yields the same handle; without this check size()
    // would say 2 for one listener.
    const bool held = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        const auto* t = std::get_if<TouchListenerHandle>(&e.held);
        return t && sameListener(*t, h) && live(e);
    });
    if (h.id && !held) hold(h, key);
    return h;
}

// Both callables must be non-empty, since they are called unchecked. release() does not ask `live`
// first, so `cancel` must tolerate a registration that has already ended.
void Owner::adopt(std::function<bool()> live, std::function<void()> cancel, std::string kind,
                  std::string_view name) {
    hold(Adopted{std::move(kind), std::move(live), std::move(cancel)}, name);
}

void Owner::hold(Held held, std::string_view name) {
    // Erasing keeps the remaining order, which release(), find() and registrations() follow.
    std::erase_if(entries_, [this](const Entry& e) { return !live(e); });
    entries_.push_back({std::move(held), std::string(name)});
}

bool Owner::live(const Entry& e) const {
    Runtime& rt = runtime_;
    return std::visit(Overloaded{
                          [&rt](const TimerHandle& h) { return rt.timers().pending(h); },
                          [&rt](const TweenHandle& h) { return rt.tweens().running(h); },
                          [&rt](const FrameListenerHandle& h) { return rt.frameListeners().contains(h); },
                          [&rt](const KeyListenerHandle& h) { return rt.keys().contains(h); },
                          [&rt](const TouchListenerHandle& h) { return rt.touch().contains(h); },
                          [](const Adopted& a) { return a.live(); },
                      },
                      e.held);
}

// Changes the runtime's services, not entries_.
void Owner::cancel(const Entry& e) const {
    Runtime& rt = runtime_;
    std::visit(Overloaded{
                   [&rt](const TimerHandle& h) { rt.timers().cancel(h); },
                   [&rt](const TweenHandle& h) { rt.tweens().cancel(h); },
                   [&rt](const FrameListenerHandle& h) { rt.frameListeners().remove(h); },
                   [&rt](const KeyListenerHandle& h) { rt.keys().removeKeyListener(h); },
                   [&rt](const TouchListenerHandle& h) { rt.touch().removeListener(h); },
                   [](const Adopted& a) { a.cancel(); },
               },
               e.held);
}

std::string Owner::kindOf(const Entry& e) {
    return std::visit(Overloaded{
                          [](const TimerHandle&) { return std::string(kOwnedTimer); },
                          [](const TweenHandle&) { return std::string(kOwnedTween); },
                          [](const FrameListenerHandle&) { return std::string(kOwnedFrameListener); },
                          [](const KeyListenerHandle&) { return std::string(kOwnedKeyListener); },
                          [](const TouchListenerHandle&) { return std::string(kOwnedTouchListener); },
                          [](const Adopted& a) { return a.kind; },
                      },
                      e.held);
}

void Owner::release() {
    // Taken out first: what a cancel frees may register anew through this owner.
    std::vector<Entry> entries = std::move(entries_);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    entries_.clear();
    // Registrations made during this loop land in entries_ and are not cancelled by it.
    for (const Entry& e : entries) cancel(e);
}

// With three timers recorded and one fired, this gives 2, though entries_ holds 3 until the next
// hold().
std::size_t Owner::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [this](const Entry& e) { return live(e); }));
}

// Returns copied strings, which stay valid after a release().
std::vector<Owner::Registration> Owner::registrations() const {
    std::vector<Registration> out;
    for (const Entry& e : entries_)
        if (live(e)) out.push_back({kindOf(e), e.name});
    return out;
}

}  // namespace eng
