// The scene's per-frame listener and the piece animation. Every step is a fixed amount a frame: a
// frame that is not delivered is a step not taken.
//
// A held piece grows to full size (1 × resolutionScale) in steps of 0.2 × resolutionScale; a piece
// that is not held shrinks to tray size in steps of 0.1 × resolutionScale and glides back to its tray
// position in whole steps: 15 units a frame while far, then 1 unit a frame, resting within 1 unit of
// its slot on each axis (a piece dropped a whole number of units away rests exactly 1 short).
#include "puzzle/puzzle_scene.hpp"

namespace puzzle {

namespace {

constexpr double kGrowStep = 0.2;    // times resolutionScale, a frame
constexpr double kShrinkStep = 0.1;  // times resolutionScale, a frame
constexpr double kFullSize = 1.0;    // times resolutionScale
// The scale steps are decimal fractions: a sum that lands within this of a bound lands on it, so
// growing and shrinking take the same number of frames at every tier.
constexpr double kScaleSlack = 1e-9;
constexpr double kFarStep = 15;
constexpr double kNearStep = 1;

}  // namespace

void PuzzleScene::onPuzzleFrame() {
    // 1. The particles of both emitters.
    app_.Particles()->update();
    // 2. The celebration.
    const CelebrationState& c = state_.celebration;
    if (c.puzzleComplete) {
        if (c.starShower) starSteps();
        walkPonies();
        eng::Group& group = *state_.setup.sceneGroup;
        group.insert(state_.setup.puzzleFrame);
        group.insert(state_.board.backButton);
    }
    // 3. Every unplaced piece, from the last down to the first.
    for (int i = state_.setup.numberOfPieces; i >= 1; --i)
        if (!state_.play.piecePlaced[i]) animatePiece(i);
}

void PuzzleScene::animatePiece(int i) {
    const SetupState& s = state_.setup;
    eng::Image& piece = *state_.board.pieceImages[i].image;
    const double full = kFullSize * s.resolutionScale;
    const double tray = s.trayScale * s.resolutionScale;
    double scale = piece.xScale();
    if (state_.play.pieceHeld[i]) {
        // 1. Grow; the touch handler moves a held piece.
        if (scale < full) {
            scale += kGrowStep * s.resolutionScale;
            if (scale > full - kScaleSlack) scale = full;
            piece.setScale(scale, scale);
        }
        return;
    }
    // 2.1 Shrink.
    if (scale > tray) {
        scale -= kShrinkStep * s.resolutionScale;
        if (scale < tray + kScaleSlack) scale = tray;
        piece.setScale(scale, scale);
    }
    // 2.2 Glide: eight tests, each on the distance the tests before it have left.
    const double tx = state_.tray.trayX[i];
    const double ty = state_.tray.trayY[i];
    double x = piece.x();
    double y = piece.y();
    if (x - tx > kFarStep) x -= kFarStep;
    if (x - tx <= kFarStep && x - tx > kNearStep) x -= kNearStep;
    if (y - ty > kFarStep) y -= kFarStep;
    if (y - ty <= kFarStep && y - ty > kNearStep) y -= kNearStep;
    if (x - tx < -kFarStep) x += kFarStep;
    if (x - tx >= -kFarStep && x - tx < -kNearStep) x += kNearStep;
    if (y - ty < -kFarStep) y += kFarStep;
    if (y - ty >= -kFarStep && y - ty < -kNearStep) y += kNearStep;
    piece.setPosition(x, y);
}

}  // namespace puzzle
