/*
 * Drives the scene manager on a headless runtime whose clock moves only when a test steps it, so
 * each change can be checked frame by frame. The fixture fills a registry with small scenes that
 * write to a shared book, and gives the manager a reporter that stores failures instead of showing
 * them. A typical test asks for a change, steps some frames, then looks at the scene names, the
 * display tree and the book. Loading, building and sweeping happen inside the request itself,
 * while the end of the effect and the removal of the outgoing scene need the steps.
 */
#include "shell/scenewright.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/backend/headless/headless_backend.hpp"
#include "engine/core/runtime.hpp"

namespace {

using eng::Handle;
using shell::SceneScreen;
using shell::Scenewright;

// One failure as the manager reported it. The callback is kept and not run, so a test can look at
// the state before and after the report is dismissed.
struct Report {
    std::string title, message, button;
    std::function<void()> closed;
};

// What the test scenes count, shared across loads.
struct Book {
    // Counts module constructions, while builds counts calls of create(). The two part when a
    // module is kept: changing from "a" to "a" gives one load and two builds.
    int loads = 0;
    int builds = 0;
    int moduleDestroyed = 0;
    // Touches in order of arrival, written as scene name and phase, such as "a:began".
    std::vector<std::string> events;
};

// A small scene: a group with a full-screen rectangle that counts touches, and optionally two objects
// left loose on the stage (A, then B).
class TestScene : public shell::SceneModule {
  public:
    TestScene(eng::Runtime& rt, Book& book, std::string name, bool leaveLoose)
        : rt_(rt), book_(book), name_(std::move(name)), leaveLoose_(leaveLoose) {
        ++book_.loads;
    }
    // Touches only the book, so a module may be destroyed after its runtime but not after the
    // book.
    ~TestScene() override { ++book_.moduleDestroyed; }

    // Each call builds a new group, even on a module that has built one before. The group goes
    // back to the manager by handle, and the module keeps no copy of it.
    SceneScreen create(const shell::SceneParams* params) override {
        ++book_.builds;
        builtWithParams = params != nullptr;
        auto group = rt_.display().newGroup();
        group->setName(name_ + "-group");
        auto bg = rt_.display().newRect(group, 240, 160, 480, 320);
        bg->setName(name_ + "-bg");
        // The listener captures this, so the rectangle may take touches only while the module
        // lives. Returning true marks the touch as handled.
        rt_.touch().addTouchListener(bg, [this](const eng::TouchEvent& e) {
            book_.events.push_back(name_ + ":" + eng::phaseName(e.phase));
            return true;
        });
        // A null parent puts the objects on the stage and not in the group. The adoption test
        // depends on A being made before B.
        if (leaveLoose_) {
            rt_.display().newRect(nullptr, 10, 10, 5, 5)->setName(name_ + "-A");
            rt_.display().newRect(nullptr, 20, 20, 5, 5)->setName(name_ + "-B");
        }
        // The two empty members are the optional clean and initVars functions, in that order, as
        // the broken scenes further down show.
        return {group, {}, {}};
    }
    bool builtWithParams = false;

  private:
    eng::Runtime& rt_;
    Book& book_;
    std::string name_;
    bool leaveLoose_;
};

// Gives every test its own runtime, registry and manager, with scenes "a", "b" and "loose"
// registered and the manager's root view already in the splash group.
class ScenewrightTest : public ::testing::Test {
  protected:
    void SetUp() override { make(960, 640); }

