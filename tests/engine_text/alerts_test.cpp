// Alerts on the headless runtime: they never block the loop, queue in order, answer with 1-based button
// indices or "cancelled" on the back key, keep touches and the back key from the game while shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/util/log.hpp"
#include "tests/engine_text/runtime_fixture.hpp"
#include "tests/engine_text/text_samples.hpp"

namespace {

using eng::AlertEvent;

// What one callback reported: the title of its alert with the action and index of the event. A
// cancelled alert carries index 0, which no button has, since buttons count from 1.
struct Answer {
    std::string alert;
    std::string action;
    int index;
    // Compares all three members, so one EXPECT_EQ on a whole vector checks the number and the
    // order of the answers as well as their content.
    bool operator==(const Answer&) const = default;
};

class AlertsTest : public HeadlessTextTest {
  protected:
    // Shows an alert whose callback records its answer. The title is captured by copy because the
    // callback runs in a later step, long after this call has returned; the captured fixture
    // outlives the callback, as TearDown drops the alerts and the runtime first.
    eng::AlertHandle show(const std::string& title, std::vector<std::string> buttons) {
        return alerts->showAlert(title, "Message of " + title, std::move(buttons),
                                 [this, title](const AlertEvent& e) {
                                     answers.push_back({title, e.action, e.index});
                                 });
    }
    // The title of the alert on screen, or "(none)" when shown() is null, so that a test can
    // compare it at any moment without checking for an alert first.
    std::string shownTitle() const {
        return alerts->shown() ? alerts->shown()->title : std::string("(none)");
    }

