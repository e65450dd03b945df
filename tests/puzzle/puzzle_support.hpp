#pragma once
// What the puzzle tests share: a game whose title is an empty stand-in when it has no title scene of its
// own, entering a puzzle with a number of pieces set, leaving it by the back key, and the puzzle scene
// that is loaded.
#include <memory>
#include <string>

#include "puzzle/puzzle_scene.hpp"
#include "shell/scene_names.hpp"
#include "shell/settings.hpp"
#include "tests/support/game_fixture.hpp"

namespace puzzle::test {

// An empty title screen, registered only for a game that has no title scene (one made without the
// game's scenes); otherwise the real title is used.
class StandInTitle : public shell::GameScene {
  public:
    explicit StandInTitle(shell::App& app) : GameScene(app, shell::kTitleScene) {}
    shell::SceneScreen create(const shell::SceneParams*) override {
        return {app_.display().newGroup(), {}, {}};
    }
};

inline shell::test::GameOptions withStandInTitle(shell::test::GameOptions o = {}) {
    auto before = o.beforeStartup;
    o.beforeStartup = [before](shell::App& app) {
        if (!app.registry().registered(shell::kTitleScene))
            app.registry().add(shell::kTitleScene, [&app] { return std::make_unique<StandInTitle>(app); });
        if (before) before(app);
    };
    return o;
}

// The loaded puzzle scene of that name; nullptr when it is not loaded.
inline PuzzleScene* loadedPuzzle(shell::test::Game& game, const std::string& name) {
    return dynamic_cast<PuzzleScene*>(game.app().registry().instance(name));
}

// Sets "numberofpieces" and enters puzzle k; the scene, or nullptr when it is not current afterwards.
inline PuzzleScene* enterPuzzle(shell::test::Game& game, int k, int pieces = 9) {
    game.settings().set(shell::settings::kNumberOfPieces, pieces);
    const std::string name = shell::puzzleSceneName(k);
    if (!game.enter(name)) return nullptr;
    return loadedPuzzle(game, name);
}

// The device's back key, then the leave's 100 ms and the crossfade; true when the title is current.
inline bool leaveByBackKey(shell::test::Game& game) {
    game.pressBack();
    game.runMs(100);
    return game.settle() && game.currentScene() == shell::kTitleScene;
}

}  // namespace puzzle::test
