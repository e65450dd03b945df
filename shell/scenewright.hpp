#pragma once
// The scene manager: every scene is entered and left through it.
//
// It owns five views inside its root view `scenewrightView` (currView lowest, then prevView, nextView,
// effectView with the touch blocker, fxView topmost). A change loads the incoming scene's module, builds
// the scene afresh with the module's constructor, gathers loose stage objects into the scene they belong
// to (by the owner tag it gives each of them, the scene's name), plays the effect while every touch is
// swallowed, then destroys the outgoing scene's group and unloads its module. A change asked for while one
// runs is dropped.
//
// Failures are reported with an alert captioned "Scenewright Class - ERROR"; closing it ends the
// program with a non-zero status. A failed load or build abandons that change: the current scene stays
// and no half-built view is used.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/owner.hpp"
#include "engine/core/runtime.hpp"

namespace shell {

inline constexpr const char* kMainScene = "main";
inline constexpr const char* kEffectCrossfade = "crossfade";
inline constexpr const char* kEffectFade = "fade";
inline constexpr const char* kErrorTitle = "Scenewright Class - ERROR";
inline constexpr const char* kErrorPrefix = "Scenewright ERROR: ";
inline constexpr const char* kErrorButton = "OK";
// How our engine makes a display group, as the error report names it.
inline constexpr const char* kNewGroupCall = "display.newGroup()";

// A value handed to the manager where it expects text: a scene name or a colour can arrive as any of
// these, and the manager reports what it cannot use.
using Value = std::variant<std::monostate, std::string, double, bool>;
// The text form of a value in the error reports ("nil", "true", "12"…).
std::string valueText(const Value& v);

// The optional parameter record of a request, handed to the constructor unchanged.
using SceneParams = std::map<std::string, Value>;

// What a constructor hands back: the scene's group, and the two optional hooks a group may carry.
struct SceneScreen {
    eng::Handle<eng::DisplayObject> group;
    std::function<void()> clean;     // called when the group's slot is unloaded, after it left the display
    std::function<void()> initVars;  // called right after the group was placed in its slot
};

// A loaded scene module. Its instance holds the module's own state; unloading destroys it.
class SceneModule {
  public:
    virtual ~SceneModule() = default;
    // False for a module without a constructor.
    virtual bool hasNew() const { return true; }
    // The constructor `new`: builds the whole scene. May throw; the manager reports it.
    virtual SceneScreen create(const SceneParams* params) = 0;
    // The module's optional `clean` hook, called when it is unloaded. May throw.
    virtual bool hasClean() const { return false; }
    virtual void clean() {}
};

// Makes a module's loaded instance (its load-time code). May throw; the manager reports it.
using SceneFactory = std::function<std::unique_ptr<SceneModule>()>;

// The registry: every scene module by name, and the loaded instance of each loaded one.
class SceneRegistry {
  public:
    // Registers a module. A name registered twice is a mistake in the program, never a replacement:
    // it throws std::invalid_argument (as does an empty name or factory).
    void add(std::string name, SceneFactory factory);
    bool registered(std::string_view name) const {
        return factories_.find(std::string(name)) != factories_.end();
    }
    bool isLoaded(std::string_view name) const { return loaded_.find(std::string(name)) != loaded_.end(); }
    SceneModule* instance(std::string_view name) const;
    // Drops every loaded instance (the app's shutdown).
    void unloadAll();

  private:
    friend class Scenewright;
    std::map<std::string, SceneFactory> factories_;
    std::map<std::string, std::unique_ptr<SceneModule>> loaded_;
};

// Shows the error report: title, message, one button; `closed` runs when it is answered. The report's
// answer belongs to `owner` (the manager's): `closed` must not run once the owner is released.
using ErrorReporter =
    std::function<void(eng::Owner& owner, const std::string& title, const std::string& message,
                       const std::string& button, std::function<void()> closed)>;

class Scenewright {
  public:
    Scenewright(eng::Runtime& runtime, SceneRegistry& registry, ErrorReporter reporter);
    ~Scenewright();
    Scenewright(const Scenewright&) = delete;
    Scenewright& operator=(const Scenewright&) = delete;

