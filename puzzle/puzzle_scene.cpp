/*
 * Turns a puzzle number into a scene. Registration stores a factory for each number; a scene made
 * by one binds to its catalogue entry at construction, and create then builds the board. Pony
 * flags are reached by roster index, so roster loops can test them.
 */
#include "puzzle/puzzle_scene.hpp"

#include <stdexcept>
#include <string>

#include "shell/scene_names.hpp"

namespace puzzle {

namespace {

const PuzzleEntry& entryOf(int k) {
    const PuzzleEntry* e = puzzleEntry(k);
    // Throwing here ends construction before entry_ could be bound to a null entry.
    if (!e) throw std::invalid_argument("no puzzle " + std::to_string(k));
    return *e;
}

}  // namespace

bool& PonyFlags::operator[](int rosterIndex) {
    switch (rosterIndex) {
        case 1:
            return yellowuni;
        case 2:
            return bluebow;
        case 3:
            return bluepony;
        case 4:
            return bluewings;
        case 5:
            return pinkpony;
        case 6:
            return pinkwings;
        case 7:
            return purplepony;
        case 8:
            return purpleuni;
        case 9:
            return redpony;
        case 10:
            return yellowpony;
        default:
            throw std::out_of_range("roster indices are 1 to 10");
    }
}

bool PonyFlags::operator[](int rosterIndex) const {
    // The cast only reuses the switch above; the flag is returned by value, so nothing is written.
    return const_cast<PonyFlags&>(*this)[rosterIndex];
}

PuzzleScene::PuzzleScene(shell::App& app, int k)
    : GameScene(app, shell::puzzleSceneName(k)), k_(k), entry_(entryOf(k)) {}

PuzzleScene::~PuzzleScene() = default;

shell::SceneScreen PuzzleScene::create(const shell::SceneParams*) {
    // The scene's pictures and masks are decoded all at once, on worker threads, as it is built.
    eng::LoadBatch pictures(app_.display());
    // Must run first: it replaces state_ whole and reads the piece count that registerListeners
    // loops over.
    setUp();
    buildBoard();
    registerListeners();
    return {state_.setup.sceneGroup, {}, {}};
}

void registerPuzzleScenes(shell::App& app) {
    // Each factory copies its k but refers to app, which must outlive it.
    for (int k = 1; k <= shell::kPuzzleCount; ++k)
        app.registry().add(shell::puzzleSceneName(k),
                           [&app, k] { return std::make_unique<PuzzleScene>(app, k); });
}

}  // namespace puzzle
