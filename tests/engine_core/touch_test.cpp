// Touch dispatch: hit rules, claiming, focus, listeners changing during a dispatch, taps and overlays;
// the quit path of a lost display.
#include <functional>
#include <memory>

#include "tests/engine_core/core_fixture.hpp"

namespace {

using namespace eng;
using coretest::CoreTest;

struct Seen {
    std::string who;
    TouchPhase phase;
    double x, y;
    int id;
};

class TouchTest : public CoreTest {
  public:
    void SetUp() override { make(480, 320); }

    // A listening rectangle that records what it gets and answers `claim`.
    Handle<Rect> listener(const std::string& who, double x, double y, double w, double h, bool claim = true,
                          Handle<Group> parent = nullptr) {
        auto r = display().newRect(parent, x, y, w, h);
        r->setName(who);
        rt().addTouchListener(r, [this, who, claim](const TouchEvent& e) {
            seen.push_back({who, e.phase, e.x, e.y, e.id});
            return claim;
        });
        return r;
    }
    std::vector<std::string> who() const {
        std::vector<std::string> out;
        for (const auto& s : seen) out.push_back(s.who + ":" + phaseName(s.phase));
        return out;
    }

    std::vector<Seen> seen;
};

using Names = std::vector<std::string>;

TEST_F(TouchTest, HitRules) {
    struct Case {
        const char* what;
        std::function<void(TouchTest&)> setUp;
        Names expected;
    };
    const Case cases[] = {
        {"alpha 0 never", [](TouchTest& t) { t.listener("a", 100, 100, 20, 20)->setAlpha(0); }, {}},
        {"alpha 0.01 does",
         [](TouchTest& t) { t.listener("a", 100, 100, 20, 20)->setAlpha(0.01); },
         {"a:began"}},
        {"hidden parent never",
         [](TouchTest& t) {
             auto g = t.display().newGroup();
             g->setVisible(false);
             t.listener("a", 100, 100, 20, 20, true, g);
         },
         {}},
        {"parent at alpha 0 never",
         [](TouchTest& t) {
             auto g = t.display().newGroup();
             g->setAlpha(0);
             t.listener("a", 100, 100, 20, 20, true, g);
         },
         {}},
        {"topmost first, claimed stops",
         [](TouchTest& t) {
             t.listener("low", 100, 100, 20, 20);
             t.listener("high", 100, 100, 20, 20);
         },
         {"high:began"}},
        {"unclaimed goes on beneath",
         [](TouchTest& t) {
             t.listener("low", 100, 100, 20, 20);
             t.listener("high", 100, 100, 20, 20, false);
         },
         {"high:began", "low:began"}},
        {"raised object comes first",
         [](TouchTest& t) {
             auto low = t.listener("low", 100, 100, 20, 20);
             t.listener("high", 100, 100, 20, 20);
             t.rt().stage().insert(low);
         },
         {"low:began"}},
        {"group listener after its children, over its descendants' area",
         [](TouchTest& t) {
             auto g = t.display().newGroup();
             t.rt().addTouchListener(g, [&t](const TouchEvent&) {
                 t.seen.push_back({"group", TouchPhase::Began, 0, 0, 0});
                 return true;
             });
             t.listener("child", 100, 100, 20, 20, false, g);
         },
         {"child:began", "group:began"}},
        {"rotated bar",
         [](TouchTest& t) {
             t.listener("bar", 100, 80, 4, 60)->setRotation(90);  // now 60 wide, 4 high at y 80
             t.listener("miss", 100, 140, 4, 60)->setRotation(90);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(480, 320);
        seen.clear();
        c.setUp(*this);
        harness->began(105, 105);
        harness->stepFrames(1);
        EXPECT_EQ(who(), c.expected);
    }
    // The rotated bar: hit along its turned length, not where it stood upright.
    make(480, 320);
    seen.clear();
    listener("bar", 100, 80, 4, 60)->setRotation(90);
    harness->began(125, 81);
    harness->began(100, 105);
    harness->stepFrames(1);
    EXPECT_EQ(who(), (Names{"bar:began"}));
}

TEST_F(TouchTest, EveryPhaseIsHitTestedOnItsOwnWithoutFocus) {
    listener("a", 100, 100, 20, 20);
    listener("b", 200, 100, 20, 20);
    harness->began(10, 10);    // on nothing
    harness->moved(100, 100);  // slides onto a: "moved" without "began"
    harness->moved(200, 100);
    harness->ended(200, 100);  // ends on b
    harness->stepFrames(1);
    EXPECT_EQ(who(), (Names{"a:moved", "b:moved", "b:ended"}));
    // One touch: all of it shares one id, and the next touch gets a new one.
    EXPECT_EQ(seen.front().id, seen.back().id);
    harness->began(100, 100);
    harness->stepFrames(1);
    EXPECT_GT(seen.back().id, seen.front().id);
}

TEST_F(TouchTest, MarginTouchesCarryCoordinatesBeyondTheContentArea) {
    make(1136, 640);  // 16:9 at 2 px/unit: origin x −44
    ASSERT_DOUBLE_EQ(display().screenOriginX(), -44.0);
    listener("edge", -40, 160, 6, 20);
    harness->touchPixels(TouchPhase::Began, 8, 320);  // pixel 8 is content −40
    harness->stepFrames(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(seen[0].x, -40.0);
    EXPECT_DOUBLE_EQ(seen[0].y, 160.0);
}

TEST_F(TouchTest, FocusHoldsTheTouchWhereverTheFingerGoes) {
    auto a = display().newRect(nullptr, 100, 100, 20, 20);
    auto b = listener("b", 300, 100, 20, 20);
    rt().addTouchListener(a, [this, a](const TouchEvent& e) {
        seen.push_back({"a", e.phase, e.x, e.y, e.id});
        if (e.phase == TouchPhase::Began) rt().touch().setFocus(a, e.id);
        return true;
    });
    a->setAlpha(0.5);
    harness->began(100, 100);
    harness->moved(300, 100);  // over b, still a's
    harness->stepFrames(1);
    a->setAlpha(0);  // whatever its alpha
    harness->moved(50, 50);
    harness->ended(300, 100);
    harness->stepFrames(1);
    EXPECT_EQ(who(), (Names{"a:began", "a:moved", "a:moved", "a:ended"}));
    // Bound to that touch's id: the next touch is dispatched normally.
    seen.clear();
    harness->began(300, 100);
    harness->stepFrames(1);
    EXPECT_EQ(who(), (Names{"b:began"}));
    // A focus for every touch also takes later touches, until cleared.
    seen.clear();
    a->setAlpha(1);
    rt().touch().setFocus(a);
    harness->tap(300, 100);
    harness->stepFrames(1);
    EXPECT_EQ(who(), (Names{"a:began", "a:ended"}));
    rt().touch().clearFocus();
    seen.clear();
    harness->began(300, 100);
    harness->stepFrames(1);
    EXPECT_EQ(who(), (Names{"b:began"}));
}

TEST_F(TouchTest, FocusOnAnObjectThatLostItsListenerSwallowsTheRestOfItsTouch) {
    auto beneath = listener("beneath", 100, 100, 40, 40);
    auto top = display().newRect(nullptr, 100, 100, 20, 20);
    TouchListenerHandle h;
    h = rt().addTouchListener(top, [&](const TouchEvent& e) {
        seen.push_back({"top", e.phase, e.x, e.y, e.id});
        rt().touch().setFocus(top);
        rt().touch().removeListener(h);  // removes itself while running
        return true;
    });
    harness->began(100, 100);
    harness->moved(105, 105);
    harness->ended(105, 105);
    harness->began(100, 100);  // the next touch is normal again
    harness->stepFrames(1);
    EXPECT_EQ(who(), (Names{"top:began", "beneath:began"}));
    EXPECT_FALSE(rt().touch().focus().alive());
}

TEST_F(TouchTest, FocusOnADestroyedObjectEndsAtOnce) {
    listener("beneath", 100, 100, 40, 40);
    auto top = listener("top", 100, 100, 20, 20);
    rt().touch().setFocus(top);
    harness->began(100, 100);
    harness->stepFrames(1);
    top->removeSelf();
    harness->moved(101, 101);
    harness->ended(101, 101);
    harness->stepFrames(1);
    EXPECT_EQ(who(), (Names{"top:began", "beneath:moved", "beneath:ended"}));
}

TEST_F(TouchTest, ListenersRemovedOrAddedDuringADispatch) {
    // Three unclaiming listeners stacked; the top one removes the middle one's listener and destroys
    // the bottom object, and adds a listener to itself: none of that runs for this event.
    auto bottom = listener("bottom", 100, 100, 20, 20, false);
    auto middle = display().newRect(nullptr, 100, 100, 20, 20);
    auto middleHandle = rt().addTouchListener(middle, [this](const TouchEvent&) {
        seen.push_back({"middle", TouchPhase::Began, 0, 0, 0});
        return false;
    });
    auto top = display().newRect(nullptr, 100, 100, 20, 20);
    rt().addTouchListener(top, [&](const TouchEvent& e) {
        seen.push_back({"top", e.phase, 0, 0, 0});
        if (e.phase == TouchPhase::Began) {
            rt().touch().removeListener(middleHandle);
            bottom->removeSelf();
            rt().addTouchListener(top, [this](const TouchEvent& ev) {
                seen.push_back({"added", ev.phase, 0, 0, 0});
                return false;
            });
        }
        return false;
    });
    harness->began(100, 100);
    harness->stepFrames(1);
    EXPECT_EQ(who(), (Names{"top:began"}));
    harness->ended(100, 100);
    harness->stepFrames(1);
    EXPECT_EQ(who(), (Names{"top:began", "top:ended", "added:ended"}));
    // Adding with the same key twice is a no-op; removing an unknown handle too.
    auto k1 = rt().addTouchListener(
        middle, [](const TouchEvent&) { return false; }, "k");
    auto k2 = rt().addTouchListener(
        middle, [](const TouchEvent&) { return false; }, "k");
    EXPECT_EQ(k1.id, k2.id);
    EXPECT_EQ(middle->touchSlots().size(), 1u);
    EXPECT_FALSE(rt().touch().removeListener(middleHandle));
}

TEST_F(TouchTest, TapsEndOnTheObjectTheyBeganOn) {
    auto r = display().newRect(nullptr, 100, 100, 40, 40);
    int taps = 0;
    rt().touch().addTapListener(r, [&](const TapEvent&) {
        ++taps;
        return true;
    });
    harness->tap(100, 100);
    harness->stepFrames(1);
    EXPECT_EQ(taps, 1);
    harness->began(100, 100);
    harness->ended(112, 100);  // 12 units away: no tap
    harness->began(10, 10);
    harness->ended(100, 100);  // began elsewhere
    harness->stepFrames(1);
    EXPECT_EQ(taps, 1);
}

// An object's touch and tap listeners are counted in lists of their own, so their handles may carry
// the same number: removing one must not take the other.
TEST_F(TouchTest, TouchAndTapHandlesOfOneObjectRemoveOnlyTheirOwn) {
    auto r = display().newRect(nullptr, 100, 100, 40, 40);
    int touches = 0, taps = 0;
    auto touchHandle = rt().addTouchListener(r, [&](const TouchEvent&) {
        ++touches;
        return false;
    });
    auto tapHandle = rt().touch().addTapListener(r, [&](const TapEvent&) {
        ++taps;
        return true;
    });
    EXPECT_TRUE(rt().touch().removeListener(tapHandle));
    EXPECT_FALSE(rt().touch().removeListener(tapHandle));
    harness->tap(100, 100);
    harness->stepFrames(1);
    EXPECT_EQ(touches, 2);  // began and ended
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(rt().touch().removeListener(touchHandle));
    EXPECT_FALSE(r->hasTouchListeners());
}

class RecordingOverlay : public Overlay {
  public:
    bool active() const override { return shown; }
    void touch(const TouchEvent& e) override { phases.push_back(e.phase); }
    bool key(const KeyEvent& e) override {
        keys.push_back(e.keyName + ":" + keyPhaseName(e.phase));
        if (e.keyName == kKeyBack && e.phase == KeyPhase::Down) shown = false;  // dismissed
        return true;
    }
    bool shown = false;
    std::vector<TouchPhase> phases;
    std::vector<std::string> keys;
};

TEST_F(TouchTest, AnOverlayTakesEveryTouchAndCancelsTheOneUnderWay) {
    listener("a", 100, 100, 20, 20);
    auto overlay = std::make_shared<RecordingOverlay>();
    rt().setOverlay(overlay);
    harness->began(100, 100);
    harness->stepFrames(1);
    overlay->shown = true;  // appears during the touch
    harness->moved(101, 100);
    harness->ended(101, 100);
    harness->stepFrames(1);
    EXPECT_EQ(who(), (Names{"a:began", "a:cancelled"}));
    EXPECT_EQ(overlay->phases, (std::vector<TouchPhase>{TouchPhase::Moved, TouchPhase::Ended}));
    // A back press dismisses it; neither its down nor its up reaches the key listeners, and no exit.
    std::vector<std::string> keys;
    rt().addKeyListener([&](const KeyEvent& e) {
        keys.push_back(e.keyName);
        return true;
    });
    harness->pressKey(kKeyBack);
    harness->stepFrames(1);
    EXPECT_EQ(overlay->keys, (std::vector<std::string>{"back:down", "back:up"}));
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(rt().exitRequested());
    // Gone: touches reach the scene again.
    harness->began(100, 100);
    harness->stepFrames(1);
    EXPECT_EQ(who().back(), "a:began");
}

TEST_F(TouchTest, FocusLossAndBackgroundCancelTheTouch) {
    listener("a", 100, 100, 20, 20);
    std::vector<LifecycleEvent> notices;
    rt().addLifecycleListener([&](LifecycleEvent e) { notices.push_back(e); });
    harness->began(100, 100);
    harness->lifecycle(RawInput::Kind::FocusLost);
    harness->began(100, 100);
    harness->lifecycle(RawInput::Kind::Background);
    harness->lifecycle(RawInput::Kind::QuitRequested);
    harness->stepFrames(1);
    EXPECT_EQ(who(), (Names{"a:began", "a:cancelled", "a:began", "a:cancelled"}));
    EXPECT_EQ(notices, (std::vector<LifecycleEvent>{LifecycleEvent::Suspend, LifecycleEvent::QuitRequested}));
    EXPECT_TRUE(rt().exitRequested());
}

// A headless backend whose display can be taken away on cue, as a broken X connection takes it.
class LosableDisplay : public HeadlessBackend {
  public:
    explicit LosableDisplay(std::shared_ptr<DisplayLostFn> lost)
        : HeadlessBackend(480, 320), lost_(std::move(lost)) {}
    void setDisplayLostHandler(DisplayLostFn fn) override { *lost_ = std::move(fn); }

  private:
    std::shared_ptr<DisplayLostFn> lost_;
};

// The loop cannot go on without a display: the touch in progress ends, the quit and exit notices come at
// once, in order and once each, and the status is the lost display's unless an exit was asked before.
// A runtime that is gone is not reached.
TEST(DisplayLost, TakesTheQuitPathAtOnce) {
    struct Case {
        bool exitAskedBefore;
        int status;
    };
    for (const Case c : {Case{false, kDisplayLostStatus}, Case{true, 0}}) {
        SCOPED_TRACE(c.exitAskedBefore ? "exit asked before" : "running");
        auto lost = std::make_shared<Backend::DisplayLostFn>();
        {
            Runtime rt(std::make_unique<LosableDisplay>(lost), RuntimeSettings{});
            ASSERT_TRUE(*lost) << "the runtime hears of a lost display";
            std::vector<std::string> heard;
            rt.addLifecycleListener([&](LifecycleEvent e) { heard.push_back(lifecycleName(e)); });
            auto r = rt.display().newRect(nullptr, 100, 100, 40, 40);
            rt.addTouchListener(r, [&](const TouchEvent& e) {
                heard.push_back(std::string("touch ") + phaseName(e.phase));
                return true;
            });
            rt.queueTouch(TouchPhase::Began, 100, 100);
            rt.step();
            if (c.exitAskedBefore) rt.requestExit(0);
            EXPECT_EQ((*lost)(), c.status);
            EXPECT_EQ(heard, (std::vector<std::string>{"touch began", "touch cancelled", "quitRequested",
                                                       "exiting"}));
            EXPECT_TRUE(rt.exitRequested());
            rt.notifyLifecycle(LifecycleEvent::Exiting);  // the loop's own end adds nothing
            EXPECT_EQ(heard.size(), 4u);
        }
        EXPECT_FALSE(*lost);
    }
}

}  // namespace
