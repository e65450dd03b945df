// Owners: what is registered through one ends with it, at once and without running, and nothing else
// does.
#include "engine/core/owner.hpp"

#include <functional>
#include <memory>
#include <string>

#include "tests/engine_core/core_fixture.hpp"

namespace {

using namespace eng;
using coretest::CoreTest;

constexpr double kBoxX = 100, kBoxY = 100;

class OwnerTest : public CoreTest {
  public:
    void SetUp() override { fresh(); }
    // A new runtime with a box to touch.
    void fresh() {
        make();
        box = display().newRect(nullptr, kBoxX, kBoxY, 20, 20);
    }
    // Frames with a tap on the box and a key press in each, so that every kind of callback is due.
    void busyFrames(int n) {
        for (int i = 0; i < n; ++i) {
            harness->tap(kBoxX, kBoxY);
            harness->key("a", KeyPhase::Down);
            harness->stepFrames(1);
        }
    }
    Handle<Rect> box;
};

// One kind of registration: it counts its calls in `calls`, goes through `owner` when one is given,
// and gives back whether the engine still holds it.
struct Kind {
    const char* name;
    std::function<std::function<bool()>(OwnerTest&, Owner*, int& calls)> add;
};

const Kind kKinds[] = {
    {"timer",
     [](OwnerTest& t, Owner* o, int& calls) {
         TimerFn fn = [&calls](const TimerEvent&) { ++calls; };
         const TimerHandle h = o ? o->after(100, fn) : t.rt().after(100, fn);
         return std::function<bool()>([&t, h] { return t.rt().timers().pending(h); });
     }},
    {"tween",
     [](OwnerTest& t, Owner* o, int& calls) {
         auto obj = t.display().newRect(nullptr, 0, 0, 1, 1);
         TweenDoneFn fn = [&calls](const Handle<DisplayObject>&) { ++calls; };
         const TweenHandle h = o ? o->to(obj, {.x = 50.0}, 100, Easing::Linear, fn)
                                 : t.rt().to(obj, {.x = 50.0}, 100, Easing::Linear, fn);
         return std::function<bool()>([&t, h] { return t.rt().tweens().running(h); });
     }},
    {"protected tween",
     [](OwnerTest& t, Owner* o, int& calls) {
         auto obj = t.display().newRect(nullptr, 0, 0, 1, 1);
         TweenDoneFn fn = [&calls](const Handle<DisplayObject>&) { ++calls; };
         const TweenHandle h = o ? o->toProtected(obj, {.alpha = 0.0}, 100, Easing::Linear, fn)
                                 : t.rt().toProtected(obj, {.alpha = 0.0}, 100, Easing::Linear, fn);
         return std::function<bool()>([&t, h] { return t.rt().tweens().running(h); });
     }},
    {"frame listener",
     [](OwnerTest& t, Owner* o, int& calls) {
         FrameFn fn = [&calls](const FrameEvent&) { ++calls; };
         const FrameListenerHandle h = o ? o->addFrameListener(fn) : t.rt().addFrameListener(fn);
         return std::function<bool()>([&t, h] { return t.rt().frameListeners().contains(h); });
     }},
    {"key listener",
     [](OwnerTest& t, Owner* o, int& calls) {
         KeyFn fn = [&calls](const KeyEvent&) {
             ++calls;
             return false;
         };
         const KeyListenerHandle h = o ? o->addKeyListener(fn) : t.rt().addKeyListener(fn);
         return std::function<bool()>([&t, h] { return t.rt().keys().contains(h); });
     }},
    {"touch listener",
     [](OwnerTest& t, Owner* o, int& calls) {
         TouchFn fn = [&calls](const TouchEvent&) {
             ++calls;
             return false;  // the unowned one beneath gets the touch as well
         };
         const TouchListenerHandle h =
             o ? o->addTouchListener(t.box, fn) : t.rt().addTouchListener(t.box, fn);
         return std::function<bool()>([&t, h] { return t.box->touchSlots().contains(h.id); });
     }},
};

TEST_F(OwnerTest, WhatAGoneOwnerRegisteredIsCancelledAtOnceAndTheRestRunsOn) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        fresh();
        int owned = 0, plain = 0;
        auto owner = std::make_unique<Owner>(rt());
        const auto ownedLive = k.add(*this, owner.get(), owned);
        const auto plainLive = k.add(*this, nullptr, plain);
        ASSERT_TRUE(ownedLive());
        EXPECT_EQ(owner->size(), 1u);
        owner.reset();
        EXPECT_FALSE(ownedLive()) << "cancelled when the owner goes, not at the next frame";
        EXPECT_TRUE(plainLive());
        busyFrames(4);
        EXPECT_EQ(owned, 0);
        EXPECT_GT(plain, 0);
    }
}