    // Can be called again in the middle of a test to start over. The old objects go in order of
    // dependence: the manager first, since it was built on the registry and the runtime, then the
    // registry with its modules, then the runtime. The book and the stored reports are not
    // cleared, so a test that calls this twice must clear what it counts.
    void make(int w, int h) {
        manager.reset();
        registry = shell::SceneRegistry{};
        rt.reset();
        rt = std::make_unique<eng::Runtime>(std::make_unique<eng::HeadlessBackend>(w, h),
                                            eng::RuntimeSettings{.assetRoot = {}, .drawEveryFrame = false});
        // Start-up's splash group sits on the stage before the manager exists.
        splash = rt->display().newGroup();
        splash->setName("splash");
        // The factories capture this and read rt when they run, so they use the runtime of the
        // moment. Keeping the bare name pointer is fine because it points to a string literal.
        for (const char* name : {"a", "b"}) {
            registry.add(name, [this, name] { return std::make_unique<TestScene>(*rt, book, name, false); });
        }
        registry.add("loose", [this] { return std::make_unique<TestScene>(*rt, book, "loose", true); });
        // The manager's reporter hands over title, message, button text and a callback for the
        // closing. Storing them lets a test compare the exact words and decide when the report
        // closes.
        manager = std::make_unique<Scenewright>(*rt, registry,
                                                [this](eng::Owner&, auto& t, auto& m, auto& b, auto closed) {
                                                    reports.push_back({t, m, b, std::move(closed)});
                                                });
        splash->insert(manager->scenewrightView());
    }

    // One step is one frame. Thirty frames make a second, so steps(30) carries a crossfade to its
    // end.
    void steps(int n) {
        for (int i = 0; i < n; ++i) rt->step();
    }

    // Only queues the two phases; they are delivered during the next step, both in the same frame.
    void tapAt(double x, double y) {
        rt->queueTouch(eng::TouchPhase::Began, x, y);
        rt->queueTouch(eng::TouchPhase::Ended, x, y);
    }

    // Declared first so that it is destroyed last: module destructors still write to it while the
    // registry goes away.
    Book book;
    shell::SceneRegistry registry;
    std::unique_ptr<eng::Runtime> rt;
    std::unique_ptr<Scenewright> manager;
    Handle<eng::Group> splash;
    std::vector<Report> reports;
};

TEST_F(ScenewrightTest, CrossfadeLastsThirtyFramesAndSwallowsTouches) {
    ASSERT_TRUE(manager->changeScene("a", "crossfade"));
    EXPECT_TRUE(manager->isChangingScene());
    // The request loads and builds the scene at once, but the names change only when the effect
    // ends. Until then "main" is current and "a" is next.
    EXPECT_TRUE(manager->isLoaded("a"));
    EXPECT_EQ(manager->getCurrScene(), "main");
    EXPECT_EQ(manager->getNextScene(), "a");
    EXPECT_TRUE(manager->touchBlocker()->isVisible());

    // Stops one frame short of the end, with a tap in every frame, so a blocker that let go early
    // would show up in the book.
    for (int frame = 1; frame <= 29; ++frame) {
        tapAt(240, 160);
        rt->step();
        ASSERT_TRUE(manager->isChangingScene()) << "frame " << frame;
    }
    // The fade is linear over 30 frames, so 29 of them give an alpha of 29/30, about 0.967.
    EXPECT_NEAR(manager->nextView()->alpha(), 29.0 / 30.0, 1e-9);
    EXPECT_TRUE(book.events.empty()) << "the blocker swallows every touch during the change";

    rt->step();  // frame 30: the crossfade ends
    EXPECT_FALSE(manager->isChangingScene());
    EXPECT_FALSE(manager->touchBlocker()->isVisible());
    EXPECT_EQ(manager->getCurrScene(), "a");
    // With no change under way the next scene's name goes back to "main".
    EXPECT_EQ(manager->getNextScene(), "main");
    EXPECT_EQ(manager->getPrevScene(), "main");
    EXPECT_DOUBLE_EQ(manager->currView()->alpha(), 1.0);
    EXPECT_EQ(manager->currScreen()->name(), "a-group");
    EXPECT_EQ(manager->currScreen()->parentGroup(), manager->currView().get());
    // The next view is parked one content width to the right, out of sight until the following
    // change needs it.
    EXPECT_DOUBLE_EQ(manager->nextView()->x(), 480.0);

    // The splash group stays on the stage, tagged "main", holding the root view.
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->ownerTag().value_or(""), "main");
    EXPECT_EQ(manager->scenewrightView()->parentGroup(), splash.get());
    // Views stacked currView lowest … fxView topmost.
    auto root = manager->scenewrightView();
    ASSERT_EQ(root->numChildren(), 5u);
    // Children are counted from the bottom, so index 0 is drawn first and index 4 covers the rest.
    EXPECT_EQ(root->child(0), manager->currView());
    EXPECT_EQ(root->child(2), manager->nextView());
    EXPECT_EQ(root->child(4), manager->fxView());