    // changeScene(name, effect, colour1, colour2, colour3). True when the request is taken or dropped,
    // false when it is refused.
    bool changeScene(const Value& name, const Value& effect = {}, const Value& colour1 = {},
                     const Value& colour2 = {}, const Value& colour3 = {});
    // The form with a parameter record in front.
    bool changeScene(const SceneParams& params, const Value& name, const Value& effect = {},
                     const Value& colour1 = {}, const Value& colour2 = {}, const Value& colour3 = {});
    bool changeScene(const char* name, const char* effect = nullptr) {
        return changeScene(Value(std::string(name)), effect ? Value(std::string(effect)) : Value());
    }

    void changeFxTime(const Value& ms);
    void changeSafeDelay(const Value& ms);
    const std::string& getPrevScene() const { return prevScene_; }
    const std::string& getCurrScene() const { return currScene_; }
    const std::string& getNextScene() const { return nextScene_; }

    // Counts the asset files that failed to load so far. A constructor during which it grows has
    // built its scene with holes and is reported like a failing one. Default: the display's images.
    void setAssetFailureCounter(std::function<std::size_t()> counter) { assetFailures_ = std::move(counter); }

    eng::Handle<eng::Group> scenewrightView() const { return root_; }
    SceneRegistry& registry() { return registry_; }
    bool isLoaded(std::string_view name) const { return registry_.isLoaded(name); }
    bool isChangingScene() const { return isChangingScene_; }
    double fxTime() const { return fxTime_; }
    double safeDelay() const { return safeDelay_; }

    // For tests and the error path: the views and the blocker.
    eng::Handle<eng::Group> currView() const { return views_[kCurr]; }
    eng::Handle<eng::Group> prevView() const { return views_[kPrev]; }
    eng::Handle<eng::Group> nextView() const { return views_[kNext]; }
    eng::Handle<eng::Group> effectView() const { return effectView_; }
    eng::Handle<eng::Group> fxView() const { return fxView_; }
    eng::Handle<eng::Rect> touchBlocker() const { return touchBlocker_; }
    eng::Handle<eng::DisplayObject> currScreen() const { return screens_[kCurr].group; }
    eng::Handle<eng::DisplayObject> nextScreen() const { return screens_[kNext].group; }

    // The colour of the effect "fade" for its three arguments.
    static eng::Color fadeColor(const Value& c1, const Value& c2, const Value& c3);

  private:
    enum Slot { kCurr = 0, kPrev = 1, kNext = 2 };
    bool change(const SceneParams* params, const Value& name, const Value& effect, const Value& c1,
                const Value& c2, const Value& c3);
    void reportError(const std::string& message);
    void restackViews();
    void stageSweep(const std::string& scene, const eng::Handle<eng::DisplayObject>& into);
    bool loadScene(const Value& name, Slot slot, const SceneParams* params);
    bool loadNextScene(const std::string& name, const SceneParams* params);
    bool unloadScene(Slot slot);
    bool initSceneVars(Slot slot);
    bool unloadModule(const std::string& name);
    void fxEnded();
    void parkNextView();
    void abandonChange();
    eng::Handle<eng::Group> makeView(double x, double y);
    std::string& slotScene(Slot slot);

    eng::Runtime& rt_;
    SceneRegistry& registry_;
    ErrorReporter reporter_;
    const double W_, H_;
    eng::Handle<eng::Group> root_;
    eng::Handle<eng::Group> views_[3];
    eng::Handle<eng::Group> effectView_, fxView_;
    eng::Handle<eng::Rect> touchBlocker_;
    std::string currScene_ = kMainScene, prevScene_ = kMainScene, nextScene_ = kMainScene;
    SceneScreen screens_[3];
    std::string newScene_;
    double fxTime_ = 500.0;
    double safeDelay_ = 100.0;
    bool isChangingScene_ = false;
    std::function<std::size_t()> assetFailures_;
    // The effects' tweens and timers, the reclamation timers and the error report's answer: they reach
    // into the manager, so they end with it.
    eng::Owner owner_;
};

}  // namespace shell
