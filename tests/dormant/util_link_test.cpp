// Link buttons in a dragged list, driven by touches through the real dispatcher on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dormant/util.hpp"
#include "tests/support/game_fixture.hpp"

namespace dormant {
namespace {

constexpr double kX = 240, kY = 160;                    // where the button stands on the screen
constexpr const char* kButtonImage = "backbutton.png";  // 63 × 63
constexpr const char* kRolloverImage = "cancelbutton.png";
// Half the width of the 63-unit image. A button centred at x 240 reaches from 208.5 to 271.5, and
// the cases below count the edge itself as inside.
constexpr double kHalf = 31.5;

// A list (limits: y from -200 to 0) holding one link button that counts its presses and releases.
struct LinkRig {
    // The button's place is shifted against the list's, so it starts under the same screen point
    // wherever the list stands. With listY = 50 the button gets y = 110 inside the list, and 50 +
    // 110 = 160 is kY again. The callbacks capture this rig, so it must stay where it was built.
    explicit LinkRig(bool withRollover = true, double listY = 0) {
        list = game.app().display().add(std::make_shared<LinkList>());
        LinkParams p;
        p.defaultImage = kButtonImage;
        if (withRollover) p.over = kRolloverImage;
        p.onPress = [this](const eng::TouchEvent&) {
            ++presses;
            return true;
        };
        p.onRelease = [this](const eng::TouchEvent& e) {
            ++releases;
            // The release handler is what hands the touch to aLink(). The link test depends on
            // this call, since the tap is expected to open the link from here.
            util.aLink(e);
            return true;
        };
        p.x = kX;
        p.y = kY - listY;
        button = util.newLink(p);
        list->insert(button);
        list->setY(listY);
        // The second limit is worked out from the list's height, so it has to be set after the
        // button has gone in.
        list->setLimits(0, game.app().display().contentHeight() - list->height() + 200);
    }

    // Child 0 is the default image and child 1 the rollover. A rig built with withRollover = false
    // has no child 1, so this may only be asked of a rig that has one.
    bool rolloverShown() { return button->child(1)->isVisible(); }
    bool defaultShown() { return button->child(0)->isVisible(); }
    eng::test::Harness& h() { return game.harness(); }

