#pragma once
// A launch of the whole game as a user makes it, on a documents folder: the splash, its hand-over, the
// title.
#include <filesystem>

#include "shell/scene_names.hpp"
#include "tests/support/game_fixture.hpp"

namespace faults {

// The options of a launch on `docs`, the splash included.
inline shell::test::GameOptions launchOn(const std::filesystem::path& docs) {
    shell::test::GameOptions o;
    o.splash = true;
    o.documentsFolder = docs.string();
    return o;
}

// Runs the launch until the title stands with no change under way; false when it does not within 400
// frames.
inline bool toTitle(shell::test::Game& game) {
    return game.runUntil([&] { return game.currentScene() == shell::kTitleScene && !game.changing(); }, 400);
}

}  // namespace faults