TEST_F(OwnerTest, ReleaseCancelsWhatIsLiveLeavesWhatEndedAloneAndTakesNewRegistrations) {
    Owner owner(rt());
    int early = 0, late = 0, after = 0;
    owner.after(100, [&](const TimerEvent&) { ++early; });
    owner.after(1000, [&](const TimerEvent&) { ++late; });
    auto moving = display().newRect(nullptr, 0, 0, 1, 1);
    const TweenHandle cancelled = owner.to(moving, {.x = 50.0}, 1000);
    harness->stepFrames(3);
    EXPECT_EQ(early, 1);
    rt().cancelTween(cancelled);
    EXPECT_EQ(owner.size(), 1u) << "the fired timer and the cancelled tween no longer count";

    // A tween of someone else made after them must not be reached by the owner's release.
    const TweenHandle other = rt().to(moving, {.y = 50.0}, 1000);
    owner.release();
    EXPECT_EQ(owner.size(), 0u);
    EXPECT_TRUE(rt().tweens().running(other));
    harness->stepFrames(30);
    EXPECT_EQ(late, 0);

    owner.after(100, [&](const TimerEvent&) { ++after; });
    harness->stepFrames(3);
    EXPECT_EQ(after, 1) << "a released owner takes new registrations";
}

// The owner goes from inside one of its own callbacks while others of it are due in the same phase:
// those never run, and the running callable stays whole until it returns (the sanitizers check).
TEST_F(OwnerTest, AnOwnerDestroyedByItsOwnCallbackStopsTheRestOfThatPhase) {
    struct Case {
        const char* phase;
        std::function<void(Owner&, std::function<void()> destroy, int& later)> arm;
    };
    const Case cases[] = {
        {"timers",
         [](Owner& o, std::function<void()> destroy, int& later) {
             o.after(100, [destroy](const TimerEvent&) { destroy(); });
             o.after(100, [&later](const TimerEvent&) { ++later; });
         }},
        {"tween completions",
         [this](Owner& o, std::function<void()> destroy, int& later) {
             auto a = display().newRect(nullptr, 0, 0, 1, 1);
             auto b = display().newRect(nullptr, 0, 0, 1, 1);
             o.to(a, {.x = 10.0}, 100, Easing::Linear, [destroy](const auto&) { destroy(); });
             o.to(b, {.x = 20.0}, 100, Easing::Linear, [&later](const auto&) { ++later; });
         }},
        {"frame listeners",
         [](Owner& o, std::function<void()> destroy, int& later) {
             o.addFrameListener([destroy](const FrameEvent&) { destroy(); });
             o.addFrameListener([&later](const FrameEvent&) { ++later; });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        fresh();
        auto owner = std::make_unique<Owner>(rt());
        int later = 0;
        c.arm(
            *owner, [&owner] { owner.reset(); }, later);
        harness->stepFrames(4);
        EXPECT_EQ(owner, nullptr);
        EXPECT_EQ(later, 0);
    }
}

TEST_F(OwnerTest, ReleasedTweensAreNotCountedByCancelAll) {
    auto owner = std::make_unique<Owner>(rt());
    auto obj = display().newRect(nullptr, 0, 0, 1, 1);
    owner->to(obj, {.x = 10.0}, 1000);
    owner->to(obj, {.y = 10.0}, 1000);
    rt().to(obj, {.alpha = 0.5}, 1000);
    harness->stepFrames(2);
    owner.reset();
    const double x = obj->x();
    harness->stepFrames(2);
    EXPECT_EQ(obj->x(), x) << "stopped where it stood";
    EXPECT_EQ(rt().cancelAllTweens(), 1);
}

}  // namespace