    // The same tap that was swallowed above now reaches the scene, which proves that the blocker
    // stopped it and not a wrong position.
    tapAt(240, 160);
    rt->step();
    EXPECT_EQ(book.events, (std::vector<std::string>{"a:began", "a:ended"}));
}

TEST_F(ScenewrightTest, RequestDuringChangeIsDroppedAndTheChangeEndsAsItBegan) {
    manager->changeScene("a", "crossfade");
    steps(10);
    // The dropped request still returns true, so the result does not tell whether a change was
    // started.
    EXPECT_TRUE(manager->changeScene("b", "crossfade"));
    EXPECT_FALSE(manager->isLoaded("b"));
    // Ten frames before the second request and twenty after it make the usual thirty: the request
    // neither restarts nor lengthens the running crossfade.
    steps(20);
    EXPECT_EQ(manager->getCurrScene(), "a");
    EXPECT_FALSE(manager->isChangingScene());
    // One load means that the factory of "b" was never run.
    EXPECT_EQ(book.loads, 1);
}

TEST_F(ScenewrightTest, LooseStageObjectsAreAdoptedAboveTheGroupsChildren) {
    manager->changeScene("loose", "crossfade");
    // nextScreen() gives a plain display object, and the children can be read only through a group
    // handle. The cast result is checked before it is used.
    auto group = eng::handleCast<eng::Group>(manager->nextScreen());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->numChildren(), 3u);
    EXPECT_EQ(group->child(0)->name(), "loose-bg");
    EXPECT_EQ(group->child(1)->name(), "loose-B");
    EXPECT_EQ(group->child(2)->name(), "loose-A") << "A was made first and ends on top";
    EXPECT_EQ(group->child(2)->ownerTag().value_or(""), "loose");
    steps(30);

    // Made on the stage while the scene is current: the next change's first sweep hands it to this
    // scene, so it goes with the scene.
    auto late = rt->display().newRect(nullptr, 0, 0, 4, 4);
    manager->changeScene("a", "crossfade");
    // Checked before any step: the sweep runs inside changeScene(), while "loose" is still the
    // current scene, so its group is the one that gets the object.
    EXPECT_EQ(late->parentGroup(), manager->currScreen().get());
    steps(30);
    EXPECT_FALSE(late.alive());
}

TEST_F(ScenewrightTest, OutgoingSceneIsDestroyedAndReentryBuildsAfresh) {
    manager->changeScene("a", "crossfade");
    steps(30);
    // The handle does not keep the group alive, so it can be asked later whether the group is
    // gone.
    auto firstGroup = manager->currScreen();
    manager->changeScene("b", "crossfade");
    EXPECT_TRUE(manager->isLoaded("a")) << "the outgoing module stays loaded through the transition";
    steps(30);
    EXPECT_FALSE(firstGroup.alive());
    EXPECT_FALSE(manager->isLoaded("a"));
    EXPECT_EQ(book.moduleDestroyed, 1);

    manager->changeScene("a", "crossfade");
    steps(30);
    // Three loads for two names: "a", then "b", then "a" again, because "a" was unloaded when "b"
    // took over.
    EXPECT_EQ(book.loads, 3);
    EXPECT_EQ(book.builds, 3);
    EXPECT_FALSE(manager->isLoaded("b"));
}

TEST_F(ScenewrightTest, ChangeToTheCurrentSceneKeepsItsModule) {
    manager->changeScene("a", "crossfade");
    steps(30);
    auto first = manager->currScreen();
    manager->changeScene("a", "crossfade");
    steps(30);
    EXPECT_FALSE(first.alive());
    EXPECT_TRUE(manager->currScreen().alive());
    EXPECT_TRUE(manager->isLoaded("a"));
    // The old group is gone but the module was not loaded again. The second group came from a
    // second create() on the same module, so values held in the module carry over.
    EXPECT_EQ(book.loads, 1);
    EXPECT_EQ(book.builds, 2);
}

