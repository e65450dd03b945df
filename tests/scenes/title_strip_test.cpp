// The thumbnail strip: its bounds, the two drag ratios, the tap tolerance, the wait before a puzzle
// opens, and the strip's place across a visit and across launches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenes/title_support.hpp"

namespace {

using eng::TouchPhase;
using scenes::test::TitleGame;

// A title whose strip starts at `place` (start-up has reset it to 100; the box is set before the entry).
void enterAt(TitleGame& t, double place) {
    t.game.settings().set(shell::settings::kPuzzlePlace, place);
    ASSERT_TRUE(t.enterTitle());
}

void expectTwelveApart(TitleGame& t) {
    for (int i = 2; i <= 12; ++i) EXPECT_DOUBLE_EQ(t.thumbnail(i)->x() - t.thumbnail(i - 1)->x(), 200) << i;
}

// One step of `dx` from a press on thumbnail 1 (its own drag, one to one) or on the logo's band above
// the strip (the background's drag, 1.25 times).
double afterOneStep(double place, double dx, bool onBackground) {
    TitleGame t;
    enterAt(t, place);
    const double x0 = onBackground ? 240 : t.stripX(), y = onBackground ? 40 : 155;
    t.touch(TouchPhase::Began, x0, y);
    t.touch(TouchPhase::Moved, x0 + dx, y);
    t.touch(TouchPhase::Ended, x0 + dx, y);
    expectTwelveApart(t);
    return t.stripX();
}

TEST(TitleStrip, BoundsAreExcludedAndAStepAcrossIsDroppedWhole) {
    struct Case {
        double place, dx;
        bool onBackground;
        double expected;
    };
    const Case cases[] = {
        {100, 5, false, 100},  // at the upper bound after a launch: only leftwards
        {100, -5, false, 95},
        {90, 10, false, 90},  // exactly onto 100: dropped
        {90, 9.5, false, 99.5},
        {-1800, -15, false, -1800},  // exactly onto -1815: dropped
        {-1800, -14, false, -1814},
        {-1800, -40, false, -1800},  // across: not shortened to the bound
        {-1800, 40, false, -1760},
        {50, -40, true, 0},  // the background drags a quarter faster
        {50, 40, true, 50},  // 50 + 50 = 100: dropped
        {50, 39, true, 98.75},
        {-1780, -28, true, -1780},  // -1815 exactly
        {-1780, -27.5, true, -1814.375},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(afterOneStep(c.place, c.dx, c.onBackground), c.expected)
            << "from " << c.place << " by " << c.dx << (c.onBackground ? " on the background" : "");
    }
}

// A drag of many moves, one per frame: the thumbnail's moves the strip with the finger, the background's
// keeps all of its movement across frames (its drag flag lasts until the touch ends), and a step lost at a
// bound is never made up.
TEST(TitleStrip, DragsAcrossFramesAndLostSteps) {
    {
        TitleGame t;
        enterAt(t, 0);
        t.touch(TouchPhase::Began, 240, 40);
        for (int i = 1; i <= 8; ++i) t.touch(TouchPhase::Moved, 240 - 10 * i, 40);
        t.touch(TouchPhase::Ended, 160, 40);
        EXPECT_DOUBLE_EQ(t.stripX(), -100);
        EXPECT_FALSE(t.title()->isDragging());
    }
    {
        TitleGame t;
        enterAt(t, 80);
        t.touch(TouchPhase::Began, 80, 155);
        t.touch(TouchPhase::Moved, 95, 155);   // 95: kept
        t.touch(TouchPhase::Moved, 105, 155);  // 105: dropped
        t.touch(TouchPhase::Moved, 100, 155);  // back by 5 from the finger's 105: 90
        EXPECT_DOUBLE_EQ(t.stripX(), 90);
        EXPECT_TRUE(t.title()->isDragging());
        t.touch(TouchPhase::Ended, 100, 155);
        EXPECT_FALSE(t.title()->isDragging());
        EXPECT_EQ(t.game.currentScene(), "title");
    }
}

// A lift less than 10 units left or right of the press is a tap, however far the finger went up or down;
// exactly 10 is not, and the thumbnail comes back to full opacity.
TEST(TitleStrip, TapTolerance) {
    struct Case {
        double dx, dy;
        bool tap;
    };
    const Case cases[] = {{0, 0, true},   {-9, 0, true},  {9, 0, true},     {-10, 0, false}, {10, 0, false},
                          {9.9, 0, true}, {0, 120, true}, {-9, -100, true}, {30, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lifted " << c.dx << ", " << c.dy << " from the press");
        TitleGame t;
        enterAt(t, -300);  // thumbnail 3 at 100, room to move both ways
        t.touch(TouchPhase::Began, 100, 155);
        EXPECT_EQ(t.thumbnail(3)->alpha(), 0.5);
        t.touch(TouchPhase::Moved, 100 + c.dx, 155 + c.dy);
        t.touch(TouchPhase::Ended, 100 + c.dx, 155 + c.dy);
        t.game.runMs(100);
        EXPECT_EQ(t.game.changing(), c.tap);
        EXPECT_EQ(t.thumbnail(3)->alpha(), c.tap ? 0.5 : 1);
        ASSERT_TRUE(t.game.settle());
        EXPECT_EQ(t.game.currentScene(), c.tap ? "puzzle3" : "title");
    }
}

// The whole touch belongs to the thumbnail that was pressed: released over another, it opens nothing; a
// second tap in the 100 ms wait reaches no handler; a cancelled press leaves the thumbnail idle and no
// later end can open it.
TEST(TitleStrip, OneTouchOneThumbnailOneChange) {
    {
        TitleGame t;
        enterAt(t, 100);
        t.touch(TouchPhase::Began, 100, 155);
        t.touch(TouchPhase::Moved, 200, 155);  // the strip stays at its bound
        t.touch(TouchPhase::Moved, 300, 155);
        t.touch(TouchPhase::Ended, 300, 155);  // over thumbnail 2
        EXPECT_EQ(t.thumbnail(1)->alpha(), 1);
        t.game.runMs(500);
        EXPECT_EQ(t.game.currentScene(), "title");
        EXPECT_FALSE(t.game.changing());
    }
    {
        TitleGame t;
        enterAt(t, 100);
        t.game.tap(100, 155);
        t.game.tap(300, 155);
        EXPECT_EQ(t.thumbnail(2)->alpha(), 1) << "no handler saw the second tap";
        t.game.runMs(100);
        ASSERT_TRUE(t.game.settle());
        t.game.runMs(1000);
        EXPECT_EQ(t.game.currentScene(), "puzzle1");
    }
    {
        TitleGame t;
        enterAt(t, 100);
        t.touch(TouchPhase::Began, 100, 155);
        t.touch(TouchPhase::Cancelled, 100, 155);
        EXPECT_EQ(t.thumbnail(1)->alpha(), 1);
        EXPECT_FALSE(t.title()->isDragging());
        // A touch that begins on the logo and ends over thumbnail 1 where the cancelled press began.
        t.touch(TouchPhase::Began, 100, 40);
        t.touch(TouchPhase::Moved, 100, 155);
        t.touch(TouchPhase::Ended, 100, 155);
        t.game.runMs(500);
        EXPECT_EQ(t.game.currentScene(), "title");
        EXPECT_FALSE(t.game.changing());
    }
}

// The strip comes back exactly where it was left, a fraction included, and every launch puts it back
// at 100.
TEST(TitleStrip, PuzzlePlaceAcrossAVisitAndALaunch) {
    eng::test::TempDir docs;
    shell::test::GameOptions o;
    o.documentsFolder = docs.str();
    double left = 0;
    {
        TitleGame t(o);
        ASSERT_TRUE(t.enterTitle());
        EXPECT_DOUBLE_EQ(t.stripX(), 100);
        t.touch(TouchPhase::Began, 240, 40);
        for (double x : {237.0, 229.6, 201.3}) t.touch(TouchPhase::Moved, x, 40);
        t.touch(TouchPhase::Ended, 201.3, 40);
        left = t.stripX();
        EXPECT_NEAR(left, 100 + (201.3 - 240) * 1.25, 1e-9);
        const double x2 = t.thumbnail(2)->x();
        ASSERT_TRUE(t.openPuzzleAt(x2));
        EXPECT_EQ(t.game.currentScene(), "puzzle2");
        EXPECT_EQ(t.savedSettings()["puzzleplace"].get<double>(), left);
        ASSERT_TRUE(t.enterTitle());
        EXPECT_EQ(t.stripX(), left) << "exactly";
        expectTwelveApart(t);
        EXPECT_EQ(t.thumbnail(2)->alpha(), 1) << "a fresh build";
    }
    {
        TitleGame t(o);
        ASSERT_TRUE(t.enterTitle());
        EXPECT_DOUBLE_EQ(t.stripX(), 100) << "start-up resets the strip at every launch";
    }
}

// The whole way a child goes: a thumbnail opens its puzzle, the puzzle's back arrow returns to the title,
// which shows the strip where it was.
TEST(TitleStrip, ThePuzzlesBackArrowReturnsToTheStripWhereItWas) {
    TitleGame t;
    ASSERT_TRUE(t.enterTitle());
    t.game.drag(240, 40, 20, 40, 11);  // 220 units to the left, times 1.25
    const double left = t.stripX();
    EXPECT_DOUBLE_EQ(left, 100 - 275);
    ASSERT_TRUE(t.openPuzzleAt(t.thumbnail(4)->x()));
    EXPECT_EQ(t.game.currentScene(), "puzzle4");
    ASSERT_TRUE(t.game.tapObject("backButton"));
    t.game.runMs(200);
    ASSERT_TRUE(t.game.settle());
    EXPECT_EQ(t.game.currentScene(), "title");
    EXPECT_EQ(t.stripX(), left);
}

}  // namespace
