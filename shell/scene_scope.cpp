/*
 * Forwards a scene's listeners, timers and tweens to an eng::Owner and keeps loaded sounds in a
 * separate list. Removals and cancels go straight to the runtime, so pending() works out what is
 * left from the owner's registrations and from each sound's alive(). The destructor ends in
 * close(), which reports first and releases afterwards.
 */
#include "shell/scene_scope.hpp"

#include <algorithm>

#include "engine/util/log.hpp"
#include "shell/app.hpp"

namespace shell {

namespace {

constexpr const char* kSound = "sound";
// The order in which leftovers are reported, kind by kind.
constexpr const char* kKindOrder[] = {eng::kOwnedFrameListener, eng::kOwnedKeyListener,
                                      eng::kOwnedTouchListener, eng::kOwnedTimer, eng::kOwnedTween};

// Keeps the order of the remaining elements, so pending() lists sounds in the order they were
// loaded.
template <class V, class Pred>
void dropIf(V& v, Pred pred) {
    v.erase(std::remove_if(v.begin(), v.end(), pred), v.end());
}

}  // namespace

// For scene "title", kind "timer" and name "blink" this gives: scene 'title' left a timer 'blink'
// registered. An empty name drops the quoted part.
std::string describe(const Leftover& l) {
    std::string s = "scene '" + l.scene + "' left a " + l.kind;
    if (!l.name.empty()) s += " '" + l.name + "'";
    return s + " registered";
}

// The app is held by reference and used again in the destructor, so it must outlive the scope.
SceneScope::SceneScope(App& app, std::string sceneName)
    : app_(app), scene_(std::move(sceneName)), owner_(app.runtime()) {}

SceneScope::~SceneScope() {
    close(!app_.shuttingDown());
}

eng::FrameListenerHandle SceneScope::addFrameListener(std::string_view name, eng::FrameFn fn) {
    // An id of 0 means the name was not found. When it is found, the new `fn` is discarded and the
    // first callback stays in place.
    if (const auto h = owner_.find<eng::FrameListenerHandle>(name); h.id) return h;
    return owner_.addFrameListener(std::move(fn), name);
}

bool SceneScope::removeFrameListener(std::string_view name) {
    const auto h = owner_.find<eng::FrameListenerHandle>(name);
    // An unknown name gives false without a call to the runtime.
    return h.id && app_.runtime().removeFrameListener(h);
}

bool SceneScope::hasFrameListener(std::string_view name) const {
    return owner_.find<eng::FrameListenerHandle>(name).id != 0;
}

eng::KeyListenerHandle SceneScope::addKeyListener(std::string_view name, eng::KeyFn fn) {
    if (const auto h = owner_.find<eng::KeyListenerHandle>(name); h.id) return h;
    return owner_.addKeyListener(std::move(fn), name);
}

bool SceneScope::removeKeyListener(std::string_view name) {
    const auto h = owner_.find<eng::KeyListenerHandle>(name);
    return h.id && app_.runtime().keys().removeKeyListener(h);
}

bool SceneScope::hasKeyListener(std::string_view name) const {
    return owner_.find<eng::KeyListenerHandle>(name).id != 0;
}

eng::TouchListenerHandle SceneScope::addTouchListener(const eng::Handle<eng::DisplayObject>& obj,
                                                      std::string_view key, eng::TouchFn fn) {
    return owner_.addTouchListener(obj, std::move(fn), key);
}

eng::TimerHandle SceneScope::after(double ms, eng::TimerFn fn, std::string_view name) {
    return owner_.after(ms, std::move(fn), name);
}

bool SceneScope::cancelTimer(const eng::TimerHandle& h) {
    return app_.runtime().cancelTimer(h);
}

eng::TweenHandle SceneScope::to(const eng::Handle<eng::DisplayObject>& obj, const eng::TweenProps& props,
                                double ms, eng::Easing easing, eng::TweenDoneFn onComplete,
                                std::string_view name) {
    return owner_.to(obj, props, ms, easing, std::move(onComplete), name);
}

bool SceneScope::cancelTween(const eng::TweenHandle& h) {
    return app_.runtime().cancelTween(h);
}

eng::SoundHandle SceneScope::loadSound(std::string_view file) {
    dropIf(sounds_, [](const eng::SoundHandle& s) { return !s.alive(); });
    eng::SoundHandle s = app_.audio().loadSound(file);
    // A handle that tests false still goes back to the caller but is not tracked.
    if (s) sounds_.push_back(s);
    return s;
}

eng::SoundHandle SceneScope::loadStream(std::string_view file) {
    dropIf(sounds_, [](const eng::SoundHandle& s) { return !s.alive(); });
    eng::SoundHandle s = app_.audio().loadStream(file);
    if (s) sounds_.push_back(s);
    return s;
}

void SceneScope::release(const eng::SoundHandle& sound) {
    app_.audio().release(sound);
    // Drops by alive(), not by comparing with `sound`, so a sound still alive after this call
    // stays listed as a leftover.
    dropIf(sounds_, [](const eng::SoundHandle& s) { return !s.alive(); });
}

std::vector<Leftover> SceneScope::pending() const {
    const std::vector<eng::Owner::Registration> owned = owner_.registrations();
    std::vector<Leftover> out;
    // The outer loop groups by kind: timer, frame listener, timer comes out as frame listener,
    // timer, timer. A kind missing from kKindOrder would go unreported.
    for (const char* kind : kKindOrder)
        for (const auto& r : owned)
            if (r.kind == kind) out.push_back({scene_, r.kind, r.name});
    for (const auto& s : sounds_)
        if (s.alive()) out.push_back({scene_, kSound, s.file()});
    return out;
}

void SceneScope::close(bool report) {
    if (closed_) return;
    // Set before the work, so a nested close() returns at once.
    closed_ = true;
    if (report) {
        // Must run before the releases below, because pending() reads live registrations.
        for (const Leftover& l : pending()) app_.reportLeftover(l);
    }
    owner_.release();
    for (const auto& s : sounds_) app_.audio().release(s);
    sounds_.clear();
}

}  // namespace shell