TEST_F(ScenewrightTest, EffectsOtherThanCrossfadeAndMain) {
    // Any other name, case included, replaces the scene after the safe delay of 100 ms (3 frames).
    manager->changeScene("a", "Crossfade");
    // At 30 frames a second, 100 ms is three frames: after two the change is still on, after the
    // third it is over.
    steps(2);
    EXPECT_TRUE(manager->isChangingScene());
    rt->step();
    EXPECT_FALSE(manager->isChangingScene());
    EXPECT_EQ(manager->getCurrScene(), "a");

    // "fade" takes 2 × 500 ms through a colour rectangle.
    manager->changeScene("b", "fade", shell::Value(std::string("RED")));
    // The colour rectangle is in place before the first step, and it is removed again when the
    // fade ends.
    ASSERT_EQ(manager->fxView()->numChildren(), 1u);
    auto rect = manager->fxView()->child(0);
    EXPECT_DOUBLE_EQ(rect->fillColor().r, 1.0);
    EXPECT_DOUBLE_EQ(rect->fillColor().g, 0.0);
    // Each half of 500 ms takes 15 frames, so the change is still on after 29 and ends with frame
    // 30.
    steps(29);
    EXPECT_TRUE(manager->isChangingScene());
    rt->step();
    EXPECT_FALSE(manager->isChangingScene());
    EXPECT_EQ(manager->getCurrScene(), "b");
    EXPECT_EQ(manager->fxView()->numChildren(), 0u);

    // "main" only sweeps and leaves the manager ready.
    EXPECT_TRUE(manager->changeScene("main"));
    EXPECT_FALSE(manager->isChangingScene());
    EXPECT_EQ(manager->getCurrScene(), "b");
}

TEST_F(ScenewrightTest, ParamsAreHandedToTheConstructor) {
    shell::SceneParams params{{"level", 3.0}};
    // This form takes the params first, then the scene name and the effect.
    manager->changeScene(params, std::string("a"), std::string("crossfade"));
    // The registry returns the base type, so the cast is needed to reach the test's own flag. The
    // instance exists straight after the request, without a step.
    auto* scene = dynamic_cast<TestScene*>(registry.instance("a"));
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->builtWithParams);
}

// Checks the parking place on three screen shapes, each with its own runtime because the size is
// fixed when the backend is made.
TEST(ScenewrightMetrics, NextViewParksBeyondTheVisibleRightEdge) {
    struct Case {
        int w, h;
        double expectedX;
    };
    // The 480 by 320 content is scaled to fit. At 1280 by 720 the scale is 2.25, so 1280 / 2.25 =
    // 568.89 units are visible, 44.44 more on each side, and the view must park at 480 + 88.89. At
    // 1024 by 768 the width sets the scale, nothing extra shows at the sides, and 480 is enough.
    for (const Case& c :
         {Case{960, 640, 480.0}, Case{1280, 720, 480.0 + 2 * 44.444444444444}, Case{1024, 768, 480.0}}) {
        eng::Runtime rt(std::make_unique<eng::HeadlessBackend>(c.w, c.h),
                        eng::RuntimeSettings{.assetRoot = {}, .drawEveryFrame = false});
        shell::SceneRegistry reg;
        Book book;
        reg.add("a", [&] { return std::make_unique<TestScene>(rt, book, "a", false); });
        // Declared after the runtime and the registry it refers to, so it is destroyed before
        // them.
        Scenewright m(rt, reg, {});
        m.changeScene("a", "crossfade");
        EXPECT_NEAR(m.nextView()->x(), 0.0, 1e-9) << "the crossfade shows it in place";
        // The view moves to its parking place only once the crossfade is over.
        for (int i = 0; i < 30; ++i) rt.step();
        EXPECT_NEAR(m.nextView()->x(), c.expectedX, 1e-6) << c.w << "x" << c.h;
    }
}

