// The touch handler of the pieces, one per piece k: the drag (pick-up, follow the finger, let go) and,
// on a lift, the drop, which snaps the piece home when its anchor point lies strictly within the margin
// of its home on both axes and otherwise sends it back to its tray slot.
//
// The per-frame animation grows a held piece and shrinks and glides one that is not held; this handler
// only moves it and sets the held mark. A cancelled drag (the window lost the touch) counts as a miss
// without the sound: the piece is no longer held and goes back to its slot. A snap brings the piece to
// full size as well, so that the picture shows no gap where a quick drop left it smaller.
#include "puzzle/fairy_dust.hpp"
#include "puzzle/listener_names.hpp"
#include "puzzle/puzzle_scene.hpp"

namespace puzzle {

namespace {

// Pieces from this number on raise the back button when they snap.
constexpr int kRaisesBackButtonFrom = 5;
// The randomize button fades once fewer than this many pieces are left unplaced.
constexpr int kFadeBelowUnplaced = 13;
constexpr double kRandomizeFadeMs = 400;

}  // namespace

bool PuzzleScene::onPieceTouch(int k, const eng::TouchEvent& event) {
    PlayState& play = state_.play;
    PieceImage& piece = state_.board.pieceImages[k];
    eng::TouchInput& touch = app_.runtime().touch();
    const bool began = event.phase == eng::TouchPhase::Began;
    const bool moved = event.phase == eng::TouchPhase::Moved;
    const bool ended = event.phase == eng::TouchPhase::Ended;
    const bool cancelled = event.phase == eng::TouchPhase::Cancelled;

    if (began || (moved && play.handFree)) {
        // Pick-up.
        play.handFree = false;
        state_.setup.sceneGroup->insert(piece.image);
        touch.setFocus(piece.image);
        play.pieceHeld[k] = true;
        app_.audio().play(state_.setup.pickUpSound);
        piece.isFocus = true;
        piece.x0 = event.x - piece.image->x();
        piece.y0 = event.y - piece.image->y();
    } else if (piece.isFocus) {
        if (moved) {
            piece.image->setPosition(event.x - piece.x0, event.y - piece.y0);
        } else if (ended || cancelled) {
            touch.clearFocus();
            piece.isFocus = false;
            play.handFree = true;
            if (cancelled) play.pieceHeld[k] = false;
        }
    }
    if (ended) dropPiece(k);
    return true;
}

void PuzzleScene::dropPiece(int k) {
    const SetupState& s = state_.setup;
    eng::Image& piece = *state_.board.pieceImages[k].image;
    const double m = s.snapMargin;
    const double x = piece.x(), y = piece.y();
    const bool home = s.homeX[k] - m < x && x < s.homeX[k] + m && s.homeY[k] - m < y && y < s.homeY[k] + m;
    if (!home) {
        state_.play.pieceHeld[k] = false;
        app_.audio().play(s.returnSound);
        return;
    }
    snapPiece(k);
}

void PuzzleScene::snapPiece(int k) {
    SetupState& s = state_.setup;
    BoardState& b = state_.board;
    PlayState& play = state_.play;
    TrayState& t = state_.tray;
    eng::Image& piece = *b.pieceImages[k].image;
    piece.setPosition(s.homeX[k], s.homeY[k]);
    piece.setScale(s.resolutionScale, s.resolutionScale);
    s.fairyDustEmitter->setPosition(s.homeX[k], s.homeY[k]);
    if (k >= kRaisesBackButtonFrom) s.sceneGroup->insert(b.backButton);
    app_.audio().play(s.chimeSound);
    app_.Particles()->start(kFairyDustEmitter);
    app_.runtime().touch().removeTouchListener(b.pieceImages[k].image, kOnPieceTouch);
    play.piecePlaced[k] = true;
    ++play.placedCount;
    if (s.numberOfPieces - play.placedCount < kFadeBelowUnplaced && !play.randomizeFaded) {
        scope().to(b.randomizeButton, {.alpha = 0.0}, kRandomizeFadeMs, eng::Easing::Linear, {},
                   "randomizeFade");
        play.randomizeFaded = true;
    }
    t.freedSlotX = t.trayX[k];
    t.freedSlotY = t.trayY[k];
    refillTraySlot();
    checkCompletion();
}

}  // namespace puzzle
