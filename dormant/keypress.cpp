/*
 * Answers each key event with an alert titled by the stored last-scene value, then acts on two
 * kinds of key. A released back key takes the puzzle or credits screen apart and goes to the
 * title; a pressed volume key moves the master volume. Both ways of leaving run in a fixed order,
 * name each step to an optional observer before doing it, and end in backToMenu.
 */
#include "dormant/keypress.hpp"

#include <algorithm>
#include <optional>

#include "puzzle/puzzle_scene.hpp"
#include "scenes/credits_scene.hpp"
#include "shell/scene_names.hpp"
#include "shell/scenewright.hpp"

namespace dormant {

namespace {

// The alert's title: the stored text as it stands, a number or a truth value in its text form, and
// the empty title when nothing is stored.
std::string titleOf(const std::optional<eng::BoxValue>& stored) {
    if (!stored) return {};
    return std::visit([](const auto& v) { return shell::valueText(shell::Value(v)); }, stored->variant());
}

}  // namespace

Keypress::Keypress(shell::App& app) : app_(app) {
    // The callback captures this, so the object must stay at one address until the destructor
    // removes the listener.
    listener_ = app_.runtime().addKeyListener([this](const eng::KeyEvent& e) { return onKeyEvent(e); });
}

Keypress::~Keypress() {
    app_.runtime().keys().removeKeyListener(listener_);
}

bool Keypress::onKeyEvent(const eng::KeyEvent& event) {
    const std::optional<eng::BoxValue> stored = app_.settingsBox().get(kLastSceneKey);
    app_.alerts().showAlert(titleOf(stored), kWhereIAm, {kWhereIAmButton}, {});

    const std::optional<std::string> lastscene = stored ? stored->asString() : std::nullopt;
    shell::Scenewright* manager = app_.scenewright();
    // Once backToMenu has stored the menu value, a further back release stops at this test. A
    // change already running stops it too, so a screen is not taken apart twice.
    if (event.keyName == eng::kKeyBack && event.phase == eng::KeyPhase::Up && lastscene &&
        *lastscene != kLastSceneMenu && manager && !manager->isChangingScene()) {
        shell::SceneModule* shown = manager->registry().instance(manager->getCurrScene());
        if (*lastscene == kLastScenePuzzle) {
            // The stored name and the scene on show can disagree; the cast then gives null and
            // nothing is taken apart.
            if (auto* scene = dynamic_cast<puzzle::PuzzleScene*>(shown)) leavePuzzle(*scene);
        } else if (*lastscene == kLastSceneCredits) {
            if (auto* scene = dynamic_cast<scenes::CreditsScene*>(shown)) leaveCredits(*scene);
        }
    }

    // The clamps keep the volume within 0 to 1: with a step of 0.1, say, 0.95 goes up to 1.0, not
    // 1.05.
    if (event.phase == eng::KeyPhase::Down) {
        eng::AudioService& audio = app_.audio();
        const double volume = audio.masterVolume();
        if (event.keyName == eng::kKeyVolumeUp && volume < 1)
            audio.setMasterVolume(std::min(1.0, volume + kVolumeStep));
        else if (event.keyName == eng::kKeyVolumeDown && volume > 0)
            audio.setMasterVolume(std::max(0.0, volume - kVolumeStep));
    }
    return true;
}

void Keypress::leavePuzzle(puzzle::PuzzleScene& scene) {
    step("removeallsprites");
    scene.removeallsprites();
    step("cleanupthesounds");
    scene.cleanupthesounds();
    step("removeallthelisteners");
    scene.removeallthelisteners();
    backToMenu();
}

void Keypress::leaveCredits(scenes::CreditsScene& scene) {
    const shell::StoreFlags& f = app_.flags();
    const scenes::CreditsScene::Objects& o = scene.objects();
    step("moveeverything");
    scene.scope().removeFrameListener("moveeverything");
    removeTouch(o.back, "backtomain");
    // The screen's own back-key poll goes too, as it does when the screen leaves by itself: left
    // registered, it would see the back key's flag during the crossfade and run the screen's leaving
    // a second time, cancelling the tweens of the title coming in.
    step("listenforback");
    scene.scope().removeFrameListener("listenforback");
    removeTouch(o.webbutton, "weblink");
    if (!f.otherapp) removeTouch(o.ratebutton, "ratelink");
    // nookapp is tested first, so it wins when otherapp is set as well. The listener names differ
    // by branch, and the index is shifted by one: k = 0 gives "tolvern1touched".
    if (f.nookapp) {
        for (std::size_t k = 0; k < o.tolvern.size(); ++k)
            removeTouch(o.tolvern[k], "tolvern" + std::to_string(k + 1) + "touched");
        removeTouch(o.moretolvern, "appslinknook");
        removeTouch(o.textObject3, "appslinknook2");
    } else if (f.otherapp) {
        removeTouch(o.moretolvern, "appslinknook");
        removeTouch(o.textObject3, "appslinknook2");
    } else {
        removeTouch(o.moretolvern, "appslink");
        removeTouch(o.textObject3, "appslink2");
    }
    step("Particles");
    // The step is reported even when there are no particles to clean up.
    if (app_.Particles()) app_.Particles()->cleanUp();
    step("cleanSounds");
    scene.cleanSounds();
    backToMenu();
}

void Keypress::removeTouch(const eng::Handle<eng::DisplayObject>& object, const std::string& listener) {
    step(listener);
    app_.runtime().touch().removeTouchListener(object, listener);
}

// Call this last, and only with a scene manager present: the pointer is not tested here, as
// onKeyEvent has done so. The menu value is saved before the change is asked for.
void Keypress::backToMenu() {
    step("lastscene");
    eng::Box& box = app_.settingsBox();
    box.set(kLastSceneKey, kLastSceneMenu);
    box.save();
    step("changeScene");
    app_.scenewright()->changeScene(shell::kTitleScene, shell::kEffectCrossfade);
}

void Keypress::step(std::string_view name) {
    if (observer_) observer_(name);
}

}  // namespace dormant
