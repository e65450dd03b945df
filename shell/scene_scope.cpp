/*
 * Registers a scene's listeners, timers, tweens and sounds with the engine and keeps a note of
 * each beside the engine's own record. Registering first drops the notes of the same kind that
 * have ended, so the lists do not grow through a long visit, and then adds the new one. close()
 * lists what pending() still finds, hands it to the app if a report is wanted, and then releases
 * everything.
 */
#include "shell/scene_scope.hpp"

#include <algorithm>

#include "engine/util/log.hpp"
#include "shell/app.hpp"

namespace shell {

namespace {

constexpr const char* kFrameListener = "frame listener";
constexpr const char* kKeyListener = "key listener";
constexpr const char* kTimer = "timer";
constexpr const char* kTween = "tween";
constexpr const char* kSound = "sound";

// remove_if keeps the order of the entries that stay, and pending() relies on that for its order
// of registration.
template <class V, class Pred>
void dropIf(V& v, Pred pred) {
    v.erase(std::remove_if(v.begin(), v.end(), pred), v.end());
}

template <class V>
auto findName(V& v, std::string_view name) {
    return std::find_if(v.begin(), v.end(), [&](const auto& e) { return e.name == name; });
}

}  // namespace

// A timer "blink" left by "title" reads: scene 'title' left a timer 'blink' registered. Without a
// name the quoted part is left out.
std::string describe(const Leftover& l) {
    std::string s = "scene '" + l.scene + "' left a " + l.kind;
    if (!l.name.empty()) s += " '" + l.name + "'";
    return s + " registered";
}

SceneScope::SceneScope(App& app, std::string sceneName)
    : app_(app), scene_(std::move(sceneName)), owner_(app.runtime()) {}

SceneScope::~SceneScope() {
    // A shutdown of the whole app skips the report, but the release still happens.
    close(!app_.shuttingDown());
}

eng::FrameListenerHandle SceneScope::addFrameListener(std::string_view name, eng::FrameFn fn) {
    eng::Runtime& rt = app_.runtime();
    // Stale notes must go before the search by name. Otherwise a listener removed directly on the
    // runtime would still be found below, and its dead handle would be returned in place of a new
    // registration.
    dropIf(frames_, [&](const auto& e) { return !rt.frameListeners().contains(e.handle); });
    // The listener already registered keeps running with its own function; the fn passed this time
    // is discarded.
    if (auto it = findName(frames_, name); it != frames_.end()) return it->handle;
    eng::FrameListenerHandle h = owner_.addFrameListener(std::move(fn));
    // A handle with id zero gets no note, so the name stays free for another try.
    if (h.id) frames_.push_back({std::string(name), h});
    return h;
}

bool SceneScope::removeFrameListener(std::string_view name) {
    auto it = findName(frames_, name);
    if (it == frames_.end()) return false;
    const bool removed = app_.runtime().removeFrameListener(it->handle);
    // The note goes whatever the runtime answered, so the name can be registered again.
    frames_.erase(it);
    return removed;
}

bool SceneScope::hasFrameListener(std::string_view name) const {
    auto it = std::find_if(frames_.begin(), frames_.end(), [&](const auto& e) { return e.name == name; });
    return it != frames_.end() && app_.runtime().frameListeners().contains(it->handle);
}

eng::KeyListenerHandle SceneScope::addKeyListener(std::string_view name, eng::KeyFn fn) {
    eng::Runtime& rt = app_.runtime();
    // The same order as in addFrameListener(): drop stale notes, look for the name, then register.
    dropIf(keys_, [&](const auto& e) { return !rt.keys().contains(e.handle); });
    if (auto it = findName(keys_, name); it != keys_.end()) return it->handle;
    eng::KeyListenerHandle h = owner_.addKeyListener(std::move(fn));
    if (h.id) keys_.push_back({std::string(name), h});
    return h;
}

bool SceneScope::removeKeyListener(std::string_view name) {
    auto it = findName(keys_, name);
    if (it == keys_.end()) return false;
    const bool removed = app_.runtime().keys().removeKeyListener(it->handle);
    keys_.erase(it);
    return removed;
}

bool SceneScope::hasKeyListener(std::string_view name) const {
    auto it = std::find_if(keys_.begin(), keys_.end(), [&](const auto& e) { return e.name == name; });
    return it != keys_.end() && app_.runtime().keys().contains(it->handle);
}

// Timers are not looked up by name: two calls with one name start two timers, and the name serves
// only the leftover report.
eng::TimerHandle SceneScope::after(double ms, eng::TimerFn fn, std::string_view name) {
    eng::Runtime& rt = app_.runtime();
    dropIf(timers_, [&](const auto& e) { return !rt.timers().pending(e.handle); });
    eng::TimerHandle h = owner_.after(ms, std::move(fn));
    if (h.id) timers_.push_back({std::string(name), h});
    return h;
}

// The note stays in timers_ for now. pending() passes over it once the timer is no longer pending,
// and the next after() drops it.
bool SceneScope::cancelTimer(const eng::TimerHandle& h) {
    return app_.runtime().cancelTimer(h);
}

bool SceneScope::tweenLive(const TweenEntry& t) const {
    return app_.runtime().tweens().running(t.handle);
}

// As with timers, a repeated name starts another tween, and the notes of finished tweens are
// dropped on the way in.
eng::TweenHandle SceneScope::to(const eng::Handle<eng::DisplayObject>& obj, const eng::TweenProps& props,
                                double ms, eng::Easing easing, eng::TweenDoneFn onComplete,
                                std::string_view name) {
    dropIf(tweens_, [&](const TweenEntry& t) { return !tweenLive(t); });
    eng::TweenHandle h = owner_.to(obj, props, ms, easing, std::move(onComplete));
    if (h.id) tweens_.push_back({std::string(name), h});
    return h;
}

bool SceneScope::cancelTween(const eng::TweenHandle& h) {
    return app_.runtime().cancelTween(h);
}

// Sounds come from the audio service and not from owner_, so sounds_ is the only record by which
// close() can release them.
eng::SoundHandle SceneScope::loadSound(std::string_view file) {
    dropIf(sounds_, [](const eng::SoundHandle& s) { return !s.alive(); });
    eng::SoundHandle s = app_.audio().loadSound(file);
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
    // Runs after the release, so the sound just let go is dropped along with those that ended
    // elsewhere.
    dropIf(sounds_, [](const eng::SoundHandle& s) { return !s.alive(); });
}

std::vector<Leftover> SceneScope::pending() const {
    eng::Runtime& rt = app_.runtime();
    std::vector<Leftover> out;
    for (const auto& f : frames_)
        if (rt.frameListeners().contains(f.handle)) out.push_back({scene_, kFrameListener, f.name});
    for (const auto& k : keys_)
        if (rt.keys().contains(k.handle)) out.push_back({scene_, kKeyListener, k.name});
    for (const auto& t : timers_)
        if (rt.timers().pending(t.handle)) out.push_back({scene_, kTimer, t.name});
    for (const auto& t : tweens_)
        if (tweenLive(t)) out.push_back({scene_, kTween, t.name});
    // A sound has no registered name, so its file stands in for one.
    for (const auto& s : sounds_)
        if (s.alive()) out.push_back({scene_, kSound, s.file()});
    return out;
}

void SceneScope::close(bool report) {
    if (closed_) return;
    // Set before anything else, so a close() reached again from the leftover sink returns at once.
    closed_ = true;
    if (report) {
        // The list has to be taken before owner_.release(), since afterwards the engine would no
        // longer hold anything to report.
        for (const Leftover& l : pending()) app_.reportLeftover(l);
    }
    owner_.release();
    for (const auto& s : sounds_) app_.audio().release(s);
    frames_.clear();
    keys_.clear();
    timers_.clear();
    tweens_.clear();
    sounds_.clear();
}

}  // namespace shell
