// The press of a control: the flag, the focus, the dimming that follows the finger, the release, and a
// cancel — which either ends the press and restores the control, or releases it for a control that
// acts on one.
#include "shell/press.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/hit_box.hpp"
#include "tests/support/harness.hpp"

namespace {

using eng::TouchPhase;
using shell::PressSteps;

constexpr double kX = 240, kY = 160, kSize = 60;
constexpr double kOutX = kX + kSize;  // beyond the box

// A 60-unit square at the centre of the stage, pressed through `trackPress`; every step it takes is
// written down in order.
struct Rig {
    eng::test::Harness harness;
    eng::Handle<eng::Rect> square = harness.display().newRect(nullptr, kX, kY, kSize, kSize);
    bool active = false;
    std::vector<std::string> log;

    PressSteps steps() {
        PressSteps s;
        s.control = square;
        s.inside = shell::pointInObject;
        s.dim = [this](double alpha) { square->setAlpha(alpha); };
        s.sound = [this] { log.push_back("sound"); };
        s.release = [this](bool inside, bool wasPressed) {
            log.push_back(std::string("release ") + (inside ? "in" : "out") + (wasPressed ? "" : " unseen"));
        };
        return s;
    }
    bool send(TouchPhase phase, double x, const PressSteps& s, int id = 1) {
        return shell::trackPress(harness.rt().touch(), {.phase = phase, .x = x, .y = kY, .id = id}, active,
                                 s);
    }
    eng::Handle<eng::DisplayObject> focus() { return harness.rt().touch().focus(); }
};

TEST(PressTest, APressDimsFollowsTheFingerAndReleasesWhereItEnds) {
    for (const bool endInside : {true, false}) {
        SCOPED_TRACE(endInside ? "ends inside" : "ends outside");
        Rig rig;
        const PressSteps s = rig.steps();
        EXPECT_TRUE(rig.send(TouchPhase::Began, kX, s));
        EXPECT_TRUE(rig.active);
        EXPECT_EQ(rig.focus(), eng::Handle<eng::DisplayObject>(rig.square));
        EXPECT_DOUBLE_EQ(rig.square->alpha(), shell::kPressedAlpha);
        EXPECT_TRUE(rig.send(TouchPhase::Moved, kOutX, s));
        EXPECT_DOUBLE_EQ(rig.square->alpha(), 1);
        EXPECT_TRUE(rig.send(TouchPhase::Moved, kX, s));
        EXPECT_DOUBLE_EQ(rig.square->alpha(), shell::kPressedAlpha);
        EXPECT_TRUE(rig.send(TouchPhase::Ended, endInside ? kX : kOutX, s));
        EXPECT_FALSE(rig.active);
        EXPECT_FALSE(rig.focus());
        EXPECT_EQ(rig.log, (std::vector<std::string>{"sound", endInside ? "release in" : "release out"}));
        // Nothing after the end belongs to the press.
        EXPECT_FALSE(rig.send(TouchPhase::Moved, kX, s));
        EXPECT_FALSE(rig.send(TouchPhase::Ended, kX, s));
        EXPECT_EQ(rig.log.size(), 2u);
    }
}

// A cancelled press is over: the flag is down, the opacity back, and no later end can fire the control.
TEST(PressTest, ACancelledPressRestoresTheControlAndNothingFiresItLater) {
    Rig rig;
    const PressSteps s = rig.steps();
    rig.send(TouchPhase::Began, kX, s);
    EXPECT_TRUE(rig.send(TouchPhase::Cancelled, kX, s));
    EXPECT_FALSE(rig.active);
    EXPECT_FALSE(rig.focus());
    EXPECT_DOUBLE_EQ(rig.square->alpha(), 1);
    EXPECT_FALSE(rig.send(TouchPhase::Moved, kX, s));
    EXPECT_FALSE(rig.send(TouchPhase::Ended, kX, s));
    EXPECT_DOUBLE_EQ(rig.square->alpha(), 1);
    EXPECT_EQ(rig.log, std::vector<std::string>{"sound"});
}

// The steps a control may change, each against the same press: began inside, slid off, then ended or
// cancelled at `lastX`.
TEST(PressTest, EachControlsOwnStepsTakeTheirTurn) {
    struct Case {
        const char* name;
        void (*change)(PressSteps&, std::vector<std::string>&);
        TouchPhase last;
        double lastX;
        std::vector<std::string> log;
        double alpha;  // after the last event
    };
    const std::vector<Case> cases = {
        {"acts on a cancel",
         [](PressSteps& s, auto&) { s.cancel = PressSteps::Cancel::release; },
         TouchPhase::Cancelled,
         kX,
         {"sound", "release in"},
         shell::kPressedAlpha},
        {"a cancel outside the box",
         [](PressSteps& s, auto&) { s.cancel = PressSteps::Cancel::release; },
         TouchPhase::Cancelled,
         kOutX,
         {"sound", "release out"},
         1},
        {"its own slide-off",
         [](PressSteps& s, auto& log) { s.slideOff = [&log] { log.push_back("slide off"); }; },
         TouchPhase::Ended,
         kOutX,
         {"sound", "slide off", "release out"},
         shell::kPressedAlpha},
        {"no box: never slid off",
         [](PressSteps& s, auto&) { s.inside = nullptr; },
         TouchPhase::Ended,
         kOutX,
         {"sound", "release in"},
         shell::kPressedAlpha},
        {"no dimming",
         [](PressSteps& s, auto&) { s.dim = nullptr; },
         TouchPhase::Cancelled,
         kX,
         {"sound"},
         1},
        {"a start and a move",
         [](PressSteps& s, auto& log) {
             s.start = [&log] { log.push_back("start"); };
             s.move = [&log] { log.push_back("move"); };
         },
         TouchPhase::Ended,
         kX,
         {"start", "sound", "move", "move", "release in"},
         shell::kPressedAlpha},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        PressSteps s = rig.steps();
        c.change(s, rig.log);
        rig.send(TouchPhase::Began, kX, s);
        rig.send(TouchPhase::Moved, kOutX, s);
        if (c.lastX == kX) rig.send(TouchPhase::Moved, kX, s);
        rig.send(c.last, c.lastX, s);
        EXPECT_FALSE(rig.active);
        EXPECT_FALSE(rig.focus());
        EXPECT_EQ(rig.log, c.log);
        EXPECT_DOUBLE_EQ(rig.square->alpha(), c.alpha);
    }
}

// An end the control did not see begin releases it only when asked; a cancel it did not see never does.
TEST(PressTest, EndsThatTheControlDidNotSeeBegin) {
    for (const bool unseen : {false, true}) {
        SCOPED_TRACE(unseen ? "releases unseen ends" : "ignores them");
        Rig rig;
        PressSteps s = rig.steps();
        s.releasesUnseenEnds = unseen;
        EXPECT_FALSE(rig.send(TouchPhase::Cancelled, kX, s));
        EXPECT_FALSE(rig.send(TouchPhase::Ended, kX, s));
        EXPECT_EQ(rig.log,
                  unseen ? std::vector<std::string>{"release in unseen"} : std::vector<std::string>{});
        EXPECT_FALSE(rig.active);
    }
}

// Who lets the focus go: by default any event that is not a move of the press clears it, another
// control's focus included; a control that keeps it to its own press leaves others' alone, and holds
// its own through its release.
TEST(PressTest, WhenTheFocusIsLetGo) {
    for (const auto focus : {PressSteps::Focus::anyOtherEvent, PressSteps::Focus::afterOwnRelease}) {
        const bool own = focus == PressSteps::Focus::afterOwnRelease;
        SCOPED_TRACE(own ? "after its own release" : "by any other event");
        Rig rig;
        auto other = rig.harness.display().newRect(nullptr, 40, 40, 20, 20);
        PressSteps s = rig.steps();
        s.focus = focus;
        rig.harness.rt().touch().setFocus(other);
        rig.send(TouchPhase::Moved, kX, s, 7);
        EXPECT_EQ(rig.focus() == eng::Handle<eng::DisplayObject>(other), own);
        rig.send(TouchPhase::Began, kX, s);
        bool focusedAtRelease = false;
        s.release = [&](bool, bool) {
            focusedAtRelease = rig.focus() == eng::Handle<eng::DisplayObject>(rig.square);
        };
        rig.send(TouchPhase::Ended, kX, s);
        EXPECT_EQ(focusedAtRelease, own);
        EXPECT_FALSE(rig.focus());
    }
}

}  // namespace
