// Leaving the puzzle.
//
// INTERIM, until the buttons and the piece handlers exist: the scene registers its back-key poll and
// its per-frame listener, and leaving releases what the set-up and the board made and takes off the
// listeners there are (the stars' among them). The controls-and-leaving stage completes this file
// (the back button, every listener in its order, the removals of removeallthelisteners).
#include "puzzle/listener_names.hpp"
#include "puzzle/puzzle_scene.hpp"
#include "shell/scene_names.hpp"

namespace puzzle {

namespace {
constexpr double kBackKeyLeaveMs = 100;
constexpr int kBluewings = 4;
constexpr int kPinkwings = 6;
}  // namespace

void PuzzleScene::registerListeners() {
    scope().addFrameListener(kListenforback, [this](const eng::FrameEvent&) { listenforback(); });
    scope().addFrameListener(kOnPuzzleFrame, [this](const eng::FrameEvent&) { onPuzzleFrame(); });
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
    for (eng::SoundHandle* sound : {&s.chimeSound, &s.applauseSound, &s.pickUpSound, &s.returnSound,
                                    &s.buttonSound, &state_.board.popSound}) {
        scope().release(*sound);
        *sound = {};
    }
    app_.Particles->cleanUp();
}

void PuzzleScene::removeallthelisteners() {
    CelebrationState& c = state_.celebration;
    if (allPiecesPlaced())
        for (int i = 1; i <= c.fallingStars.count(); ++i)
            app_.runtime().touch().removeTouchListener(c.fallingStars[i], kOnStarTouch);
    if (c.puzzleComplete && (ponyFlags_[kBluewings] || ponyFlags_[kPinkwings]))
        trans_ = app_.runtime().cancelAllTweens();
    scope().removeFrameListener(kOnPuzzleFrame);
    scope().removeFrameListener(kListenforback);
}

}  // namespace puzzle
