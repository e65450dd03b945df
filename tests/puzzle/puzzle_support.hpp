#pragma once
// What the puzzle tests share: a game with a stand-in title scene until the title is built, and the
// puzzle scene that is current.
#include <memory>
#include <string>

#include "puzzle/puzzle_scene.hpp"
#include "shell/scene_names.hpp"
#include "tests/support/game_fixture.hpp"

namespace puzzle::test {

// An empty title screen, for a game that has none registered yet.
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
inline const PuzzleScene* loadedPuzzle(shell::test::Game& game, const std::string& name) {
    return dynamic_cast<const PuzzleScene*>(game.app().registry().instance(name));
}

}  // namespace puzzle::test
