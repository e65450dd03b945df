// The scene kit: scenes' lifetime scopes, listener identity, scene names, the shell's shutdown and the
// game fixture itself, with stub scenes.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "shell/game_scene.hpp"
#include "shell/hit_box.hpp"
#include "shell/scene_names.hpp"
#include "tests/support/game_fixture.hpp"

namespace {

using shell::test::Game;
using shell::test::GameOptions;

// A scene with a red square in the middle that counts taps, and that registers a frame listener, a
// timer and a tween through its scope. With `forget` it leaves all three behind when it is left.
struct Counts {
    int frames = 0;
    int timers = 0;
    int tweensDone = 0;
    int taps = 0;
    std::vector<std::string> frameTags;
};

// Every stub gets a number; its destructor notes it here, in a list that outlives every test's counts.
std::vector<int>& destroyedStubs() {
    static std::vector<int> numbers;
    return numbers;
}
bool stubGone(int number) {
    const std::vector<int>& d = destroyedStubs();
    return std::find(d.begin(), d.end(), number) != d.end();
}
int nextStubNumber() {
    static int last = 0;
    return ++last;
}

class Stub : public shell::GameScene {
  public:
    Stub(shell::App& app, std::string name, Counts& counts, bool forget, std::string tag = {})
        : GameScene(app, std::move(name)),
          counts_(counts),
          forget_(forget),
          tag_(std::move(tag)),
          number_(nextStubNumber()) {}
    ~Stub() override { destroyedStubs().push_back(number_); }

    shell::SceneScreen create(const shell::SceneParams*) override {
        eng::Display& d = app_.display();
        group_ = d.newGroup();
        auto square = d.newRect(group_, 240, 160, 60, 60);
        square->setName("square");
        square->setFillColor(1, 0, 0);
        app_.runtime().addTouchListener(square, [this](const eng::TouchEvent& e) {
            if (e.phase == eng::TouchPhase::Ended) ++counts_.taps;
            return true;
        });
        // Every callback below belongs to the scene and must never run once it is gone. They keep to
        // what outlives the scene themselves, so that a stray call is caught here without a sanitizer.
        Counts& counts = counts_;
        const int me = number_;
        scope().addFrameListener("onFrame", [&counts, me, tag = tag_](const eng::FrameEvent&) {
            EXPECT_FALSE(stubGone(me)) << "a frame listener ran on a destroyed scene";
            ++counts.frames;
            counts.frameTags.push_back(tag);
        });
        timer_ = scope().after(
            60000,
            [&counts, me](const eng::TimerEvent&) {
                EXPECT_FALSE(stubGone(me)) << "a timer ran on a destroyed scene";
                ++counts.timers;
            },
            "late");
        // A tween on an object that outlives the scene (the stage's own rectangle).
        outside_ = d.newRect(nullptr, -100, -100, 1, 1);
        outside_->setOwnerTag(shell::kMainScene);
        tween_ = scope().to(
            outside_, {.x = 500.0}, 60000, eng::Easing::Linear,
            [&counts, me](const auto&) {
                EXPECT_FALSE(stubGone(me)) << "a tween completion ran on a destroyed scene";
                ++counts.tweensDone;
            },
            "drift");
        return {group_, {}, {}};
    }

    // What a scene does before it leaves: its own removals, in its own order (the timer and the tween
    // through the runtime's own calls, which the scope sees as well).
    void leave() {
        if (forget_) return;
        scope().removeFrameListener("onFrame");
        app_.runtime().cancelTimer(timer_);
        app_.runtime().cancelTween(tween_);
    }

    eng::Handle<eng::Rect> outside_;
    eng::TimerHandle timer_;
    eng::TweenHandle tween_;

