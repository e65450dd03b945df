// The scene's listeners, attached in one go as the constructor's last act and taken off in one go
// when the puzzle is left, and the leaving itself: by a release on the back arrow (the title 200 ms
// later) or by the back key, which the per-frame poll notices (100 ms later). Both drop the pony
// sheets, stop and release the sounds, clean up the particle library and take every listener off,
// in this order; a finished puzzle with a winged pony also stops every running tween. Afterwards
// nothing of the scene listens until the scene manager destroys it.
//
// Between the attaching and the taking off, a piece's handler goes at its snap and every falling star
// brings its own; so each listener is taken off exactly once.
#include "puzzle/listener_names.hpp"
#include "puzzle/puzzle_scene.hpp"
#include "shell/scene_names.hpp"

namespace puzzle {

namespace {

constexpr double kBackKeyLeaveMs = 100;
constexpr int kBluewings = 4;
constexpr int kPinkwings = 6;
// The pieces' handlers are attached in this order: 4 down to 1, then 5 up to N.
constexpr int kFirstGroupDownFrom = 4;

}  // namespace

void PuzzleScene::registerListeners() {
    const BoardState& b = state_.board;
    const int n = state_.setup.numberOfPieces;
    auto piece = [&](int k) {
        scope().addTouchListener(b.pieceImages[k].image, kOnPieceTouch,
                                 [this, k](const eng::TouchEvent& e) { return onPieceTouch(k, e); });
    };
    scope().addFrameListener(kListenforback, [this](const eng::FrameEvent&) { listenforback(); });
    scope().addTouchListener(b.backButton, kOnBackTouch,
                             [this](const eng::TouchEvent& e) { return onBackTouch(e); });
    for (int k = kFirstGroupDownFrom; k >= 1; --k) piece(k);
    for (int k = kFirstGroupDownFrom + 1; k <= n; ++k) piece(k);
    scope().addTouchListener(b.randomizeButton, kOnRandomizeTouch,
                             [this](const eng::TouchEvent& e) { return onRandomizeTouch(e); });
    scope().addFrameListener(kOnPuzzleFrame, [this](const eng::FrameEvent&) { onPuzzleFrame(); });
}

void PuzzleScene::listenforback() {
    if (app_.switchscene()) leave(kBackKeyLeaveMs);
}

void PuzzleScene::leave(double delayMs) {
    removeallsprites();
    cleanupthesounds();
    removeallthelisteners();
    scope().after(
        delayMs,
        [this](const eng::TimerEvent&) {
            app_.scenewright()->changeScene(shell::kTitleScene, shell::kEffectCrossfade);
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
    app_.Particles()->cleanUp();
}

void PuzzleScene::removeallthelisteners() {
    eng::TouchInput& touch = app_.runtime().touch();
    const BoardState& b = state_.board;
    const PlayState& play = state_.play;
    CelebrationState& c = state_.celebration;
    for (int k = kMaxPieces; k >= 1; --k)
        if (play.piecePlaced.has(k) && !play.piecePlaced[k])
            touch.removeTouchListener(b.pieceImages[k].image, kOnPieceTouch);
    if (allPiecesPlaced())
        for (int i = 1; i <= c.fallingStars.count(); ++i)
            touch.removeTouchListener(c.fallingStars[i], kOnStarTouch);
    if (c.puzzleComplete && (ponyFlags_[kBluewings] || ponyFlags_[kPinkwings]))
        trans_ = app_.runtime().cancelAllTweens();
    touch.removeTouchListener(b.randomizeButton, kOnRandomizeTouch);
    scope().removeFrameListener(kOnPuzzleFrame);
    touch.removeTouchListener(b.backButton, kOnBackTouch);
    scope().removeFrameListener(kListenforback);
}

}  // namespace puzzle
