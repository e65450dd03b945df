// Leaving the puzzle.
//
// INTERIM, until the board, its buttons and the piece handlers exist: the scene registers only its
// back-key poll, and leaving releases what the set-up made. The controls-and-leaving stage replaces
// this file with the whole of it (the back button, every listener in its order, the removals of
// removeallthelisteners).
#include "puzzle/fairy_dust.hpp"
#include "puzzle/puzzle_scene.hpp"
#include "shell/scene_names.hpp"

namespace puzzle {

namespace {
constexpr const char* kListenforback = "listenforback";
constexpr double kBackKeyLeaveMs = 100;
}  // namespace

void PuzzleScene::registerListeners() {
    scope().addFrameListener(kListenforback, [this](const eng::FrameEvent&) { listenforback(); });
}

void PuzzleScene::listenforback() {
    if (!app_.switchscene) return;
    removeallsprites();
    cleanupthesounds();
    removeallthelisteners();
    scope().after(
        kBackKeyLeaveMs,
        [this](const eng::TimerEvent&) {
            app_.scenewright->changeScene(shell::kTitleScene, shell::kEffectCrossfade);
        },
        "backToTitle");
}

void PuzzleScene::removeallsprites() {
    for (int i = 1; i <= kRosterSize; ++i)
        if (ponyFlags_[i]) state_.ponies.ponySheets[i] = nullptr;
}

void PuzzleScene::cleanupthesounds() {
    SetupState& s = state_.setup;
    app_.audio().stopAll();
    for (eng::SoundHandle* sound :
         {&s.chimeSound, &s.applauseSound, &s.pickUpSound, &s.returnSound, &s.buttonSound}) {
        scope().release(*sound);
        *sound = {};
    }
    app_.Particles->cleanUp();
}

void PuzzleScene::removeallthelisteners() {
    scope().removeFrameListener(kListenforback);
}

}  // namespace puzzle