    // The game comes before the toolbox and the handles because members are built in this order
    // and destroyed in reverse. The toolbox is made from game.app() and must not outlive it.
    shell::test::Game game;
    Util util{game.app()};
    eng::Handle<LinkList> list;
    eng::Handle<LinkButton> button;
    int presses = 0, releases = 0;
};

// An image and a release handler are both required. Without either, newLink() returns an empty
// handle and leaves the stage as it was; the other parameters are optional.
TEST(UtilLinkTest, NewLinkNeedsAnImageAndAReleaseAndCopiesItsParameters) {
    shell::test::Game game;
    Util util(game.app());
    const auto release = [](const eng::TouchEvent&) { return true; };
    // Counted before the refused calls, so a half-built button left behind on the stage would show
    // up as a difference.
    const std::size_t before = game.rt().stage().numChildren();
    EXPECT_FALSE(util.newLink({.defaultImage = {}, .onRelease = release, .x = 5}));
    EXPECT_FALSE(util.newLink({.defaultImage = kButtonImage, .x = 5}));
    EXPECT_EQ(game.rt().stage().numChildren(), before);

    auto plain = util.newLink({.defaultImage = kButtonImage, .onRelease = release, .buttonID = 3.0});
    ASSERT_TRUE(plain);
    // Without a rollover image the button has a single child, and with one it has two.
    EXPECT_EQ(plain->numChildren(), 1u);
    EXPECT_EQ(plain->x(), 0);
    EXPECT_EQ(plain->buttonID(), shell::Value(3.0));
    EXPECT_FALSE(plain->hasPress());
    EXPECT_TRUE(plain->hasRelease());
    EXPECT_FALSE(plain->link());

    auto full = util.newLink({.defaultImage = kButtonImage,
                              .over = kRolloverImage,
                              .onPress = release,
                              .onRelease = release,
                              .buttonID = std::string("more"),
                              .x = 100,
                              .y = 50});
    ASSERT_EQ(full->numChildren(), 2u);
    EXPECT_EQ(full->x(), 100);
    EXPECT_EQ(full->y(), 50);
    // A fresh button shows its default image and keeps the rollover hidden. Both sit at the
    // button's own origin, so swapping them does not shift the picture.
    EXPECT_TRUE(full->child(0)->isVisible());
    EXPECT_FALSE(full->child(1)->isVisible());
    EXPECT_EQ(full->child(0)->x(), 0);
    EXPECT_EQ(full->child(1)->y(), 0);
    EXPECT_EQ(full->child(0)->width(), 63);
    EXPECT_EQ(full->buttonID(), shell::Value(std::string("more")));
    EXPECT_TRUE(full->hasPress());
}

// A frame lasts 1000 / 30 = 33.3 ms. Three frames after the press make 100 ms, which is not yet
// enough; the fourth makes 133.3 ms and shows the rollover.
TEST(UtilLinkTest, RolloverShowsOnTheFirstFrameMoreThan100msAfterThePress) {
    LinkRig rig;
    rig.h().began(kX, kY);
    // The touch reaches the button while a frame runs, so its effects can only be checked after
    // this call.
    rig.game.runFrames(1);
    EXPECT_EQ(rig.presses, 1);
    EXPECT_TRUE(rig.button->isFocus());
    EXPECT_EQ(rig.game.rt().touch().focus(), eng::Handle<eng::DisplayObject>(rig.button));
    rig.game.runFrames(3);  // 100 ms after the press: not more than 100
    EXPECT_FALSE(rig.rolloverShown());
    EXPECT_TRUE(rig.defaultShown());
    rig.game.runFrames(1);
    EXPECT_TRUE(rig.rolloverShown());
    EXPECT_FALSE(rig.defaultShown());
    // Once the rollover is up, nothing may be left waiting to show it again.
    EXPECT_FALSE(rig.util.highlightPending());

    rig.h().ended(kX, kY);
    rig.game.runFrames(1);
    EXPECT_EQ(rig.releases, 1);
    EXPECT_TRUE(rig.defaultShown());
    EXPECT_FALSE(rig.rolloverShown());
    EXPECT_FALSE(rig.button->isFocus());
    // The release has to clear both the button's own focus flag and the dispatcher's focus, or
    // later touches would still go to this button.
    EXPECT_FALSE(rig.game.rt().touch().focus());
}

TEST(UtilLinkTest, AQuickTapNeverShowsTheRollover) {
    LinkRig rig;
    rig.h().began(kX, kY);
    rig.game.runFrames(1);
    EXPECT_FALSE(rig.rolloverShown());
    rig.game.runFrames(1);
    EXPECT_FALSE(rig.rolloverShown());
    // The finger is lifted one frame after the last check, at most 100 ms after the press, so the
    // rollover never had its turn.
    rig.h().ended(kX, kY);
    rig.game.runFrames(1);
    EXPECT_EQ(rig.releases, 1);
    EXPECT_FALSE(rig.util.highlightPending());
    // Ten frames are about 333 ms, well past the 100 ms delay. A highlight that the release failed
    // to cancel would appear in this time.
    rig.game.runFrames(10);
    EXPECT_FALSE(rig.rolloverShown());
    EXPECT_TRUE(rig.defaultShown());
}

// Two separate limits are at work. Vertically the move must stay below 10 units: 9.9 still
// releases, 10 does not. Horizontally the finger must end on the button: 31.5 lies on its edge and
// counts, 40 is outside. The list follows the finger up and down but not sideways, which is why
// only x can carry the finger off the button.
TEST(UtilLinkTest, OnlyASmallVerticalMoveEndingInsideTheButtonReleasesIt) {
    struct Case {
        double dx, dy;
        bool releases;
    };
    const std::vector<Case> cases = {
        {0, 9, true},     {0, 10, false}, {0, -9, true},  {0, -10, false}, {25, 0, true},
        {kHalf, 0, true}, {40, 0, false}, {0, 9.9, true}, {-40, 5, false}, {25, -9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "move " << c.dx << ", " << c.dy);
        // Each case gets a fresh rig, so the release count starts at 0 and the list at y = 0.
        LinkRig rig;
        rig.h().began(kX, kY);
        rig.game.runFrames(1);
        rig.h().moved(kX + c.dx, kY + c.dy);
        rig.game.runFrames(1);
        rig.h().ended(kX + c.dx, kY + c.dy);
        rig.game.runFrames(1);
        EXPECT_EQ(rig.releases, c.releases ? 1 : 0);
        EXPECT_FALSE(rig.button->isFocus());
        // The list followed the finger vertically, so the button moved with it.
        EXPECT_DOUBLE_EQ(rig.list->y(), c.dy);
    }
}

TEST(UtilLinkTest, DraggingTheListMovesItAtHalfSpeedBeyondItsLimitsAndIsNoTap) {
    struct Case {
        const char* what;
        double listY;
        std::vector<double> steps;  // finger moves, one a frame
        double endY;
    };
    // The speed depends on where the list stands before a move. From 0 the first 10 counts in full
    // because 0 is still within the limits, then three moves count half: 10 + 5 + 5 + 5 = 25. From
    // 50 it is 50 + 5 + 5 = 60, from -250 it is -250 - 5 - 5 = -260, and from -100 all three count
    // in full, giving -130.
    const std::vector<Case> cases = {
        {"down from the top", 0, {10, 10, 10, 10}, 25},
        {"pulled beyond the top", 50, {10, 10}, 60},
        {"pulled beyond the bottom", -250, {-10, -10}, -260},
        {"within the limits", -100, {-10, -10, -10}, -130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkRig rig(true, c.listY);
        int motionFrames = 0;
        rig.list->setMotion([&](const eng::FrameEvent&) { ++motionFrames; });
        rig.list->startMotion();
        // A sideways tween over 1000 ms is still under way when the press comes two frames later,
        // so the test can see whether the press halts it.
        rig.list->setTween(rig.game.rt().to(rig.list, {.x = 30}, 1000));
        rig.game.runFrames(2);
        EXPECT_EQ(motionFrames, 2);

        double y = kY;
        rig.h().began(kX, y);
        rig.game.runFrames(1);
        // The press stops the list where it stands: its tween and its own motion.
        EXPECT_FALSE(rig.list->motionRunning());
        const double xAtPress = rig.list->x();
        for (double step : c.steps) {
            y += step;
            rig.h().moved(kX, y);
            rig.game.runFrames(1);
            // In the four-step case the drag lasts more than 100 ms, long enough for a resting
            // finger to bring up the rollover. The first step of 10 already makes the touch a
            // drag, so the default image stays.
            EXPECT_TRUE(rig.defaultShown());
        }
        EXPECT_EQ(rig.list->x(), xAtPress);
        // The count still stands at 2, so the list's own motion did not run in any frame from the
        // press to the last move.
        EXPECT_EQ(motionFrames, 2);
        EXPECT_DOUBLE_EQ(rig.list->y(), c.endY);
        EXPECT_EQ(rig.list->prevPos(), y);
        EXPECT_EQ(rig.list->startPos(), kY);
        // The delta is the finger's last step in full, even where the list moved only half of it.
        EXPECT_EQ(rig.list->delta(), c.steps.back());

        rig.h().ended(kX, y);
        rig.game.runFrames(1);
        EXPECT_EQ(rig.releases, 0);
        EXPECT_FALSE(rig.rolloverShown());
        EXPECT_EQ(rig.list->lastTime(), rig.game.rt().timeMs());
        // The release hands the list back to its own motion.
        EXPECT_TRUE(rig.list->motionRunning());
        rig.game.runFrames(2);
        // Exactly two more than before: the frame that handled the release adds none, and the two
        // frames after it add one each.
        EXPECT_EQ(motionFrames, 4);
    }
}

// The speed is the list's change in y divided by the time since the previous move. Two units up in
// one 33.3 ms frame give -0.06 units per ms.
TEST(UtilLinkTest, VelocityIsTheListsSpeedBetweenMovesAndSurvivesTwoMovesAtOneTime) {
    LinkRig rig;
    rig.h().began(kX, kY);
    rig.game.runFrames(1);
    rig.h().moved(kX, kY - 2);
    rig.game.runFrames(1);
    rig.h().moved(kX, kY - 4);
    rig.game.runFrames(1);
    const double frameMs = 1000.0 / 30;
    EXPECT_NEAR(rig.list->velocity(), -2 / frameMs, 1e-9);
    // Two moves in one input phase carry the same time: the second leaves the speed as it was.
    rig.h().moved(kX, kY - 7);
    // No time has passed since the move to -7, so dividing by it would give an infinite speed. The
    // speed stays at -3 units per frame, from -4 to -7, while the list still goes on to -9.
    rig.h().moved(kX, kY - 9);
    rig.game.runFrames(1);
    EXPECT_TRUE(std::isfinite(rig.list->velocity()));
    EXPECT_NEAR(rig.list->velocity(), -3 / frameMs, 1e-9);
    EXPECT_EQ(rig.list->y(), -9);
    EXPECT_EQ(rig.list->prevY(), -9);
}

TEST(UtilLinkTest, ATapOpensTheButtonsLinkThroughTheLinkService) {
    LinkRig rig;
    rig.button->setLink("https://example.org/more-apps");
    // Empties the records so that the single link counted below can only come from the tap.
    rig.game.clearRecords();
    rig.game.tap(kX, kY);
    ASSERT_EQ(rig.game.links().size(), 1u);
    EXPECT_EQ(rig.game.links()[0].op, eng::LinkOp::OpenURL);
    EXPECT_EQ(rig.game.links()[0].text, "https://example.org/more-apps");
    EXPECT_EQ(rig.releases, 1);

    // A drag of the list opens nothing; a button without a link opens nothing either.
    rig.game.drag(kX, kY, kX, kY + 40, 4);
    // The count is still 1 because the 40-unit drag is no tap, so the release handler with its
    // aLink() call never ran.
    EXPECT_EQ(rig.game.links().size(), 1u);
    LinkRig bare(false);
    bare.game.tap(kX, kY);
    EXPECT_EQ(bare.releases, 1);
    EXPECT_TRUE(bare.game.links().empty());
}

// Returning true from the press handler keeps the touch from objects underneath, and returning
// false lets it through. The button takes the focus in both cases.
TEST(UtilLinkTest, ThePressResultDecidesWhetherTheTouchGoesOnBeneath) {
    for (bool claims : {true, false}) {
        SCOPED_TRACE(claims ? "claimed" : "passed on");
        shell::test::Game game;
        Util util(game.app());
        int beneath = 0;
        // The rectangle is made before the button and so lies under it. It hears the press only if
        // the button lets it pass.
        auto rect = game.app().display().newRect(nullptr, kX, kY, 200, 200);
        game.app().runtime().addTouchListener(rect, [&](const eng::TouchEvent&) {
            ++beneath;
            return true;
        });
        auto button = util.newLink({.defaultImage = kButtonImage,
                                    .onPress = [claims](const eng::TouchEvent&) { return claims; },
                                    .onRelease = [](const eng::TouchEvent&) { return true; },
                                    .x = kX,
                                    .y = kY});
        game.harness().began(kX, kY);
        game.runFrames(1);
        EXPECT_EQ(beneath, claims ? 0 : 1);
        EXPECT_TRUE(button->isFocus());
        game.harness().ended(kX, kY);
        game.runFrames(1);
    }
}

// With no list around it, the button stays put while the finger moves. Both drags, of 6 and 12
// units, end within 31.5 units of its centre, so only the 10-unit limit on vertical moves
// separates the release from the missing one.
TEST(UtilLinkTest, AButtonOutsideAnyListStillPressesAndReleases) {
    shell::test::Game game;
    Util util(game.app());
    int releases = 0;
    auto button = util.newLink({.defaultImage = kButtonImage,
                                .over = kRolloverImage,
                                .onRelease =
                                    [&](const eng::TouchEvent&) {
                                        ++releases;
                                        return true;
                                    },
                                .x = kX,
                                .y = kY});
    game.drag(kX, kY, kX, kY + 6, 3);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(button->y(), kY);
    game.drag(kX, kY, kX, kY + 12, 3);
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(button->isFocus());
}

}  // namespace
}  // namespace dormant
