/*
 * Steps one control through a press: the beginning dims it and takes the focus, moves follow the
 * finger, and an end or cancel lets it go. The caller keeps the active flag between calls, and the
 * flag alone tells a press in progress from a stray event.
 */
#include "shell/press.hpp"

namespace shell {

bool trackPress(eng::TouchInput& touch, const eng::TouchEvent& e, bool& active, const PressSteps& steps) {
    // Read before the steps below change the flag, so the event that ends a press still counts as
    // part of it.
    const bool claimed = e.phase == eng::TouchPhase::Began || active;
    const auto inside = [&] {
        return !steps.inside || (steps.control && steps.inside(*steps.control, e.x, e.y));
    };
    const auto dim = [&](double alpha) {
        if (steps.dim) steps.dim(alpha);
    };
    const bool ownFocus = steps.focus == PressSteps::Focus::afterOwnRelease;

    if (e.phase == eng::TouchPhase::Began) {
        dim(kPressedAlpha);
        if (steps.start) steps.start();
        active = true;
        if (steps.focusOnTouch) {
            touch.setFocus(steps.control, e.id);
        } else {
            touch.setFocus(steps.control);
        }
        if (steps.sound) steps.sound();
        return claimed;
    }
    if (e.phase == eng::TouchPhase::Moved && active) {
        if (steps.move) steps.move();
        if (inside()) {
            dim(kPressedAlpha);
        } else if (steps.slideOff) {
            steps.slideOff();
        } else {
            dim(1);
        }
        return claimed;
    }
    if (ownFocus && !active) return claimed;
    if (!ownFocus) touch.clearFocus();
    if (e.phase == eng::TouchPhase::Moved) return claimed;

    const bool cancelled = e.phase == eng::TouchPhase::Cancelled;
    if (cancelled && active && steps.cancel == PressSteps::Cancel::restore) {
        active = false;
        dim(1);
    } else if (active || (!cancelled && steps.releasesUnseenEnds)) {
        const bool wasPressed = active;
        // With anyOtherEvent the flag is already down when the release step runs; with
        // afterOwnRelease it stays up, and the focus stays held, until that step returns.
        if (!ownFocus) active = false;
        if (steps.release) steps.release(inside(), wasPressed);
        if (ownFocus) {
            touch.clearFocus();
            active = false;
        }
    }
    return claimed;
}

}  // namespace shell
