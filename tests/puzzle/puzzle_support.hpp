#pragma once
// What the puzzle tests share: entering a puzzle with a number of pieces set, leaving it by the back
// key, and the puzzle scene that is loaded.
#include <string>

#include "puzzle/puzzle_scene.hpp"
#include "shell/scene_names.hpp"
#include "shell/settings.hpp"
#include "tests/support/game_fixture.hpp"

namespace puzzle::test {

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