TEST(ScenewrightColours, FadeColor) {
    using shell::Value;
    struct Case {
        Value c1, c2, c3;
        double r, g, b;
    };
    // A text in the first value is looked up as a colour name without regard to case, and an
    // unknown name gives black even when numbers follow it. Three numbers are taken as red, green
    // and blue, and one value of another kind among them turns the whole colour black.
    const std::vector<Case> cases = {
        {Value(), Value(), Value(), 0, 0, 0},
        {Value(std::string("red")), Value(), Value(), 1, 0, 0},
        {Value(std::string("GREEN")), Value(), Value(), 0, 1, 0},
        {Value(std::string("Blue")), Value(), Value(), 0, 0, 1},
        {Value(std::string("yellow")), Value(), Value(), 1, 1, 0},
        {Value(std::string("pink")), Value(), Value(), 1, 0, 1},
        {Value(std::string("white")), Value(), Value(), 1, 1, 1},
        {Value(std::string("mauve")), Value(0.5), Value(0.5), 0, 0, 0},
        {Value(0.5), Value(0.5), Value(0.5), 0.5, 0.5, 0.5},
        {Value(0.5), Value(true), Value(0.5), 0, 0, 0},
    };
    for (const auto& c : cases) {
        const eng::Color col = Scenewright::fadeColor(c.c1, c.c2, c.c3);
        EXPECT_DOUBLE_EQ(col.r, c.r) << shell::valueText(c.c1);
        EXPECT_DOUBLE_EQ(col.g, c.g) << shell::valueText(c.c1);
        EXPECT_DOUBLE_EQ(col.b, c.b) << shell::valueText(c.c1);
    }
}

// --- Failures ---

class Broken : public shell::SceneModule {
  public:
    // Each kind makes one step of a scene's life fail and leaves the others working, so a report
    // can be traced to a single cause.
    enum class Kind {
        NoNew,
        NewThrows,
        NotAGroup,
        GroupCleanThrows,
        InitVarsThrows,
        ModuleCleanThrows,
        MissingImage
    };
    Broken(eng::Runtime& rt, Kind kind) : rt_(rt), kind_(kind) {}
    bool hasNew() const override { return kind_ != Kind::NoNew; }
    // True for one kind only, since clean() throws whenever it is called.
    bool hasClean() const override { return kind_ == Kind::ModuleCleanThrows; }
    void clean() override { throw std::runtime_error("module clean"); }
    // The group and its rectangle are made before the failure, so there is something half built on
    // the stage for the manager to clear away.
    SceneScreen create(const shell::SceneParams*) override {
        auto group = rt_.display().newGroup();
        rt_.display().newRect(group, 0, 0, 10, 10);
        switch (kind_) {
            case Kind::NewThrows:
                throw std::runtime_error("half built");
            case Kind::MissingImage:
                // The picture does not exist. The failure is expected to be reported in the same
                // words as a create() that throws.
                rt_.display().newImage(group, "nosuchpicture.png", 40, 40);
                return {group, {}, {}};
            case Kind::NotAGroup:
                // The group is removed first so that what comes back is a living display object
                // that is not a group.
                group->removeSelf();
                return {rt_.display().newRect(nullptr, 0, 0, 1, 1), {}, {}};
            case Kind::GroupCleanThrows:
                // Runs when the scene is left, so entering the scene works and the report comes
                // one change later.
                return {group, [] { throw std::runtime_error("clean"); }, {}};
            case Kind::InitVarsThrows:
                return {group, {}, [] { throw std::runtime_error("init"); }};
            // The remaining kinds fail through hasNew() or the module's clean(), not here.
            default:
                return {group, {}, {}};
        }
    }

  private:
    eng::Runtime& rt_;
    Kind kind_;
};

