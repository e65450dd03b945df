// Playing a puzzle through the touch dispatcher: whole puzzles solved piece by piece with the refill
// and the randomize fade at their counts, the snap test, the miss and its glide back, taps, lifts over
// a piece never picked up, cancelled drags, and what a touch that slides onto a piece picks up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "puzzle/fairy_dust.hpp"
#include "shell/settings.hpp"
#include "tests/puzzle/play_support.hpp"
#include "tests/puzzle/puzzle_support.hpp"

namespace {

using puzzle::test::dragPieceHome;
using puzzle::test::dragPieceTo;
using puzzle::test::enterPuzzle;
using puzzle::test::leaveByBackKey;
using puzzle::test::ScenePeer;
using puzzle::test::timesPlayed;
using puzzle::test::touchPointOf;
using puzzle::test::trayPiece;
using shell::test::Game;
using TP = eng::TouchPhase;

double trayScale(int n) {
    return n == 24 ? 0.3 : n == 9 ? 0.2 : 0.25;
}

// ---------------------------------------------------------------------------------------------------
// Whole puzzles

class WholePuzzle : public testing::TestWithParam<int> {};

// Every piece dragged home in turn, each quickly (three frames in hand, so not yet at full size): each
// snaps onto its home at full size with the chime and the fairy dust; the refill and the randomize fade
// come at the snaps their grid gives; the last snap starts the celebration.
TEST_P(WholePuzzle, IsSolvedPieceByPieceThroughTheDispatcher) {
    const int n = GetParam();
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, n / 2, n);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    puzzle::PuzzleState& s = peer.state();
    const int fadeAt = n < 13 ? 1 : n - 12;
    game.clearRecords();
    int snaps = 0;
    for (int k = trayPiece(peer); k != 0; k = trayPiece(peer)) {
        SCOPED_TRACE("snap " + std::to_string(snaps + 1) + ", piece " + std::to_string(k));
        std::set<int> waiting;
        for (int i = 1; i <= n; ++i)
            if (!s.play.piecePlaced[i] && !peer.image(i).isVisible()) waiting.insert(i);
        const double slotX = s.tray.trayX[k], slotY = s.tray.trayY[k];
        ASSERT_TRUE(dragPieceHome(game, peer, k, 2));
        ++snaps;
        ASSERT_TRUE(s.play.piecePlaced[k]);
        EXPECT_EQ(s.play.placedCount, snaps);
        EXPECT_EQ(std::tuple(peer.image(k).x(), peer.image(k).y()),
                  std::tuple(s.setup.homeX[k], s.setup.homeY[k]));
        EXPECT_DOUBLE_EQ(peer.image(k).xScale(), s.setup.resolutionScale);
        EXPECT_FALSE(peer.image(k).hasTouchListeners());
        EXPECT_EQ(std::tuple(s.setup.fairyDustEmitter->x(), s.setup.fairyDustEmitter->y()),
                  std::tuple(s.setup.homeX[k], s.setup.homeY[k]));
        // The refill: one waiting piece shows on the freed slot while twelve or more are unplaced.
        int refilled = 0;
        for (int i : waiting) {
            if (!peer.image(i).isVisible()) continue;
            ++refilled;
            EXPECT_EQ(std::tuple(peer.image(i).x(), peer.image(i).y()), std::tuple(slotX, slotY));
        }
        EXPECT_EQ(refilled, snaps <= n - 12 ? 1 : 0);
        EXPECT_EQ(s.play.randomizeFaded, snaps >= fadeAt);
        if (s.celebration.puzzleComplete) break;
        // Pieces 5 and up bring the back button above the piece just placed; 1 to 4 leave it below.
        const auto& kids = peer.group().children();
        EXPECT_EQ(kids.back().get(),
                  k >= 5 ? static_cast<eng::DisplayObject*>(s.board.backButton.get())
                         : static_cast<eng::DisplayObject*>(s.board.pieceImages[k].image.get()));
        if (snaps == fadeAt) {
            game.runMs(400);
            EXPECT_DOUBLE_EQ(s.board.randomizeButton->alpha(), 0.0);
        }
    }
    EXPECT_EQ(snaps, n);
    EXPECT_TRUE(s.celebration.puzzleComplete);
    EXPECT_GT(game.app().Particles()->particleCount(puzzle::kFairyDustEmitter), 0u);
    EXPECT_EQ(timesPlayed(game, "boing2.wav"), n);
    EXPECT_EQ(timesPlayed(game, "chime.wav"), n);
    EXPECT_EQ(timesPlayed(game, "return1.wav"), 0);
    EXPECT_EQ(timesPlayed(game, "applause.wav"), 1);
    EXPECT_DOUBLE_EQ(s.board.randomizeButton->alpha(), 0.0);
    EXPECT_TRUE(leaveByBackKey(game));
}

