#pragma once
// The press of a control, shared by every screen: from a touch beginning on the control to the end of
// that touch. A press sets the control's active flag and takes the touch focus, dims the control to
// `kPressedAlpha` (when it dims), follows the finger in and out of the control's box, and ends on the
// touch's end. A cancelled press clears the flag and gives the control back its full opacity, so no
// later touch can fire it — unless the control is one that acts on a cancel, which then releases it
// like an end.
//
// What differs between controls is passed in `PressSteps`: the box test, the dimming, the sound, what
// a press start, a move, a slide-off and a release do, how a cancel is taken and when the focus goes.
#include <functional>

#include "engine/core/display/display_object.hpp"
#include "engine/core/input/touch.hpp"

namespace shell {

// The opacity of a control while it is pressed.
inline constexpr double kPressedAlpha = 0.5;

struct PressSteps {
    // What a cancelled press does.
    enum class Cancel {
        restore,  // ends the press and restores the control's opacity; no release
        release,  // releases the control as an end does (the control acts on a cancel)
    };
    // When the touch focus is let go.
    enum class Focus {
        anyOtherEvent,   // by every event that is not a move of the press, before the release
        afterOwnRelease  // only by the press's own end or cancel, once the release has run
    };

    eng::Handle<eng::DisplayObject> control;
    // The box test; absent: every point is inside, so the control cannot be slid off.
    bool (*inside)(const eng::DisplayObject& control, double x, double y) = nullptr;
    // The focus goes to the pressing touch only; otherwise every touch goes to the control.
    bool focusOnTouch = true;
    // Sets the control's opacity (and that of anything drawn with it); absent: the control does not dim.
    std::function<void(double alpha)> dim;
    std::function<void()> sound;
    // After the press has dimmed the control, before it takes the flag and the focus.
    std::function<void()> start;
    // Every move of the press, before the box test.
    std::function<void()> move;
    // A move of the press outside the box; absent: a dimming control goes back to full opacity.
    std::function<void()> slideOff;
    // The end of a press; `wasPressed` is false for an end that the control did not see begin.
    std::function<void(bool inside, bool wasPressed)> release;
    Cancel cancel = Cancel::restore;
    // An end that the control did not see begin also releases it.
    bool releasesUnseenEnds = false;
    Focus focus = Focus::anyOtherEvent;
};

// One touch event of the control's press, `active` being its flag. True when the event belongs to a
// press: one that begins on the control, or any that comes while it is pressed.
bool trackPress(eng::TouchInput& touch, const eng::TouchEvent& e, bool& active, const PressSteps& steps);

}  // namespace shell