  private:
    Counts& counts_;
    bool forget_;
    std::string tag_;
    int number_;
    eng::Handle<eng::Group> group_;
};

// A plain scene: a group with nothing in it.
class Plain : public shell::GameScene {
  public:
    using GameScene::GameScene;
    shell::SceneScreen create(const shell::SceneParams*) override {
        return {app_.display().newGroup(), {}, {}};
    }
};

GameOptions stubOnly() {
    GameOptions o;
    o.registerGameScenes = false;
    return o;
}

void addPlain(Game& game, const std::string& name) {
    game.add(name, [&game, name] { return std::make_unique<Plain>(game.app(), name); });
}

TEST(SceneKit, AStubSceneIsEnteredTappedAndTimedThroughTheFixture) {
    Game game(stubOnly());
    Counts counts;
    game.add("stub", [&] { return std::make_unique<Stub>(game.app(), "stub", counts, true); });
    addPlain(game, "title");
    ASSERT_TRUE(game.enter("stub"));
    const int framesBefore = counts.frames;
    ASSERT_TRUE(game.tapObject("square"));
    EXPECT_EQ(counts.taps, 1);
    game.runMs(1000);
    EXPECT_EQ(counts.frames - framesBefore, 1 + 30);  // the tap's frame, then 1000 ms
    game.allowLeftovers();
}

// A scene that forgets its frame listener, its timer and its tween: once its module is unloaded none of
// them runs again, each is reported with the scene's name, and a scene test that does this fails.
TEST(SceneKit, WhatAForgetfulSceneLeavesIsRemovedAtItsUnloadAndReported) {
    Game game(stubOnly());
    Counts counts;
    game.add("forgetful", [&] { return std::make_unique<Stub>(game.app(), "forgetful", counts, true); });
    addPlain(game, "title");
    ASSERT_TRUE(game.enter("forgetful"));
    auto* scene = static_cast<Stub*>(game.app().registry().instance("forgetful"));
    ASSERT_NE(scene, nullptr);
    eng::Handle<eng::Rect> outside = scene->outside_;
    const eng::TimerHandle timer = scene->timer_;
    const std::size_t framesBefore = game.rt().frameListeners().size();
    ASSERT_TRUE(game.rt().timers().pending(timer));

    ASSERT_TRUE(game.enter("title"));
    EXPECT_FALSE(game.app().registry().isLoaded("forgetful"));
    EXPECT_EQ(game.rt().frameListeners().size(), framesBefore - 1);
    EXPECT_FALSE(game.rt().timers().pending(timer));
    const int frames = counts.frames;
    const double x = outside->x();
    game.runMs(61000);
    EXPECT_EQ(counts.frames, frames);
    EXPECT_EQ(counts.timers, 0);
    EXPECT_EQ(counts.tweensDone, 0);
    EXPECT_EQ(outside->x(), x) << "the tween was stopped where it stood";

    ASSERT_EQ(game.leftovers().size(), 3u);
    std::vector<std::string> said;
    for (const auto& l : game.leftovers()) {
        EXPECT_EQ(l.scene, "forgetful");
        said.push_back(shell::describe(l));
    }
    EXPECT_EQ(said, (std::vector<std::string>{"scene 'forgetful' left a frame listener 'onFrame' registered",
                                              "scene 'forgetful' left a timer 'late' registered",
                                              "scene 'forgetful' left a tween 'drift' registered"}));
    game.allowLeftovers();
}

// A scene that forgets one frame listener.
class ForgetsItsPoll : public shell::GameScene {
  public:
    explicit ForgetsItsPoll(shell::App& app) : GameScene(app, "forgetful") {}
    shell::SceneScreen create(const shell::SceneParams*) override {
        scope().addFrameListener("listenforback", [](const eng::FrameEvent&) {});
        return {app_.display().newGroup(), {}, {}};
    }
};

TEST(SceneKit, ASceneTestFailsOnLeftovers) {
    EXPECT_NONFATAL_FAILURE(
        {
            Game game(stubOnly());
            game.add("forgetful", [&game] { return std::make_unique<ForgetsItsPoll>(game.app()); });
            addPlain(game, "title");
            game.enter("forgetful");
            game.enter("title");
        },
        "scene 'forgetful' left a frame listener 'listenforback' registered");
}

// A scene with a touch listener, registered through its scope, on an object that outlives it: a door
// on the stage, outside the scene's group, so that the scene's end does not destroy it. The listener
// keeps to what outlives the scene, so that a stray call is caught without a sanitizer.
class TouchesTheStage : public shell::GameScene {
  public:
    TouchesTheStage(shell::App& app, Counts& counts)
        : GameScene(app, "toucher"), counts_(counts), number_(nextStubNumber()) {}
    ~TouchesTheStage() override { destroyedStubs().push_back(number_); }