INSTANTIATE_TEST_SUITE_P(Grids, WholePuzzle, testing::Values(9, 12, 16, 20, 24));

// ---------------------------------------------------------------------------------------------------
// The snap test

// Where the anchor point is released, relative to the home: strictly within the margin on both axes
// snaps, exactly on it misses.
TEST(SnapTest, IsStrictlyInsideTheMarginOnBothAxes) {
    struct Case {
        double margin;
        double dx, dy;
        bool snaps;
    };
    const std::vector<Case> cases = {
        {40, 0, 0, true},      {40, 39.9, 39.9, true}, {40, -39.9, -39.9, true}, {40, 39.9, -39.9, true},
        {40, 40, 0, false},    {40, -40, 0, false},    {40, 0, 40, false},       {40, 0, -40, false},
        {40, 39.9, 40, false}, {40, 41, 0, false},     {40, 0, -41, false},      {20, 19.9, 0, true},
        {20, 20, 0, false},    {20, 0, -19.9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "margin " << c.margin << ", released " << c.dx << ", " << c.dy);
        Game game;
        game.settings().set(shell::settings::kMargin, c.margin);
        puzzle::PuzzleScene* scene = enterPuzzle(game, 2, 12);
        ASSERT_NE(scene, nullptr);
        ScenePeer peer{*scene};
        const puzzle::PuzzleState& s = peer.state();
        const int k = 6;
        // Touched on its anchor point, so the piece lands exactly where the finger is lifted.
        const auto p = touchPointOf(peer, k);
        ASSERT_TRUE(p);
        ASSERT_EQ(std::tuple(p->x, p->y), std::tuple(peer.image(k).x(), peer.image(k).y()));
        game.clearRecords();
        ASSERT_TRUE(dragPieceTo(game, peer, k, s.setup.homeX[k] + c.dx, s.setup.homeY[k] + c.dy));
        EXPECT_EQ(s.play.piecePlaced[k], c.snaps);
        EXPECT_EQ(timesPlayed(game, "chime.wav"), c.snaps ? 1 : 0);
        EXPECT_EQ(timesPlayed(game, "return1.wav"), c.snaps ? 0 : 1);
        EXPECT_EQ(s.play.pieceHeld[k], c.snaps);  // a snap leaves the mark, a miss clears it
        EXPECT_TRUE(leaveByBackKey(game));
    }
}

// Neighbouring home boxes overlap where two rows lie 40 apart: a piece dropped nearer another's home
// but within its own margin snaps to its own; one dropped in another's box only misses.
TEST(SnapTest, TakesOnlyThePiecesOwnHome) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 6, 16);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    const puzzle::PuzzleState& s = peer.state();
    for (int tries = 0; tries < 50 && !(peer.piece(5).picked && peer.piece(1).picked); ++tries)
        peer.reshuffleTray();
    ASSERT_TRUE(peer.piece(5).picked && peer.piece(1).picked);
    ASSERT_EQ(std::tuple(s.setup.homeX[5], s.setup.homeY[5], s.setup.homeY[9]),
              std::tuple(150.0, 140.0, 180.0));
    ASSERT_TRUE(dragPieceTo(game, peer, 5, 150, 175));
    EXPECT_TRUE(s.play.piecePlaced[5]);
    EXPECT_EQ(std::tuple(peer.image(5).x(), peer.image(5).y()), std::tuple(150.0, 140.0));
    // Piece 1 dropped on piece 9's empty home.
    ASSERT_TRUE(dragPieceTo(game, peer, 1, s.setup.homeX[9], s.setup.homeY[9]));
    EXPECT_FALSE(s.play.piecePlaced[1]);
    EXPECT_TRUE(leaveByBackKey(game));
}

// ---------------------------------------------------------------------------------------------------
// Misses, taps, cancels, slides

