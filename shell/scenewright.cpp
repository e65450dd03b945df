/*
 * Switches the game from one scene to the next and keeps the loaded scene modules. A change sweeps
 * loose stage objects into the current scene, builds the new scene in the next view and starts an
 * effect. When the effect ends, fxEnded() cleans the old scene, unloads its module and moves the
 * new group into the current view. isChangingScene_ stays set for the whole course, so changes
 * never overlap. A failed load is reported through reportError(), which leads to an exit request,
 * and the guard then stays set.
 */
#include "shell/scenewright.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "engine/util/log.hpp"

namespace shell {

namespace {

// Faint enough not to show while the blocker lies over the scenes.
constexpr double kBlockerAlpha = 0.01;

bool isText(const Value& v) {
    return std::holds_alternative<std::string>(v);
}

// Runs a scene's code (load-time code, constructor, hook); false when it failed.
template <class Fn>
bool ranCleanly(Fn&& fn) {
    // Exceptions of any type stop here and their message is lost, so callers word their own report
    // from the false result.
    try {
        fn();
        return true;
    } catch (...) {
        return false;
    }
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes;
    // hence the cast to unsigned char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string valueText(const Value& v) {
    if (std::holds_alternative<std::monostate>(v)) return "nil";
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    const double d = std::get<double>(v);
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    // Gives the shortest text that reads back as the same number: 3.0 becomes "3" and 0.1 becomes
    // "0.1". No terminator is written, so the string is cut at res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
}

void SceneRegistry::add(std::string name, SceneFactory factory) {
    if (name.empty() || !factory) throw std::invalid_argument("a scene module needs a name and a factory");
    // Refused aloud, because emplace would silently keep the first factory.
    if (factories_.count(name))
        throw std::invalid_argument("the scene module '" + name + "' is registered twice");
    factories_.emplace(std::move(name), std::move(factory));
}

void SceneRegistry::unloadAll() {
    // Each round starts again from begin(), so no iterator is held while a module's destructor
    // runs.
    while (!loaded_.empty()) {
        // Taken out first: a module's destructor may ask the registry what is loaded.
        auto node = loaded_.extract(loaded_.begin());
        node.mapped().reset();
    }
}

// The registry keeps ownership: the pointer dies when the module is unloaded. Null means that the
// module is not loaded.
SceneModule* SceneRegistry::instance(std::string_view name) const {
    auto it = loaded_.find(std::string(name));
    return it == loaded_.end() ? nullptr : it->second.get();
}

// assetFailures_ holds a reference to the runtime, and reports use it too, so the runtime must
// outlive this object.
Scenewright::Scenewright(eng::Runtime& runtime, SceneRegistry& registry, ErrorReporter reporter)
    : rt_(runtime),
      registry_(registry),
      reporter_(std::move(reporter)),
      W_(runtime.display().contentWidth()),
      H_(runtime.display().contentHeight()),
      assetFailures_([&runtime] { return runtime.display().textures().failedLoads(); }),
      owner_(runtime) {
    eng::Display& d = rt_.display();
    root_ = d.newGroup();
    views_[kCurr] = makeView(0, 0);
    views_[kPrev] = makeView(-W_, 0);
    views_[kNext] = makeView(W_, 0);
    effectView_ = d.newGroup();
    fxView_ = d.newGroup();

    // Swallows every touch and tap while a change runs; hidden, it catches nothing.
    touchBlocker_ = d.newRect(effectView_, -W_, -H_, 3 * W_, 3 * H_);
    // Measured from its top left corner, the rectangle reaches one content size beyond the content
    // area on each side: with W_ at 480 it spans -480 to 960. The position is set again because
    // the anchor has changed.
    touchBlocker_->setAnchor(0, 0);
    touchBlocker_->setPosition(-W_, -H_);
    touchBlocker_->setFillColor(1, 1, 1);
    touchBlocker_->setAlpha(kBlockerAlpha);
    touchBlocker_->setVisible(false);
    rt_.touch().addTouchListener(touchBlocker_, [](const eng::TouchEvent&) { return true; });
    rt_.touch().addTapListener(touchBlocker_, [](const eng::TapEvent&) { return true; });
}

Scenewright::~Scenewright() = default;

eng::Handle<eng::Group> Scenewright::makeView(double x, double y) {
    auto v = rt_.display().newGroup();
    v->setPosition(x, y);
    return v;
}

// Returns a reference, so that loadScene() can record the name through it; kNext falls under the
// default.
std::string& Scenewright::slotScene(Slot slot) {
    switch (slot) {
        case kCurr:
            return currScene_;
        case kPrev:
            return prevScene_;
        default:
            return nextScene_;
    }
}

bool Scenewright::changeScene(const Value& name, const Value& effect, const Value& colour1,
                              const Value& colour2, const Value& colour3) {
    // A change without params reaches the scene's create() as a null pointer.
    return change(nullptr, name, effect, colour1, colour2, colour3);
}

bool Scenewright::changeScene(const SceneParams& params, const Value& name, const Value& effect,
                              const Value& colour1, const Value& colour2, const Value& colour3) {
    return change(&params, name, effect, colour1, colour2, colour3);
}

// Returns false only for a name that is not text. A dropped request and a failed load both return
// true, so the result does not tell whether the new scene will appear.
bool Scenewright::change(const SceneParams* params, const Value& name, const Value& effect, const Value& c1,
                         const Value& c2, const Value& c3) {
    if (isChangingScene_) return true;  // dropped, not queued
    isChangingScene_ = true;

    if (!isText(name)) {
        // The guard stays set: nothing else starts while the report is up, and closing it ends the program.
        reportError("The scene name must be a string. scene = " + valueText(name));
        return false;
    }
    const std::string sceneName = std::get<std::string>(name);

    // Claims what the current scene left loose on the stage, before the new scene's code can add
    // to it. After this, an untagged object must come from the new scene, which the second sweep
    // and abandonChange() both rely on.
    stageSweep(currScene_, screens_[kCurr].group);
    // Asking for the main scene does no more than this sweep: no module is loaded, no effect runs,
    // and the guard is lifted at once.
    if (sceneName == kMainScene) {
        isChangingScene_ = false;
        return true;
    }

    touchBlocker_->setVisible(true);
    newScene_ = sceneName;
    if (!loadNextScene(newScene_, params)) {
        abandonChange();
        return true;
    }
    // The constructor may have put objects straight on the stage; they join the new scene's group
    // here, so they move and fade with it.
    stageSweep(newScene_, screens_[kNext].group);

    const std::string fx = isText(effect) ? std::get<std::string>(effect) : std::string();
    if (fx == kEffectCrossfade) {
        // Both views lie in the same place while one fades out and the other fades in. Only the
        // second tween carries the completion call, so fxEnded() runs once.
        views_[kNext]->setPosition(0, 0);
        views_[kNext]->setAlpha(0);
        owner_.toProtected(views_[kCurr], {.alpha = 0.0}, 2 * fxTime_);
        owner_.toProtected(views_[kNext], {.alpha = 1.0}, 2 * fxTime_, eng::Easing::Linear,
                           [this](const eng::Handle<eng::DisplayObject>&) { fxEnded(); });
    } else if (fx == kEffectFade) {
        // The fade rectangle spans -W_ to 2 * W_, so at 2 * W_ the new scene waits just beyond its
        // right edge.
        views_[kNext]->setPosition(2 * W_, 0);
        auto rect = rt_.display().newRect(fxView_, 0, 0, 3 * W_, 3 * H_);
        rect->setAnchor(0, 0);
        rect->setPosition(-W_, -H_);
        rect->setFillColor(fadeColor(c1, c2, c3));
        rect->setAlpha(0);
        owner_.toProtected(rect, {.alpha = 1.0}, fxTime_, eng::Easing::Linear,
                           [this, rect](const eng::Handle<eng::DisplayObject>&) {
                               // The rectangle is fully opaque at this moment, so the exchange of
                               // the two views cannot be seen. The way back takes another fxTime_,
                               // which makes the whole fade as long as a crossfade.
                               views_[kCurr]->setX(W_);
                               views_[kNext]->setX(0);
                               owner_.toProtected(rect, {.alpha = 0.0}, fxTime_, eng::Easing::Linear,
                                                  [this, rect](const eng::Handle<eng::DisplayObject>&) {
                                                      rect->removeSelf();
                                                      fxEnded();
                                                  });
                           });
    } else {
        // Any other effect (names are compared exactly): the new scene replaces the old one after a pause.
        owner_.after(safeDelay_, [this](const eng::TimerEvent&) { fxEnded(); });
    }
    return true;
}

void Scenewright::stageSweep(const std::string& scene, const eng::Handle<eng::DisplayObject>& into) {
    eng::Group& stage = rt_.stage();
    auto target = eng::handleCast<eng::Group>(into);
    // Top down, so the walk stays valid while children leave the stage.
    for (std::size_t i = stage.numChildren(); i-- > 0;) {
        // The count is read afresh each round, since moving a child into the target shortens the
        // stage.
        if (i >= stage.numChildren()) continue;
        eng::Handle<eng::DisplayObject> child = stage.child(i);
        if (!child) continue;
        // A tag is set once and never overwritten, so an object stays with the scene that was
        // first seen to own it.
        if (!child->ownerTag()) child->setOwnerTag(scene);
        // Objects of the main scene are tagged but stay on the stage. Without a target group the
        // others stay there as well.
        if (scene != kMainScene && *child->ownerTag() == scene && target) target->insert(child);
    }
}

void Scenewright::restackViews() {
    // Listed from bottom to top: the scenes, the touch blocker's layer, then the layer of the fade
    // rectangle. A view made anew by unloadScene() starts outside root_, so the whole stack is put
    // in order again.
    for (const auto& v : {views_[kCurr], views_[kPrev], views_[kNext], effectView_, fxView_})
        root_->insert(v);
}

void Scenewright::parkNextView() {
    // Clears the right edge on screens wider than the content, where the origin is negative. With
    // W_ at 480 and an origin of -40 the screen ends at 520 and the view waits at 560.
    views_[kNext]->setPosition(W_ - 2 * rt_.display().screenOriginX(), 0);
}

bool Scenewright::loadNextScene(const std::string& name, const SceneParams* params) {
    if (!loadScene(Value(name), kNext, params)) return false;
    // loadScene() has just put a fresh view at (0, 0), over the current scene, so it is moved
    // aside until the effect places it.
    parkNextView();
    return true;
}

bool Scenewright::loadScene(const Value& nameValue, Slot slot, const SceneParams* params) {
    if (!isText(nameValue)) {
        reportError("Module name must be a string. moduleName = " + valueText(nameValue));
        return false;
    }
    const std::string name = std::get<std::string>(nameValue);
    const std::string loadFailure =
        "Failed to load module '" + name + "' - Please check if the file exists and it is correct.";

    // A module already loaded is used again, so its load-time code does not run a second time;
    // this happens when a scene changes to itself.
    if (!registry_.isLoaded(name)) {
        auto f = registry_.factories_.find(name);
        if (f == registry_.factories_.end() || !f->second) {
            reportError(loadFailure);
            return false;
        }
        std::unique_ptr<SceneModule> instance;
        // A factory that throws and one that returns null end the same way, in the load failure
        // report.
        if (!ranCleanly([&] { instance = f->second(); })) instance.reset();
        if (!instance) {
            reportError(loadFailure);
            return false;
        }
        registry_.loaded_[name] = std::move(instance);
    }
    SceneModule* module = registry_.instance(name);
    if (!module->hasNew()) {
        reportError("Module '" + name + "' must have a new() function.");
        return false;
    }
    // Clears the slot before the constructor runs, so that the new group goes into an empty view.
    if (!unloadScene(slot)) return false;

    SceneScreen screen;
    // The count is compared and not tested for zero, because earlier scenes may have added to it:
    // 3 before and 4 after means that this constructor lost one asset.
    const std::size_t failuresBefore = assetFailures_ ? assetFailures_() : 0;
    bool built = ranCleanly([&] { screen = module->create(params); });
    // An image or sound that could not be loaded leaves a dead object in the scene: the build failed.
    if (built && assetFailures_ && assetFailures_() > failuresBefore) {
        built = false;
        if (screen.group) screen.group->removeSelf();
    }
    if (!built) {
        reportError("Failed to execute new( params ) function on '" + name + "'.");
        return false;
    }
    // A constructor can run without an exception and still return nothing, or an object that is
    // not a group; neither can serve as a scene.
    if (!screen.group || !screen.group->isDisplayGroup()) {
        reportError("Module " + name + " must return a " + std::string(kNewGroupCall) + ".");
        if (screen.group) screen.group->removeSelf();
        return false;
    }
    screens_[slot] = std::move(screen);
    views_[slot]->insert(screens_[slot].group);
    // Recorded before initSceneVars(), which names the scene in its report by this slot.
    slotScene(slot) = name;
    initSceneVars(slot);
    return true;
}

bool Scenewright::unloadScene(Slot slot) {
    // The view leaves the display before the scene's clean hook runs. If the hook fails, no new
    // view is made and the caller must stop there.
    views_[slot]->removeSelf();
    if (auto clean = screens_[slot].clean) {
        if (!ranCleanly(clean)) {
            reportError("Failed to clean object '" + slotScene(slot) +
                        "' - Please verify the localGroup.clean() function.");
            return false;
        }
    }
    views_[slot] = makeView(0, 0);
    restackViews();
    return true;
}

bool Scenewright::initSceneVars(Slot slot) {
    if (auto init = screens_[slot].initVars) {
        if (!ranCleanly(init)) {
            reportError("Failed to initiate variables of object '" + slotScene(slot) +
                        "' - Please verify the localGroup.initVars() function.");
            return false;
        }
    }
    return true;
}

// The main scene has no module to unload, and one that is not loaded needs no work; both count as
// success. A module whose clean() fails stays loaded.
bool Scenewright::unloadModule(const std::string& name) {
    if (name == kMainScene || !registry_.isLoaded(name)) return true;
    SceneModule* module = registry_.instance(name);
    if (module->hasClean()) {
        if (!ranCleanly([module] { module->clean(); })) {
            reportError("Failed to clean module '" + name + "' - Please verify the clean() function.");
            return false;
        }
    }
    registry_.loaded_.erase(name);
    // Reclaim what nothing uses any more once the change has settled.
    owner_.after(fxTime_, [this](const eng::TimerEvent&) { rt_.display().purgeUnused(); });
    return true;
}

void Scenewright::fxEnded() {
    // The scene's clean hook came from its module, so it has to run while the module still exists.
    if (!unloadScene(kCurr)) return;  // reported; the program ends when the report closes
    // When a scene changes to itself, the new screen was made by this same module, so it must stay
    // loaded.
    if (currScene_ != nextScene_) unloadModule(currScene_);
    screens_[kCurr] = std::move(screens_[kNext]);
    // A moved-from screen may still hold its hooks. Emptying it keeps the next unloadScene(kNext)
    // from running the clean hook of the scene now showing.
    screens_[kNext] = {};
    currScene_ = newScene_;
    // unloadScene() replaced the current view with a fresh one at (0, 0), so the group drops any
    // offset or opacity that the effect gave to the next view.
    views_[kCurr]->insert(screens_[kCurr].group);
    parkNextView();
    nextScene_ = kMainScene;
    // Lifted only once names, screens and views agree again, since the next change reads all of
    // them.
    isChangingScene_ = false;
    touchBlocker_->setVisible(false);
}

void Scenewright::abandonChange() {
    // The current scene stays as it is. Whatever the failed constructor left loose on the stage is half
    // built: nothing untagged was there after the first sweep, so every untagged object is its work.
    eng::Group& stage = rt_.stage();
    for (std::size_t i = stage.numChildren(); i-- > 0;) {
        if (i >= stage.numChildren()) continue;
        auto child = stage.child(i);
        if (child && !child->ownerTag()) child->removeSelf();
    }
    screens_[kNext] = {};
    nextScene_ = kMainScene;
    // The view may be gone: unloadScene() removes it before the clean hook and makes its
    // replacement only when the hook succeeds.
    if (views_[kNext]) parkNextView();
    // The guard and the blocker stay: the report is up, and closing it ends the program.
}

void Scenewright::reportError(const std::string& message) {
    const std::string text = kErrorPrefix + message;
    eng::logError(text);
    // With nobody to show the report, the exit is requested at once instead of on the answer.
    if (!reporter_) {
        rt_.requestExit(1);
        return;
    }
    // The callback takes the runtime and not this object, so it does not depend on the Scenewright
    // when the answer comes.
    eng::Runtime* rt = &rt_;
    reporter_(owner_, kErrorTitle, text, kErrorButton, [rt] {
        // Whatever the answer, the program ends, in order and with a failure status.
        rt->requestExit(1);
    });
}

// Anything but a finite number is ignored and the old time stays. A fade reads the time again at
// its midpoint, so a change made during the first half already applies to the second.
void Scenewright::changeFxTime(const Value& ms) {
    if (const auto* d = std::get_if<double>(&ms); d && std::isfinite(*d)) fxTime_ = *d;
}

void Scenewright::changeSafeDelay(const Value& ms) {
    if (const auto* d = std::get_if<double>(&ms); d && std::isfinite(*d)) safeDelay_ = *d;
}

// Takes either a colour name in c1, in any letter case, or three numbers used as they are. "Red"
// gives (1, 0, 0); an unknown name, a missing c1 or a triple with one part that is not a number
// gives black.
eng::Color Scenewright::fadeColor(const Value& c1, const Value& c2, const Value& c3) {
    eng::Color black{0, 0, 0, 1};
    if (std::holds_alternative<std::monostate>(c1)) return black;
    if (const auto* s = std::get_if<std::string>(&c1)) {
        const std::string n = lower(*s);
        if (n == "red") return {1, 0, 0, 1};
        if (n == "green") return {0, 1, 0, 1};
        if (n == "blue") return {0, 0, 1, 1};
        if (n == "yellow") return {1, 1, 0, 1};
        if (n == "pink") return {1, 0, 1, 1};
        if (n == "white") return {1, 1, 1, 1};
        return black;
    }
    const auto* r = std::get_if<double>(&c1);
    const auto* g = std::get_if<double>(&c2);
    const auto* b = std::get_if<double>(&c3);
    if (r && g && b) return {*r, *g, *b, 1};
    return black;
}

}  // namespace shell
