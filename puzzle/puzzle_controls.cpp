// The board's two buttons and the tray reshuffle behind the randomize button.
//
// Both buttons press alike: half opacity and the button sound when a press begins, following the
// finger in and out of the button's box (its unscaled size around its centre, edges included), acting
// on a release inside. They claim the touches of a press, so a press on the randomize button never
// also picks up a piece lying under it. A cancelled press ends the press and restores the button, so
// no later touch can fire it. Once the randomize button has begun to fade it stays faded and does
// nothing, even for a press that begins during its fade.
#include "puzzle/puzzle_scene.hpp"
#include "shell/hit_box.hpp"
#include "shell/press.hpp"

namespace puzzle {

namespace {

constexpr double kRestAlpha = 1.0;
constexpr double kBackButtonLeaveMs = 200;

}  // namespace

PuzzleScene::ButtonPress PuzzleScene::pressBoardButton(const eng::Handle<eng::Image>& button, bool& active,
                                                       const eng::TouchEvent& event, bool focusOnTouch) {
    ButtonPress press;
    shell::PressSteps steps;
    steps.control = button;
    steps.inside = shell::pointInObject;
    steps.focusOnTouch = focusOnTouch;
    steps.dim = [&button](double alpha) { button->setAlpha(alpha); };
    steps.sound = [this] { app_.audio().play(state_.setup.buttonSound); };
    steps.release = [&press](bool inside, bool) { press.act = inside; };
    press.claimed = shell::trackPress(app_.runtime().touch(), event, active, steps);
    return press;
}

bool PuzzleScene::onRandomizeTouch(const eng::TouchEvent& event) {
    BoardState& b = state_.board;
    if (state_.play.randomizeFaded) return false;
    const ButtonPress press = pressBoardButton(b.randomizeButton, b.randomizeActive, event, false);
    if (press.act) {
        reshuffleTray();
        b.randomizeButton->setAlpha(kRestAlpha);
    }
    return press.claimed;
}

bool PuzzleScene::onBackTouch(const eng::TouchEvent& event) {
    BoardState& b = state_.board;
    const ButtonPress press = pressBoardButton(b.backButton, b.backActive, event, true);
    // The arrow keeps the look the press gave it while the scene goes.
    if (press.act) leave(kBackButtonLeaveMs);
    return press.claimed;
}

void PuzzleScene::reshuffleTray() {
    const int n = state_.setup.numberOfPieces;
    TrayState& t = state_.tray;
    const PlayState& play = state_.play;
    Numbered<PieceImage>& pieces = state_.board.pieceImages;
    t.unplacedCount = 0;
    for (int k = 1; k <= n; ++k)
        if (!play.piecePlaced[k]) ++t.unplacedCount;
    if (t.unplacedCount <= kTraySlots) return;
    t.traySlotsFilled = 0;
    t.traySlotTaken.assign(kTraySlots, false);
    for (int k = 1; k <= n; ++k)
        if (!play.piecePlaced[k]) pieces[k].picked = false;
    fillTray();
    showTrayedPieces();
    hideUntrayedPieces();
    for (int k = 1; k <= n; ++k)
        if (!play.piecePlaced[k]) pieces[k].image->setPosition(t.trayX[k], t.trayY[k]);
}

}  // namespace puzzle