// A miss: the return sound, then the piece shrinks to tray size and glides back to within a unit of
// its slot, at the steps of the animation.
TEST(PieceDrop, AMissGlidesBackToItsSlot) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 3, 20);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    const puzzle::PuzzleState& s = peer.state();
    const int k = trayPiece(peer);
    const double slotX = s.tray.trayX[k], slotY = s.tray.trayY[k];
    game.clearRecords();
    ASSERT_TRUE(dragPieceTo(game, peer, k, 300, 60, 8));
    EXPECT_FALSE(s.play.piecePlaced[k]);
    EXPECT_FALSE(s.play.pieceHeld[k]);
    EXPECT_TRUE(s.play.handFree);
    EXPECT_FALSE(game.rt().touch().focus());
    EXPECT_EQ(game.soundsPlayed(), (std::vector<std::string>{"boing2.wav", "return1.wav"}));
    // Held for nine frames: full size; the release's own frame shrinks it a step.
    EXPECT_DOUBLE_EQ(peer.image(k).xScale(), 0.45);
    game.runFrames(30);
    EXPECT_GT(std::abs(peer.image(k).x() - slotX), 0.0);
    EXPECT_LE(std::abs(peer.image(k).x() - slotX), 1.0);
    EXPECT_LE(std::abs(peer.image(k).y() - slotY), 1.0);
    EXPECT_DOUBLE_EQ(peer.image(k).xScale(), trayScale(20) * 0.5);
    // It takes a touch again where it rests.
    EXPECT_TRUE(touchPointOf(peer, k));
    EXPECT_TRUE(leaveByBackKey(game));
}

// A tap picks up and lets go at once: the pick-up and the return sound, the piece stays in its slot and
// shrinks back if it had begun to grow. A tap in the tray never snaps.
TEST(PieceDrop, ATapInTheTrayPicksUpAndReturns) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 4, 9);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    const int k = trayPiece(peer);
    const auto p = touchPointOf(peer, k);
    ASSERT_TRUE(p);
    const double x = peer.image(k).x(), y = peer.image(k).y();
    game.clearRecords();
    game.touch(TP::Began, p->x, p->y);
    game.runFrames(2);
    EXPECT_DOUBLE_EQ(peer.image(k).xScale(), 0.6 * 0.5);
    game.touch(TP::Ended, p->x, p->y);
    game.runFrames(1);
    EXPECT_EQ(game.soundsPlayed(), (std::vector<std::string>{"boing2.wav", "return1.wav"}));
    EXPECT_FALSE(peer.state().play.pieceHeld[k]);
    EXPECT_EQ(std::tuple(peer.image(k).x(), peer.image(k).y()), std::tuple(x, y));
    game.runFrames(5);
    EXPECT_DOUBLE_EQ(peer.image(k).xScale(), 0.2 * 0.5);
    EXPECT_TRUE(leaveByBackKey(game));
}

// A finger lifted over a tray piece it never picked up: begun where nothing takes the touch, the lift
// reaches the piece, whose drop sends it back with the return sound; begun on the back arrow, the arrow
// keeps the touch and the piece hears nothing. Either way the piece stays in its slot, not held.
TEST(PieceDrop, ALiftOverAPieceNeverPickedUp) {
    struct Case {
        const char* what;
        double x, y;  // where the touch begins
        std::vector<std::string> sounds;
    };
    const std::vector<Case> cases = {
        {"begun on the empty board", 250, 100, {"return1.wav"}},
        {"begun on the back arrow", 443, 295, {"button.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        puzzle::PuzzleScene* scene = enterPuzzle(game, 2, 12);
        ASSERT_NE(scene, nullptr);
        ScenePeer peer{*scene};
        const puzzle::PuzzleState& s = peer.state();
        const int k = trayPiece(peer);
        const auto p = touchPointOf(peer, k);
        ASSERT_TRUE(p);
        const double x = peer.image(k).x(), y = peer.image(k).y();
        game.clearRecords();
        game.touch(TP::Began, c.x, c.y);
        game.runFrames(1);
        game.touch(TP::Ended, p->x, p->y);
        game.runFrames(1);
        EXPECT_EQ(game.soundsPlayed(), c.sounds);
        EXPECT_FALSE(s.play.pieceHeld[k]);
        EXPECT_TRUE(s.play.handFree);
        EXPECT_FALSE(game.rt().touch().focus());
        EXPECT_EQ(std::tuple(peer.image(k).x(), peer.image(k).y()), std::tuple(x, y));
        EXPECT_TRUE(leaveByBackKey(game));
    }
}

// A cancelled drag (the window lost the touch) is a miss without a sound: it frees the hand and the
// focus, runs no snap even inside the home box, and the piece shrinks and glides back to its slot.
TEST(PieceDrop, ACancelledDragGoesBackToItsSlot) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 5, 12);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    const puzzle::PuzzleState& s = peer.state();
    const int k = trayPiece(peer);
    const auto p = touchPointOf(peer, k);
    ASSERT_TRUE(p);
    const double slotX = s.tray.trayX[k], slotY = s.tray.trayY[k];
    const double dx = s.setup.homeX[k] - peer.image(k).x(), dy = s.setup.homeY[k] - peer.image(k).y();
    game.clearRecords();
    game.touch(TP::Began, p->x, p->y);
    game.runFrames(1);
    game.touch(TP::Moved, p->x + dx, p->y + dy);
    game.runFrames(5);
    game.harness().lifecycle(eng::RawInput::Kind::FocusLost);
    game.runFrames(1);
    EXPECT_FALSE(s.play.piecePlaced[k]);
    EXPECT_FALSE(s.play.pieceHeld[k]);
    EXPECT_TRUE(s.play.handFree);
    EXPECT_FALSE(peer.piece(k).isFocus);
    EXPECT_FALSE(game.rt().touch().focus());
    EXPECT_EQ(game.soundsPlayed(), std::vector<std::string>{"boing2.wav"});
    game.runFrames(40);
    EXPECT_LE(std::abs(peer.image(k).x() - slotX), 1.0);
    EXPECT_LE(std::abs(peer.image(k).y() - slotY), 1.0);
    EXPECT_DOUBLE_EQ(peer.image(k).xScale(), 0.25 * 0.5);
    // The next touch picks it up as usual.
    ASSERT_TRUE(dragPieceHome(game, peer, k));
    EXPECT_TRUE(s.play.piecePlaced[k]);
    EXPECT_TRUE(leaveByBackKey(game));
}