    // Grows in the order the callbacks run, not in the order the alerts were shown. Nothing clears
    // it within a test, so later checks see the earlier answers too.
    std::vector<Answer> answers;
};

// The expected values fix the length of a step: 15 steps make 500 ms and 30 make the full second
// of the tween. The alert is never answered here, so whatever advances does so under it.
TEST_F(AlertsTest, LoopTimersAndTweensGoOnWhileAnAlertShows) {
    auto box = runtime->display().newRect(nullptr, 100, 100, 20, 20);
    bool timerFired = false;
    int frames = 0;
    runtime->after(500, [&](const auto&) { timerFired = true; });
    runtime->addFrameListener([&](const eng::FrameEvent&) { ++frames; });
    bool tweenDone = false;
    eng::TweenProps props;
    props.x = 300;
    runtime->to(box, props, 1000, eng::Easing::Linear, [&](const auto&) { tweenDone = true; });
    show("Exit App", {"NO", "YES"});
    EXPECT_TRUE(alerts->isShowing());  // showAlert returned at once, with the alert up
    steps(15);
    EXPECT_TRUE(timerFired);
    EXPECT_EQ(frames, 15);
    // Halfway through a linear second from 100 to 300: 100 + 200 * 0.5 = 200. A loop held up by
    // the alert would leave the box nearer to 100.
    EXPECT_NEAR(box->x(), 200, 1e-6);
    steps(15);
    EXPECT_TRUE(tweenDone);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(alerts->isShowing());
}

TEST_F(AlertsTest, AnswersComeInOrderWithOneBasedIndices) {
    // One answer given to the alert on top, the record it must produce and the title that must be
    // up after the next step.
    struct Step {
        const char* action;  // "press N" or "back"
        Answer expected;
        const char* shownAfter;
    };
    show("first", {"NO", "YES"});
    show("second", {"Rate This App", "Remind Me Later", "No, Thanks"});
    show("third", {"OK"});
    show("fourth", {"A", "B", "C"});
    EXPECT_EQ(shownTitle(), "first");
    // Four were shown and the first is up, so three wait; the count leaves out the alert on
    // screen.
    EXPECT_EQ(alerts->waiting(), 3u);
    const std::vector<Step> script = {
        {"press 2", {"first", "clicked", 2}, "second"},
        {"press 3", {"second", "clicked", 3}, "third"},
        {"back", {"third", "cancelled", 0}, "fourth"},
        {"press 1", {"fourth", "clicked", 1}, "(none)"},
    };
    for (const Step& s : script) {
        SCOPED_TRACE(s.action);
        // Made a string because comparing the char pointer with "back" would compare addresses,
        // not text.
        const std::string a = s.action;
        if (a == "back") {
            ASSERT_TRUE(alerts->pressBack());
        } else {
            // The last character is the button number: "press 2" ends in '2', and '2' - '0' is 2.
            // This holds for single digits only.
            ASSERT_TRUE(alerts->pressButton(a.back() - '0'));
        }
        // A press only notes the answer; the callback runs within the next step. The last record
        // must therefore still be that of the alert before, or none at all on the first round.
        EXPECT_TRUE(answers.empty() || !(answers.back() == s.expected)) << "answered before the loop ran";
        steps(1);
        ASSERT_FALSE(answers.empty());
        EXPECT_EQ(answers.back(), s.expected);
        EXPECT_EQ(shownTitle(), s.shownAfter);
    }
    EXPECT_EQ(answers.size(), 4u);  // each callback once
    // Further steps with nothing left to answer must not run a callback a second time.
    steps(5);
    EXPECT_EQ(answers.size(), 4u);
    // With no alert up, both calls report false: there was nothing to press.
    EXPECT_FALSE(alerts->pressButton(1));
    EXPECT_FALSE(alerts->pressBack());
    ASSERT_EQ(alerts->history().size(), 4u);
    // The history keeps the alerts in the order they were shown, after their answers too, so entry
    // 1 is "second" with its button texts untouched.
    EXPECT_EQ(alerts->history()[1].buttons,
              (std::vector<std::string>{"Rate This App", "Remind Me Later", "No, Thanks"}));
}

TEST_F(AlertsTest, AnAlertShownFromACallbackWaitsBehindTheQueue) {
    // The callback itself calls show() while "queued" already waits. The new alert must go to the
    // end of the queue and neither jump ahead nor take the screen at once.
    alerts->showAlert("first", "", {"OK"}, [this](const AlertEvent&) { show("from callback", {"OK"}); });
    show("queued", {"OK"});
    alerts->pressButton(1);
    steps(1);
    EXPECT_EQ(shownTitle(), "queued");
    alerts->pressButton(1);
    steps(1);
    EXPECT_EQ(shownTitle(), "from callback");
}

TEST_F(AlertsTest, BackDismissesWithoutReachingTheKeyListeners) {
    std::vector<std::string> keys;
    // Records each key that gets past the alerts as "name:phase", such as "volumeUp:down".
    runtime->addKeyListener([&](const eng::KeyEvent& e) {
        keys.push_back(e.keyName + ":" + eng::keyPhaseName(e.phase));
        return true;
    });
    show("Exit App", {"NO", "YES"});
    show("next", {"OK"});
    // Other keys still reach the listeners while an alert shows.
    runtime->queueKey("volumeUp", eng::KeyPhase::Down);
    // The down dismisses the first; its up must not reach the game, nor dismiss the next one.
    runtime->queueKey(eng::kKeyBack, eng::KeyPhase::Down);
    steps(1);
    EXPECT_EQ(answers, (std::vector<Answer>{{"Exit App", "cancelled", 0}}));
    EXPECT_EQ(shownTitle(), "next");
    // The up comes several frames after its down, when another alert is already on screen. The
    // claim on that up must therefore outlast both the step and the alert that took the down.
    steps(3);
    runtime->queueKey(eng::kKeyBack, eng::KeyPhase::Up);
    steps(1);
    EXPECT_EQ(shownTitle(), "next");
    EXPECT_EQ(keys, (std::vector<std::string>{"volumeUp:down"}));
    // A second press dismisses the second; with no alert left, a third press reaches the game.
    alerts->pressBack();
    steps(1);
    EXPECT_FALSE(alerts->isShowing());
    runtime->queueKey(eng::kKeyBack, eng::KeyPhase::Down);
    runtime->queueKey(eng::kKeyBack, eng::KeyPhase::Up);
    steps(1);
    // Down and up both arrive, so the direct pressBack() call above, which has no key up of its
    // own, must not leave the next back up to be swallowed.
    EXPECT_EQ(keys, (std::vector<std::string>{"volumeUp:down", "back:down", "back:up"}));
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(AlertsTest, TakesEveryTouchAndOnlyAFullTapOnAButtonAnswers) {
    int sceneTouches = 0;
    std::vector<std::string> phases;
    // Covers the whole 480 by 320 stage, so a touch that gets past the alert lands on it wherever
    // it falls.
    auto under = runtime->display().newRect(nullptr, 240, 160, 480, 320);
    runtime->addTouchListener(under, [&](const eng::TouchEvent& e) {
        ++sceneTouches;
        phases.emplace_back(eng::phaseName(e.phase));
        return true;
    });
    // A touch under way when the alert comes up is cancelled for the game.
    runtime->queueTouch(eng::TouchPhase::Began, 20, 20);
    steps(1);
    show("Exit App", {"NO", "YES"});
    steps(1);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "cancelled"}));
    // The finger lifts after the game was told "cancelled". This end must not reach the listener,
    // or the touch would end twice for it.
    runtime->queueTouch(eng::TouchPhase::Ended, 20, 20);
    steps(1);

    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(alerts->buttonCentre(1, x1, y1));
    ASSERT_TRUE(alerts->buttonCentre(2, x2, y2));
    // There is no third button. The gestures below still use x2 and y2 as the centre of YES, so
    // the failed call has to leave them as they were.
    EXPECT_FALSE(alerts->buttonCentre(3, x2, y2));
    // A row of touches played within one step, and whether the alert counts as answered
    // afterwards.
    struct Gesture {
        const char* name;
        std::vector<std::tuple<eng::TouchPhase, double, double>> events;
        bool answers;
    };
    using P = eng::TouchPhase;
    // The one gesture that answers must stay last: the check looks at all answers so far, and
    // after an answer no alert would be left for a further gesture. A tap counts when it begins
    // and ends on the same button, whatever lies between.
    const std::vector<Gesture> gestures = {
        {"tap on the backdrop", {{P::Began, 10, 10}, {P::Ended, 10, 10}}, false},
        {"down on NO, up on YES", {{P::Began, x1, y1}, {P::Moved, x2, y2}, {P::Ended, x2, y2}}, false},
        {"down on NO, cancelled", {{P::Began, x1, y1}, {P::Cancelled, x1, y1}}, false},
        {"slide onto YES and lift", {{P::Began, 10, 10}, {P::Moved, x2, y2}, {P::Ended, x2, y2}}, false},
        {"down on YES, wander off and back, lift",
         {{P::Began, x2, y2}, {P::Moved, 10, 10}, {P::Moved, x2, y2}, {P::Ended, x2, y2}},
         true},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        for (const auto& [phase, x, y] : g.events) runtime->queueTouch(phase, x, y);
        steps(1);
        EXPECT_EQ(!answers.empty(), g.answers);
    }
    EXPECT_EQ(answers, (std::vector<Answer>{{"Exit App", "clicked", 2}}));
    // The two are the "began" and "cancelled" from before the gestures; the end of that touch and
    // the five gestures add none.
    EXPECT_EQ(sceneTouches, 2) << "no touch reached the game while the alert showed";
    // Once answered, touches reach the game again.
    runtime->queueTouch(eng::TouchPhase::Began, 30, 30);
    runtime->queueTouch(eng::TouchPhase::Ended, 30, 30);
    steps(1);
    EXPECT_EQ(sceneTouches, 4);
}