    shell::SceneScreen create(const shell::SceneParams*) override {
        eng::Display& d = app_.display();
        auto door = d.newRect(nullptr, 400, 60, 40, 40);
        door->setName("door");
        door->setOwnerTag(shell::kMainScene);
        Counts& counts = counts_;
        const int me = number_;
        scope().addTouchListener(door, "onDoorTouch", [&counts, me](const eng::TouchEvent& e) {
            EXPECT_FALSE(stubGone(me)) << "a touch listener ran on a destroyed scene";
            if (e.phase == eng::TouchPhase::Began) ++counts.taps;
            return true;
        });
        // The same key again is the same listener, for the runtime and for the scope.
        scope().addTouchListener(door, "onDoorTouch", [](const eng::TouchEvent&) { return true; });
        return {d.newGroup(), {}, {}};
    }

  private:
    Counts& counts_;
    int number_;
};

TEST(SceneKit, ATouchListenerOnAnObjectThatOutlivesTheSceneEndsWithItsScope) {
    Game game(stubOnly());
    Counts counts;
    game.add("toucher", [&] { return std::make_unique<TouchesTheStage>(game.app(), counts); });
    addPlain(game, "title");
    ASSERT_TRUE(game.enter("toucher"));
    ASSERT_TRUE(game.tapObject("door"));
    EXPECT_EQ(counts.taps, 1);

    ASSERT_TRUE(game.enter("title"));
    const eng::Handle<eng::DisplayObject> door = game.find("door");
    ASSERT_TRUE(door) << "the door outlives the scene";
    EXPECT_FALSE(door->hasTouchListeners());
    ASSERT_TRUE(game.tapObject("door"));
    EXPECT_EQ(counts.taps, 1) << "a touch on the door reaches nothing of the scene that is gone";
    ASSERT_EQ(game.leftovers().size(), 1u);
    EXPECT_EQ(shell::describe(game.leftovers()[0]),
              "scene 'toucher' left a touch listener 'onDoorTouch' registered");
    game.allowLeftovers();
}

TEST(SceneKit, ASceneThatRemovesItsOwnListenersLeavesNothingToReport) {
    Game game(stubOnly());
    Counts counts;
    game.add("tidy", [&] { return std::make_unique<Stub>(game.app(), "tidy", counts, false); });
    addPlain(game, "title");
    ASSERT_TRUE(game.enter("tidy"));
    auto* scene = static_cast<Stub*>(game.app().registry().instance("tidy"));
    EXPECT_EQ(scene->scope().pending().size(), 3u);
    scene->leave();
    EXPECT_FALSE(scene->scope().hasFrameListener("onFrame"));
    EXPECT_TRUE(scene->scope().pending().empty());
    ASSERT_TRUE(game.enter("title"));
    EXPECT_TRUE(game.leftovers().empty());
}

// Identity is the scope and the name: the next visit's "onFrame" is its own listener, whatever an
// earlier visit left, and within one scope a second add of a name is a no-op.
TEST(SceneKit, ANewVisitsListenerRunsUnderTheOldNameAndTheOldOneDoesNot) {
    Game game(stubOnly());
    Counts counts;
    int visit = 0;
    game.add("visited", [&] {
        ++visit;
        return std::make_unique<Stub>(game.app(), "visited", counts, true, "visit" + std::to_string(visit));
    });
    addPlain(game, "title");
    ASSERT_TRUE(game.enter("visited"));
    ASSERT_TRUE(game.enter("title"));
    ASSERT_TRUE(game.enter("visited"));
    counts.frameTags.clear();
    game.runFrames(3);
    EXPECT_EQ(counts.frameTags, (std::vector<std::string>{"visit2", "visit2", "visit2"}));

    auto* scene = static_cast<Stub*>(game.app().registry().instance("visited"));
    const std::size_t n = game.rt().frameListeners().size();
    const auto again = scene->scope().addFrameListener("onFrame", [](const eng::FrameEvent&) {});
    EXPECT_EQ(game.rt().frameListeners().size(), n) << "a second add in one scope is a no-op";
    EXPECT_TRUE(game.rt().frameListeners().contains(again));
    game.allowLeftovers();
}

// During a crossfade both scenes are loaded: the same listener name in each is two listeners.
TEST(SceneKit, TwoLoadedScenesKeepTheirOwnListenersOfOneName) {
    Game game(stubOnly());
    Counts a, b;
    game.add("sceneA", [&] { return std::make_unique<Stub>(game.app(), "sceneA", a, true, "A"); });
    game.add("sceneB", [&] { return std::make_unique<Stub>(game.app(), "sceneB", b, true, "B"); });
    ASSERT_TRUE(game.enter("sceneA"));
    game.scenewright().changeScene("sceneB", shell::kEffectCrossfade);
    a.frameTags.clear();
    b.frameTags.clear();
    game.runFrames(2);
    EXPECT_EQ(a.frameTags.size(), 2u);
    EXPECT_EQ(b.frameTags.size(), 2u);
    game.allowLeftovers();
}

TEST(SceneKit, TheScopeSeesSoundsReleasedElsewhereAndReleasesTheRest) {
    Game game(stubOnly());
    addPlain(game, "title");
    addPlain(game, "noisy");
    ASSERT_TRUE(game.enter("noisy"));
    auto* scene = static_cast<shell::GameScene*>(game.app().registry().instance("noisy"));
    eng::SoundHandle kept = scene->scope().loadSound("chime.wav");
    eng::SoundHandle released = scene->scope().loadSound("button.wav");
    ASSERT_TRUE(kept && released);
    game.app().audio().release(released);
    ASSERT_TRUE(game.enter("title"));
    EXPECT_FALSE(kept.alive());
    ASSERT_EQ(game.leftovers().size(), 1u);
    EXPECT_EQ(shell::describe(game.leftovers()[0]), "scene 'noisy' left a sound 'chime.wav' registered");
    game.allowLeftovers();
}

// Scenes loaded when the app goes are destroyed first, while the scene manager and the particle
// library they may reach still exist; then the app's pointers to those are cleared.
TEST(SceneKit, ShutdownDestroysLoadedScenesBeforeTheManagerAndTheParticles) {
    struct Seen {
        bool managerThere = false, particlesThere = false, destroyed = false;
    } seen;
    class Watcher : public shell::GameScene {
      public:
        Watcher(shell::App& app, Seen& s) : GameScene(app, "watcher"), s_(s) {}
        ~Watcher() override {
            s_.destroyed = true;
            s_.managerThere = app_.scenewright() != nullptr;
            s_.particlesThere = app_.Particles() != nullptr;
            // Still usable: a scene's own clean-up may call them.
            if (app_.Particles()) app_.Particles()->cleanUp();
            if (app_.scenewright()) (void)app_.scenewright()->getCurrScene();
        }
        shell::SceneScreen create(const shell::SceneParams*) override {
            scope().addFrameListener("poll", [](const eng::FrameEvent&) {});
            return {app_.display().newGroup(), {}, {}};
        }

      private:
        Seen& s_;
    };
    {
        Game game(stubOnly());
        game.add("watcher", [&] { return std::make_unique<Watcher>(game.app(), seen); });
        ASSERT_TRUE(game.enter("watcher"));
    }
    EXPECT_TRUE(seen.destroyed);
    EXPECT_TRUE(seen.managerThere);
    EXPECT_TRUE(seen.particlesThere);
}

// The back key's 350 ms timer and the exit dialog's answer go with their owner: a start-up torn down
// right after a press leaves nothing that reaches it (the sanitizer build would report a use after free).
TEST(SceneKit, BackKeyTimerAndExitDialogDoNotOutliveTheirOwner) {
    Game game(stubOnly());
    addPlain(game, "title");
    addPlain(game, "other");
    ASSERT_TRUE(game.enter("other"));
    const std::size_t timers = game.rt().timers().size();
    {
        shell::BackKey owner(game.app());
        EXPECT_TRUE(owner.onKeyEvent({eng::kKeyBack, eng::KeyPhase::Down, 0}));
        EXPECT_TRUE(game.app().switchscene());
        EXPECT_EQ(game.rt().timers().size(), timers + 1);
    }
    EXPECT_EQ(game.rt().timers().size(), timers) << "the flag timer went with its owner";
    game.runMs(400);
    EXPECT_TRUE(game.app().switchscene()) << "nobody lowers the flag of a back key that is gone";
}

TEST(SceneKit, AnExitDialogAnsweredAfterItsOwnerWentDoesNothing) {
    Game game(stubOnly());
    addPlain(game, "title");
    ASSERT_TRUE(game.enter("title"));
    {
        shell::BackKey owner(game.app());
        owner.onKeyEvent({eng::kKeyBack, eng::KeyPhase::Down, 0});
        ASSERT_TRUE(game.alert().has_value());
        EXPECT_EQ(game.alert()->title, shell::kExitTitle);
    }
    ASSERT_TRUE(game.answerAlert(shell::kExitYesButton));
    EXPECT_FALSE(game.rt().exitRequested());
}

TEST(SceneKit, ANameRegisteredTwiceIsAnError) {
    shell::SceneRegistry registry;
    registry.add("title", [] { return std::unique_ptr<shell::SceneModule>(); });
    EXPECT_THROW(registry.add("title", [] { return std::unique_ptr<shell::SceneModule>(); }),
                 std::invalid_argument);
    EXPECT_THROW(registry.add("", [] { return std::unique_ptr<shell::SceneModule>(); }),
                 std::invalid_argument);
    EXPECT_THROW(registry.add("x", {}), std::invalid_argument);
}

TEST(SceneKit, PuzzleSceneNames) {
    struct Case {
        const char* name;
        std::optional<int> k;
    };
    const Case cases[] = {{"puzzle1", 1},   {"puzzle12", 12}, {"puzzle7", 7},   {"puzzle0", {}},
                          {"puzzle13", {}}, {"puzzle01", {}}, {"puzzle", {}},   {"puzzle1x", {}},
                          {"Puzzle1", {}},  {"title", {}},    {"puzzle-1", {}}, {"puzzle123", {}}};
    for (const auto& c : cases) EXPECT_EQ(shell::puzzleNumber(c.name), c.k) << c.name;
    for (int k = 1; k <= shell::kPuzzleCount; ++k)
        EXPECT_EQ(shell::puzzleNumber(shell::puzzleSceneName(k)), k);
    const auto& all = shell::allSceneNames();
    EXPECT_EQ(all.front(), "title");
    EXPECT_EQ(std::count(all.begin(), all.end(), "credits2presound"), 1);
}

}  // namespace

namespace {

// The box of the puzzle's back arrow: 63 × 64 around (443, 295), drawn at 0.7.
TEST(SceneKit, PointInObjectTakesTheUnscaledBoxWithItsEdges) {
    eng::test::Harness h;
    auto r = h.display().newRect(nullptr, 0, 0, 63, 64);
    r->setPosition(443, 295);
    r->setScale(0.7, 0.7);
    struct Case {
        double x, y;
        bool in;
    };
    const Case cases[] = {{443, 295, true},    {411.5, 263, true},  {474.5, 327, true},  {411.4, 295, false},
                          {474.6, 295, false}, {443, 262.9, false}, {443, 327.1, false}, {420, 270, true}};
    for (const auto& c : cases)
        EXPECT_EQ(shell::pointInObject(eng::Handle<eng::Rect>(r), c.x, c.y), c.in) << c.x << "," << c.y;
    EXPECT_FALSE(shell::pointInObject(eng::Handle<eng::Rect>(), 443, 295));
    EXPECT_TRUE(shell::alwaysInObject(eng::Handle<eng::Rect>(r), -1000, 1000));
}

}  // namespace