// A touch that begins where nothing takes it and slides onto a piece picks that piece up at its first
// move over it, keeping the offset of that moment (no jump); sliding on over other pieces changes
// nothing. A touch that begins on the back arrow and slides onto a piece picks up nothing.
TEST(PieceDrag, ASlideOntoAPiecePicksItUpWithoutAJump) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 7, 12);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    const puzzle::PuzzleState& s = peer.state();
    int k = 0;
    for (int i = 1; i <= 12 && !k; ++i)
        if (s.tray.trayX[i] == 24 && s.tray.trayY[i] == 32) k = i;  // slot 1
    ASSERT_NE(k, 0);
    const auto p = touchPointOf(peer, k);
    ASSERT_TRUE(p);
    const double x = peer.image(k).x(), y = peer.image(k).y();
    game.touch(TP::Began, 250, 100);  // the empty board
    game.runFrames(1);
    EXPECT_TRUE(s.play.handFree);
    game.touch(TP::Moved, p->x, p->y);
    game.runFrames(1);
    EXPECT_FALSE(s.play.handFree);
    EXPECT_TRUE(s.play.pieceHeld[k]);
    EXPECT_EQ(std::tuple(peer.image(k).x(), peer.image(k).y()), std::tuple(x, y));
    // On over the piece of slot 3 and out onto the board: only piece k follows.
    game.touch(TP::Moved, 22, 82);
    game.runFrames(1);
    game.touch(TP::Moved, 200, 150);
    game.runFrames(1);
    int held = 0;
    for (int i = 1; i <= 12; ++i) held += s.play.pieceHeld[i] ? 1 : 0;
    EXPECT_EQ(held, 1);
    EXPECT_DOUBLE_EQ(peer.image(k).x(), x + 200 - p->x);
    game.touch(TP::Ended, 200, 150);
    game.runFrames(1);

    // From the back arrow onto a piece: the arrow keeps the touch.
    const int other = trayPiece(peer) == k ? 0 : trayPiece(peer);
    const int j = other ? other : k;
    const auto q = touchPointOf(peer, j);
    ASSERT_TRUE(q);
    game.touch(TP::Began, 443, 295);
    game.runFrames(1);
    game.touch(TP::Moved, q->x, q->y);
    game.runFrames(1);
    EXPECT_FALSE(s.play.pieceHeld[j]);
    EXPECT_TRUE(s.play.handFree);
    game.touch(TP::Ended, 300, 30);  // released outside the arrow: nothing happens
    game.runFrames(1);
    EXPECT_FALSE(game.changing());
    EXPECT_TRUE(leaveByBackKey(game));
}

}  // namespace