TEST_F(ScenewrightTest, EveryFailureIsReportedWithItsExactText) {
    using K = Broken::Kind;
    struct Case {
        const char* scene;
        std::function<std::unique_ptr<shell::SceneModule>()> factory;  // empty: not registered
        bool leaveFirst;  // the failure shows when leaving the scene
        const char* message;
    };
    // The table is built once, but make() replaces the runtime for each case. The factories hold a
    // reference to this pointer and read it when they run, so it must be set after make() and
    // before the change.
    eng::Runtime* r = nullptr;
    auto broken = [&r](K k) { return [&r, k] { return std::make_unique<Broken>(*r, k); }; };
    const std::vector<Case> cases = {
        {"nowhere",
         {},
         false,
         "Scenewright ERROR: Failed to load module 'nowhere' - Please check if the file exists and it is "
         "correct."},
        {"throwsonload", []() -> std::unique_ptr<shell::SceneModule> { throw std::runtime_error("x"); },
         false,
         "Scenewright ERROR: Failed to load module 'throwsonload' - Please check if the file exists and it "
         "is correct."},
        {"nonew", broken(K::NoNew), false, "Scenewright ERROR: Module 'nonew' must have a new() function."},
        {"newthrows", broken(K::NewThrows), false,
         "Scenewright ERROR: Failed to execute new( params ) function on 'newthrows'."},
        {"missingimage", broken(K::MissingImage), false,
         "Scenewright ERROR: Failed to execute new( params ) function on 'missingimage'."},
        {"notagroup", broken(K::NotAGroup), false,
         "Scenewright ERROR: Module notagroup must return a display.newGroup()."},
        {"initthrows", broken(K::InitVarsThrows), false,
         "Scenewright ERROR: Failed to initiate variables of object 'initthrows' - Please verify the "
         "localGroup.initVars() function."},
        {"groupclean", broken(K::GroupCleanThrows), true,
         "Scenewright ERROR: Failed to clean object 'groupclean' - Please verify the localGroup.clean() "
         "function."},
        {"moduleclean", broken(K::ModuleCleanThrows), true,
         "Scenewright ERROR: Failed to clean module 'moduleclean' - Please verify the clean() function."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Needed because make() leaves the reports of the previous case in place.
        reports.clear();
        make(960, 640);
        r = rt.get();
        // Must follow make(), which empties the registry.
        if (c.factory) registry.add(c.scene, c.factory);
        // Enters a working scene first, so that an abandoned change has something to fall back on.
        manager->changeScene("a", "crossfade");
        steps(30);
        auto sceneA = manager->currScreen();
        // Taken after "a" has settled; any object left behind by a failed build would raise this
        // count.
        const std::size_t stageBefore = rt->stage().numChildren();

        manager->changeScene(c.scene, "crossfade");
        steps(30);
        // Clean functions run on the way out, so entering must give no report and a second change
        // is needed to bring the failure out.
        if (c.leaveFirst) {
            ASSERT_TRUE(reports.empty());
            manager->changeScene("b", "crossfade");
            steps(30);
        }
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].title, "Scenewright Class - ERROR");
        EXPECT_EQ(reports[0].message, c.message);
        EXPECT_EQ(reports[0].button, "OK");
        // A failing initVars() is left out here: it is reported, but not held to the rules of an
        // abandoned change.
        if (!c.leaveFirst && std::string(c.scene) != "initthrows") {
            // The change is abandoned: the current scene stays in place and nothing half built is left.
            EXPECT_TRUE(sceneA.alive());
            EXPECT_EQ(manager->getCurrScene(), "a");
            EXPECT_EQ(sceneA->parentGroup(), manager->currView().get());
            EXPECT_DOUBLE_EQ(manager->currView()->alpha(), 1.0);
            EXPECT_EQ(rt->stage().numChildren(), stageBefore);
        }
        EXPECT_FALSE(rt->exitRequested()) << "the report does not end the program by itself";
        // Stands for the user pressing the button. Only then is the exit asked for, with status 1.
        reports[0].closed();
        EXPECT_TRUE(rt->exitRequested());
        EXPECT_EQ(rt->exitStatus(), 1);
    }
}

TEST_F(ScenewrightTest, NameThatIsNotTextIsRefusedAndLeavesTheGuardSet) {
    // A number is refused at once with false, unlike a request dropped during a change, which
    // returns true. The message shows 12.0 as "12".
    EXPECT_FALSE(manager->changeScene(shell::Value(12.0), shell::Value(std::string("crossfade"))));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "Scenewright ERROR: The scene name must be a string. scene = 12");
    EXPECT_TRUE(manager->changeScene("a", "crossfade"));
    EXPECT_FALSE(manager->isLoaded("a")) << "no later request is taken";
}

}  // namespace