TEST_F(AlertsTest, DrawnAboveEverythingAndGoneWhenAnswered) {
    auto red = runtime->display().newRect(nullptr, 240, 160, 480, 320);
    red->setFillColor(1, 0, 0);
    steps(1);
    // pixel() counts device pixels, two to a unit, so this is the point (5, 5) of the stage:
    // covered by the red rectangle and far from the panel.
    const eng::Rgba before = headless->pixel(10, 10);
    EXPECT_EQ(before, (eng::Rgba{255, 0, 0, 255}));
    show("Enjoying Sablewing?", {"Rate This App", "Remind Me Later", "No, Thanks"});
    red->toFront();  // nothing in the stage rises above an alert
    // Nor does clearing the stage or cancelling every tween reach it.
    auto doomed = runtime->display().newRect(nullptr, 10, 10, 5, 5);
    runtime->to(doomed, eng::TweenProps{}, 1000);
    doomed->removeSelf();
    runtime->cancelAllTweens();
    steps(1);
    EXPECT_TRUE(alerts->isShowing());
    const eng::Rgba dimmed = headless->pixel(10, 10);
    // The backdrop darkens the red from 255 to below 200 while green stays 0, so it is a dark veil
    // and not a pale one.
    EXPECT_LT(dimmed.r, 200);
    EXPECT_EQ(dimmed.g, 0);
    const eng::FRect& panel = alerts->view().panel();
    // Four units inside the left edge of the panel at half its height, doubled from units to
    // pixels. Over a scene without green, a high green value can only come from the panel.
    const eng::Rgba inside =
        headless->pixel(static_cast<int>((panel.x + 4) * 2), static_cast<int>((panel.y + panel.h / 2) * 2));
    EXPECT_GT(inside.g, 200) << "the panel is light";
    EXPECT_TRUE(alerts->view().stacked()) << "three buttons stand one under the other";
    alerts->pressButton(2);
    steps(1);
    // Exactly the old colour: a veil that lingered for even a frame after the answer would fail
    // here.
    EXPECT_EQ(headless->pixel(10, 10), before);
    EXPECT_EQ(answers, (std::vector<Answer>{{"Enjoying Sablewing?", "clicked", 2}}));
    // When the loop ends, alerts still up or waiting are dropped unanswered.
    show("late", {"OK"});
    show("later", {"OK"});
    // One alert is up and one waits at this point; both go, and the single answer from before
    // stays the only one.
    runtime->notifyLifecycle(eng::LifecycleEvent::Exiting);
    EXPECT_FALSE(alerts->isShowing());
    EXPECT_EQ(alerts->waiting(), 0u);
    steps(1);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(AlertsTest, TextsOfEveryLanguageFitTheirPanel) {
    for (const auto& sample : textsamples::samples) {
        SCOPED_TRACE(std::string(sample.text));
        text->setLanguage(std::string(sample.language));
        // The sample serves as title, as a message of double length and as a button, so each place
        // has to cope with the script. The empty callback is allowed: the alert is dismissed
        // without calling anyone.
        alerts->showAlert(std::string(sample.text), std::string(sample.text) + " " + std::string(sample.text),
                          {std::string(sample.text), "OK"}, {});
        const eng::AlertView& v = alerts->view();
        ASSERT_FALSE(v.messageLines().empty());
        for (const auto& lines : {v.titleLines(), v.messageLines()}) {
            for (const eng::AlertLine& l : lines) {
                // Text is measured after wrapping, line by line: the system font must have a glyph
                // for all of it, the line must fit the width of the panel, and its texture must
                // exist.
                EXPECT_EQ(text->shaper().missingGlyphs(l.text, eng::systemFont), 0);
                EXPECT_LE(l.width, v.panel().w);
                EXPECT_NE(l.texture, nullptr);
            }
        }
        // However many lines the message wraps to, the panel may not start above the screen's
        // origin.
        EXPECT_GE(v.panel().y, runtime->display().screenOriginY());
        alerts->pressBack();
        steps(1);
    }
}

TEST_F(AlertsTest, ButtonCountsOutsideOneToThreeAreMended) {
    std::vector<std::string> logged;
    // Declared after the vector it writes to, so it is destroyed first and cannot log into a dead
    // one.
    eng::ScopedLogSink sink([&](eng::LogLevel, std::string_view m) { logged.emplace_back(m); });
    show("none", {});
    EXPECT_EQ(alerts->shown()->buttons, (std::vector<std::string>{"OK"}));
    alerts->pressButton(1);
    steps(1);
    show("five", {"1", "2", "3", "4", "5"});
    EXPECT_EQ(alerts->shown()->buttons.size(), 3u);
    EXPECT_FALSE(logged.empty());
    // The bounds follow the mended list, not the five texts passed in: 4 is out of range, and so
    // is 0. A refused press leaves the alert up, so button 3 can still answer it.
    EXPECT_FALSE(alerts->pressButton(4));
    EXPECT_FALSE(alerts->pressButton(0));
    alerts->pressButton(3);
    steps(1);
    EXPECT_EQ(answers, (std::vector<Answer>{{"none", "clicked", 1}, {"five", "clicked", 3}}));
}

// The answer of an owned alert belongs to its owner: while the owner lives it comes as any other; once
// the owner is gone its alerts still show in their turn and are answered, but call no one.
TEST_F(AlertsTest, AnOwnedAlertsAnswerEndsWithItsOwner) {
    auto owner = std::make_unique<eng::Owner>(*runtime);
    // Like show(), but tied to the owner. It dereferences the owner pointer on each call, so it
    // must not be used after the reset below.
    const auto showOwned = [&](const std::string& title) {
        alerts->showAlert(*owner, title, "Message of " + title, {"NO", "YES"},
                          [this, title](const AlertEvent& e) {
                              answers.push_back({title, e.action, e.index});
                          });
    };
    showOwned("answered");
    ASSERT_TRUE(alerts->pressButton(2));
    steps(1);
    EXPECT_EQ(owner->size(), 0u) << "an answered alert is no longer the owner's";

    showOwned("shown");
    showOwned("waiting");
    show("plain", {"OK"});
    // "plain" was shown without an owner and does not count.
    EXPECT_EQ(owner->size(), 2u);
    owner.reset();
    EXPECT_EQ(shownTitle(), "shown");
    // "waiting" and "plain": the alert that lost its owner keeps its place in the queue.
    EXPECT_EQ(alerts->waiting(), 2u);
    // The press is accepted although no callback is left to run; only "plain" adds a record in
    // these three rounds.
    ASSERT_TRUE(alerts->pressButton(1));
    steps(1);
    ASSERT_TRUE(alerts->pressBack());
    steps(1);
    ASSERT_TRUE(alerts->pressButton(1));
    steps(1);
    EXPECT_FALSE(alerts->isShowing());
    EXPECT_EQ(answers, (std::vector<Answer>{{"answered", "clicked", 2}, {"plain", "clicked", 1}}));
}

}  // namespace
