#pragma once
// A scene's lifetime scope: the frame listeners, key listeners, touch listeners, timers, tweens and
// sounds a scene registers through it belong to the scene: the listeners, timers and tweens to the
// scope's owner, which records each under its name, the sounds to the scope itself. A scene still
// removes them itself, in its own order, when it leaves; the scope only catches what is left when the
// scene's module is unloaded. It reports each such leftover with the scene's name (the app's leftover
// sink: the log in the game, a failing check in the scene tests), then releases its owner and its
// sounds, so that nothing of a destroyed scene ever runs.
//
// Identity: a frame or key listener is known by its scope and its name. Adding a name again within
// one scope is a no-op that gives the registered handle back; the same name in another scope (the next
// visit of the same scene, or the other scene during a crossfade) is another listener. A touch listener
// is known by its object and its key, as the runtime knows it.
//
// Removals made directly on the runtime or the audio service count as well: the scope asks the engine
// what is still registered rather than trusting its own notes.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound_handle.hpp"
#include "engine/core/owner.hpp"
#include "engine/core/runtime.hpp"

namespace shell {

class App;

// Something a scene left registered when its module was unloaded.
struct Leftover {
    std::string scene;
    std::string kind;  // "frame listener", "key listener", "touch listener", "timer", "tween", "sound"
    std::string name;  // the name it was registered under ("" when it had none)
};
std::string describe(const Leftover& l);

class SceneScope {
  public:
    SceneScope(App& app, std::string sceneName);
    ~SceneScope();
    SceneScope(const SceneScope&) = delete;
    SceneScope& operator=(const SceneScope&) = delete;

    const std::string& sceneName() const { return scene_; }

    // --- Frame listeners, in the runtime's one registry ---
    eng::FrameListenerHandle addFrameListener(std::string_view name, eng::FrameFn fn);
    bool removeFrameListener(std::string_view name);
    bool hasFrameListener(std::string_view name) const;

    // --- Key listeners ---
    eng::KeyListenerHandle addKeyListener(std::string_view name, eng::KeyFn fn);
    bool removeKeyListener(std::string_view name);
    bool hasKeyListener(std::string_view name) const;

    // --- Touch listeners on the scene's objects, under the runtime's key ---
    eng::TouchListenerHandle addTouchListener(const eng::Handle<eng::DisplayObject>& obj,
                                              std::string_view key, eng::TouchFn fn);

    // --- One-shot timers and tweens, as the runtime's ---
    eng::TimerHandle after(double ms, eng::TimerFn fn, std::string_view name = {});
    bool cancelTimer(const eng::TimerHandle& h);
    eng::TweenHandle to(const eng::Handle<eng::DisplayObject>& obj, const eng::TweenProps& props, double ms,
                        eng::Easing easing = eng::Easing::Linear, eng::TweenDoneFn onComplete = {},
                        std::string_view name = {});
    bool cancelTween(const eng::TweenHandle& h);

    // --- Sounds the scene loads; release them through release() or the audio service ---
    eng::SoundHandle loadSound(std::string_view file);
    eng::SoundHandle loadStream(std::string_view file);
    void release(const eng::SoundHandle& sound);

    // What is still registered now, in order of registration within each kind.
    std::vector<Leftover> pending() const;

    // Removes whatever is still registered. With `report`, each removal goes to the app's leftover
    // sink. The destructor closes with a report unless the whole app is shutting down. Idempotent.
    void close(bool report = true);

  private:
    App& app_;
    std::string scene_;
    eng::Owner owner_;
    std::vector<eng::SoundHandle> sounds_;
    bool closed_ = false;
};

}  // namespace shell
