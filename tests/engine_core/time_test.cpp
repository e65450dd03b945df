// The loop and the virtual clock: due frames, the order of one iteration, frame listeners, timers,
// tweens and keys.
#include <cmath>
#include <functional>

#include "tests/engine_core/core_fixture.hpp"

namespace {

using namespace eng;
using coretest::CoreTest;

// Fixture for tests that count frames by hand: the loop advances when stepFrames is called, so a
// test can say on which frame a thing must happen.
class TimeTest : public CoreTest {
  public:
    // Replaces the harness, and with it the runtime, its listeners and its clock. Tests that walk
    // a table call this again for each case, so that frames count from 0 each time; handles from
    // the case before must not be used after it.
    void SetUp() override {
        eng::test::HarnessSettings s;
        s.width = 480;
        s.height = 320;
        s.assetRoot = assets.str();
        s.drawEveryFrame = false;
        harness = std::make_unique<eng::test::Harness>(s);
    }
};

TEST(Clock, DueFramesOfTimers) {
    struct Case {
        double ms;
        std::int64_t frame;
    };
    // At 30 frames a second the due frame is ms × 30 / 1000, rounded up: 350 ms is 10.5 frames, so
    // 11. It is at least one frame on, hence 1 for both 0 and −5.
    const Case cases[] = {{100, 3},   {200, 6},    {350, 11}, {400, 12}, {1000, 30},
                          {2200, 66}, {4500, 135}, {0, 1},    {-5, 1}};
    for (const Case& c : cases) EXPECT_EQ(dueFrame(0, c.ms), c.frame) << c.ms;
    // The delay counts from the frame passed in: 10 plus the 3 frames of 100 ms.
    EXPECT_EQ(dueFrame(10, 100), 13);
    // Virtual time comes from the frame count: frame 101 is at about 3367 ms.
    EXPECT_NEAR(frameTimeMs(101), 3366.67, 0.01);
    // Compared exactly: whole seconds must come out with no rounding left over.
    EXPECT_EQ(frameTimeMs(30), 1000.0);
}

// Everything here is arranged to fall on frame 3, so a single step shows the order of the phases.
// A 100 ms timer and a 100 ms tween are both due on that frame.
TEST_F(TimeTest, OneIterationRunsInputListenersTimersTweensSpritesInOrder) {
    std::vector<std::string> order;
    auto r = display().newRect(nullptr, 100, 100, 20, 20);
    rt().addTouchListener(r, [&](const TouchEvent&) {
        order.push_back("touch");
        return true;
    });
    // This listener runs on every frame, so it records only the one under test; the system hook
    // below does the same.
    rt().addFrameListener([&](const FrameEvent& e) {
        if (e.frame == 3) order.push_back("frame");
    });
    rt().after(100, [&](const TimerEvent& e) {
        order.push_back("timer");
        // Frame 3 lies at 3 × 1000 / 30 = 100 ms, so the comparison can be exact.
        EXPECT_EQ(e.time, 100.0);
    });
    // Placed well away from the touch at (100, 100), so it has no part in the hit test.
    auto moving = display().newRect(nullptr, 300, 100, 20, 20);
    rt().to(moving, {.x = 350.0}, 100, Easing::Linear,
            [&](const Handle<DisplayObject>&) { order.push_back("tween"); });
    rt().addSystemHook([&](const FrameEvent& e) {
        if (e.frame == 3) order.push_back("hook");
    });
    harness->stepFrames(2);
    EXPECT_TRUE(order.empty());
    // The touch is only queued here; its listener runs inside the next step.
    harness->began(100, 100);
    harness->stepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"touch", "frame", "timer", "tween", "hook"}));
    EXPECT_EQ(rt().frame(), 3);
}

TEST_F(TimeTest, FrameListenersRemovedOrAddedDuringTheDispatch) {
    std::vector<std::string> calls;
    // Declared ahead of the listeners because the lambdas capture them by reference and read them
    // when the frame runs, after all three have been assigned.
    FrameListenerHandle a, b, self;
    a = rt().addFrameListener([&](const FrameEvent&) {
        calls.push_back("a");
        rt().removeFrameListener(b);  // later in the list: not called this frame
        rt().addFrameListener([&](const FrameEvent&) { calls.push_back("new"); }, "new");
    });
    self = rt().addFrameListener([&](const FrameEvent&) {
        calls.push_back("self");
        rt().removeFrameListener(self);
    });
    b = rt().addFrameListener([&](const FrameEvent&) { calls.push_back("b"); });
    harness->stepFrames(1);
    // "self" still runs in the frame in which it removes itself, "b" is gone before its turn, and
    // "new" waits for the next frame although it was added during this one.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "self"}));
    calls.clear();
    harness->stepFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "new"}));  // keyed: added once only
    EXPECT_FALSE(rt().removeFrameListener(b));                 // unknown: no-op
}

// What is made during a phase takes part from the next iteration: a hold counter registered by the
// press that starts it counts its first frame after the press, so its 101st count is 101 frames on.
TEST_F(TimeTest, FrameListenerAddedInAnyPhaseFirstRunsInTheNextIteration) {
    struct Case {
        const char* phase;
        // `add` is passed by value because the listeners and timers keep their own copy and mostly
        // call it after `during` has returned.
        std::function<void(TimeTest&, std::function<void()>)> during;  // runs `add` in that phase of frame 3
    };
    const Case cases[] = {
        {"input",
         [](TimeTest& t, std::function<void()> add) {
             auto r = t.display().newRect(nullptr, 100, 100, 20, 20);
             t.rt().addTouchListener(r, [add](const TouchEvent&) {
                 add();
                 return true;
             });
             // Input has no due time, so this case steps to frame 2 itself and queues the touch
             // for frame 3. The key case does the same.
             t.harness->stepFrames(2);
             t.harness->began(100, 100);
         }},
        {"key",
         [](TimeTest& t, std::function<void()> add) {
             t.rt().addKeyListener([add](const KeyEvent&) {
                 add();
                 return true;
             });
             t.harness->stepFrames(2);
             t.harness->key("a", KeyPhase::Down);
         }},
        {"frame listeners",
         [](TimeTest& t, std::function<void()> add) {
             t.rt().addFrameListener([add](const FrameEvent& e) {
                 if (e.frame == 3) add();
             });
         }},
        {"timers", [](TimeTest& t,
                      std::function<void()> add) { t.rt().after(100, [add](const TimerEvent&) { add(); }); }},
        {"tween completions",
         [](TimeTest& t, std::function<void()> add) {
             auto r = t.display().newRect(nullptr, 0, 0, 1, 1);
             // 100 ms ends on frame 3, so the completion calls `add` there, as the timer case
             // does.
             t.rt().to(r, {.x = 1.0}, 100, Easing::Linear, [add](const Handle<DisplayObject>&) { add(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        SetUp();
        std::int64_t addedAt = -1, firstRun = -1;
        c.during(*this, [&] {
            addedAt = rt().frame();
            rt().addFrameListener([&](const FrameEvent& e) {
                if (firstRun < 0) firstRun = e.frame;
            });
        });
        // Brings each case to frame 5: three more steps where `during` already ran two, five where
        // it ran none. That leaves room to see a first run on frame 4, or a wrong one on 3 or 5.
        harness->stepFrames(5 - static_cast<int>(rt().frame()));
        EXPECT_EQ(addedAt, 3);
        EXPECT_EQ(firstRun, 4);
    }
}

TEST_F(TimeTest, TimersRunByDueTimeThenCreationAndCancelStopsThem) {
    std::vector<int> ran;
    rt().after(200, [&](const TimerEvent&) { ran.push_back(2); });
    rt().after(100, [&](const TimerEvent&) { ran.push_back(1); });
    auto cancelled = rt().after(100, [&](const TimerEvent&) { ran.push_back(99); });
    rt().after(190, [&](const TimerEvent&) { ran.push_back(3); });  // due at frame 6 as well, made later
    EXPECT_TRUE(rt().cancelTimer(cancelled));
    // At frame 5 only the 100 ms timer (frame 3) has run; 200 ms and 190 ms (5.7 frames, rounded
    // up) both wait for frame 6.
    harness->stepFrames(5);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    harness->stepFrames(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(rt().cancelTimer(cancelled));  // fired or cancelled: no-op
    // A timer made inside a timer counts from its own iteration.
    rt().after(0, [&](const TimerEvent&) { rt().after(100, [&](const TimerEvent&) { ran.push_back(4); }); });
    // The outer timer has no delay and runs on frame 7, the very next one. The inner one is made
    // there and is due on 7 + 3 = 10, so two more steps must not run it and the third must.
    harness->stepFrames(1);
    const std::int64_t made = rt().frame();
    harness->stepFrames(2);
    EXPECT_EQ(ran.size(), 3u);
    harness->stepFrames(1);
    EXPECT_EQ(ran.back(), 4);
    EXPECT_EQ(rt().frame(), made + 3);
}

TEST_F(TimeTest, TweenValuesFollowTheEasing) {
    struct Case {
        Easing easing;
        int frames;  // of 36 (1200 ms)
        double expected;
    };
    const double pi = 3.14159265358979323846;
    // Linear gives 120 × 9 / 36 = 30 after a quarter of the time. InOutSine is (1 − cos(πt)) / 2,
    // so the same quarter gives about 17.57, and both meet at 60 halfway.
    const Case cases[] = {
        {Easing::Linear, 9, 30.0},     {Easing::Linear, 18, 60.0},
        {Easing::Linear, 36, 120.0},   {Easing::InOutSine, 9, 120.0 * (1 - std::cos(pi / 4)) / 2},
        {Easing::InOutSine, 18, 60.0}, {Easing::InOutSine, 36, 120.0},
    };
    for (const Case& c : cases) {
        SetUp();
        auto r = display().newRect(nullptr, 0, 0, 10, 10);
        rt().to(r, {.x = 120.0, .alpha = 0.0}, 1200, c.easing);
        harness->stepFrames(c.frames);
        EXPECT_NEAR(r->x(), c.expected, 1e-9) << static_cast<int>(c.easing) << " " << c.frames;
        // A direct set does not stop the tween: the next step overrides it.
        if (c.frames < 36) {
            // The tween works from its start value and the time passed, not from where the object
            // stands. After 9 linear frames the next step writes about 33.3; adding a step to −500
            // would leave x negative.
            r->setX(-500);
            harness->stepFrames(1);
            EXPECT_GT(r->x(), 0.0);
        } else {
            EXPECT_EQ(r->alpha(), 0.0);  // exactly the target
        }
    }
}

TEST_F(TimeTest, FinalsComeBeforeCompletionsWhichRunInCreationOrderAndMayChain) {
    auto a = display().newRect(nullptr, 0, 0, 10, 10);
    auto b = display().newRect(nullptr, 0, 0, 10, 10);
    std::vector<std::string> log;
    rt().to(a, {.x = 10.0}, 350, Easing::Linear, [&](const Handle<DisplayObject>&) {
        // Both tweens end on frame 11. Reading b at its final 30 from a's completion shows that
        // final values are written for all ending tweens before the first completion runs.
        log.push_back("a sees b at " + std::to_string(static_cast<int>(b->x())));
        // Chained from the current time: 100 ms more.
        rt().to(a, {.x = 20.0}, 100, Easing::Linear, [&](const Handle<DisplayObject>&) {
            log.push_back("chain at frame " + std::to_string(rt().frame()));
        });
    });
    rt().to(b, {.x = 30.0}, 350, Easing::Linear, [&](const Handle<DisplayObject>&) { log.push_back("b"); });
    harness->stepFrames(10);
    EXPECT_TRUE(log.empty());
    harness->stepFrames(1);  // 350 ms → frame 11
    EXPECT_EQ(log, (std::vector<std::string>{"a sees b at 30", "b"}));
    // The chained tween starts on frame 11, so its 100 ms end on frame 14.
    harness->stepFrames(3);
    EXPECT_EQ(log.back(), "chain at frame 14");
    EXPECT_EQ(a->x(), 20.0);
}

TEST_F(TimeTest, CancelAllStopsEveryUnprotectedTweenWithoutCompletions) {
    auto a = display().newRect(nullptr, 0, 0, 10, 10);
    auto b = display().newRect(nullptr, 0, 0, 10, 10);
    auto fade = display().newRect(nullptr, 0, 0, 10, 10);
    int completions = 0;
    auto count = [&](const Handle<DisplayObject>&) { ++completions; };
    rt().to(a, {.x = 300.0}, 300, Easing::Linear, count);
    rt().to(b, {.y = 300.0}, 600, Easing::Linear, count);
    rt().to(a, {.alpha = 0.5}, 3000, Easing::Linear, count);
    bool fadeDone = false;
    rt().toProtected(fade, {.alpha = 0.0}, 1000, Easing::Linear,
                     [&](const Handle<DisplayObject>&) { fadeDone = true; });
    harness->stepFrames(3);
    // Counts tweens, not objects: two on a and one on b. The protected fade is neither stopped nor
    // counted.
    EXPECT_EQ(rt().cancelAllTweens(), 3);
    const double stoppedAt = a->x();
    // Runs to frame 43, past the ends that a's and b's moves would have had (frames 9 and 18) and
    // past the fade's end on frame 30.
    harness->stepFrames(40);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(a->x(), stoppedAt);  // stopped where it stood
    EXPECT_TRUE(fadeDone);         // the protected one ran on
    EXPECT_EQ(fade->alpha(), 0.0);
    // A completion that cancels everything stops the completions still due in the same iteration.
    rt().to(a, {.x = 0.0}, 100, Easing::Linear,
            [&](const Handle<DisplayObject>&) { rt().cancelAllTweens(); });
    // Made after a's tween and due on the same frame, so its completion comes second and is
    // dropped by the cancel in the first.
    rt().to(b, {.x = 0.0}, 100, Easing::Linear, count);
    harness->stepFrames(3);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(b->x(), 0.0);  // its final value was written first
    // cancel(handle) reaches protected ones; cancelFor(obj) stops only that object's.
    auto p = rt().toProtected(fade, {.alpha = 1.0}, 1000);
    // Only the protected tween is running at this point, so there is nothing for this call to
    // stop.
    EXPECT_EQ(rt().cancelAllTweens(), 0);
    EXPECT_TRUE(rt().cancelTween(p));
    rt().to(a, {.x = 50.0}, 1000, Easing::Linear, count);
    auto keep = rt().to(b, {.x = 50.0}, 1000);
    EXPECT_EQ(rt().tweens().cancelFor(a), 1);
    EXPECT_TRUE(rt().tweens().running(keep));
}

TEST_F(TimeTest, TweenOfADestroyedObjectEndsSilently) {
    auto g = display().newGroup();
    // A child of g, so removing the group destroys the star and leaves its tweens without a
    // target.
    auto star = display().newRect(g, 0, 0, 10, 10);
    int completions = 0;
    rt().to(star, {.rotation = 360.0}, 20000, Easing::Linear,
            [&](const Handle<DisplayObject>&) { ++completions; });
    // Destroyed by another tween's completion in the very iteration the first one finishes.
    auto other = display().newRect(nullptr, 0, 0, 1, 1);
    rt().to(other, {.x = 1.0}, 100, Easing::Linear, [&](const Handle<DisplayObject>&) { g->removeSelf(); });
    // Must be made after the tween on `other`: both end on frame 3 and completions run in creation
    // order, so the star is already destroyed when this one's turn comes.
    rt().to(star, {.x = 1.0}, 100, Easing::Linear, [&](const Handle<DisplayObject>&) { ++completions; });
    // Goes past frame 600, where the 20000 ms rotation would have ended, so a late completion
    // would be counted.
    harness->stepFrames(700);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(rt().tweens().size(), 0u);
    EXPECT_EQ(rt().cancelAllTweens(), 0);
}

TEST_F(TimeTest, KeyListenersAllHearEveryKeyAndAnUnhandledBackAsksToExit) {
    std::vector<std::string> heard;
    // Captured by reference, so the test can change the second listener's answer between key
    // presses without registering it again.
    bool secondHandles = false;
    rt().addKeyListener([&](const KeyEvent& e) {
        heard.push_back("1:" + e.keyName + ":" + keyPhaseName(e.phase));
        return false;
    });
    auto second = rt().addKeyListener([&](const KeyEvent& e) {
        heard.push_back("2:" + e.keyName + ":" + keyPhaseName(e.phase));
        return secondHandles;
    });
    secondHandles = true;
    harness->pressKey(kKeyBack);
    harness->stepFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"1:back:down", "2:back:down", "1:back:up", "2:back:up"}));
    EXPECT_FALSE(rt().exitRequested());  // handled by one of them
    secondHandles = false;
    // No listener handles this key either, yet it must not ask for an exit: that belongs to the
    // back key.
    harness->key("volumeUp", KeyPhase::Down);
    harness->key(kKeyBack, KeyPhase::Up);  // an unhandled "up" does not exit
    harness->stepFrames(1);
    EXPECT_FALSE(rt().exitRequested());
    // With the second listener gone, only the first is left, and it answers false, so the next
    // back press goes unhandled.
    EXPECT_TRUE(rt().keys().removeKeyListener(second));
    harness->key(kKeyBack, KeyPhase::Down);
    harness->stepFrames(1);
    EXPECT_TRUE(rt().exitRequested());
    EXPECT_EQ(rt().exitStatus(), 0);
    // Escape on a keyboard and Android's back button share one name, so listeners need to check
    // for only one key.
    EXPECT_EQ(keyNameFor(SDLK_ESCAPE), kKeyBack);
    EXPECT_EQ(keyNameFor(SDLK_AC_BACK), kKeyBack);
    EXPECT_EQ(keyNameFor(SDLK_a), "a");
}

}  // namespace
