// The board's buttons through the dispatcher: the press and its box, releases inside and outside, a
// cancelled press, the randomize button's reshuffle and its fade, and a press over a tray piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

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
using puzzle::test::topTouchable;
using puzzle::test::touchPointOf;
using puzzle::test::trayPiece;
using shell::test::Game;
using TP = eng::TouchPhase;

struct Step {
    TP phase;
    double x, y;
};

// Runs the steps one frame apart.
void play(Game& game, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        if (s.phase == TP::Cancelled) {
            game.harness().lifecycle(eng::RawInput::Kind::FocusLost);
        } else {
            game.touch(s.phase, s.x, s.y);
        }
        game.runFrames(1);
    }
}

// ---------------------------------------------------------------------------------------------------
// The back arrow

// Touches on the back arrow (drawn 420.95–465.05 × 272.6–317.4, box 411.5–474.5 × 263–327): whether
// the puzzle is left, with which opacity the arrow is seen on the way out or at rest, and how many
// presses sounded.
TEST(BackButton, PressFollowsTheFingerAndActsOnAReleaseInsideItsBox) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool leaves;
        double alpha;
        int clicks;
    };
    const std::vector<Case> cases = {
        {"a tap", {{TP::Began, 443, 295}, {TP::Ended, 443, 295}}, true, 0.5, 1},
        {"left edge",
         {{TP::Began, 443, 295}, {TP::Moved, 411.5, 295}, {TP::Ended, 411.5, 295}},
         true,
         0.5,
         1},
        {"right edge",
         {{TP::Began, 443, 295}, {TP::Moved, 474.5, 295}, {TP::Ended, 474.5, 295}},
         true,
         0.5,
         1},
        {"top edge", {{TP::Began, 443, 295}, {TP::Moved, 443, 263}, {TP::Ended, 443, 263}}, true, 0.5, 1},
        {"bottom edge", {{TP::Began, 443, 295}, {TP::Moved, 443, 327}, {TP::Ended, 443, 327}}, true, 0.5, 1},
        {"in the box, off the arrow",
         {{TP::Began, 430, 290}, {TP::Moved, 415, 268}, {TP::Ended, 415, 268}},
         true,
         0.5,
         1},
        {"out and back in",
         {{TP::Began, 443, 295}, {TP::Moved, 411.4, 295}, {TP::Moved, 420, 295}, {TP::Ended, 420, 295}},
         true,
         0.5,
         1},
        {"slid off",
         {{TP::Began, 443, 295}, {TP::Moved, 411.4, 295}, {TP::Ended, 411.4, 295}},
         false,
         1.0,
         1},
        {"slid off below",
         {{TP::Began, 443, 295}, {TP::Moved, 443, 327.1}, {TP::Ended, 443, 327.1}},
         false,
         1.0,
         1},
        {"lifted outside without a move", {{TP::Began, 443, 295}, {TP::Ended, 300, 200}}, false, 0.5, 1},
        {"from the board onto the arrow",
         {{TP::Began, 300, 200}, {TP::Moved, 443, 295}, {TP::Ended, 443, 295}},
         false,
         1.0,
         0},
        // A cancelled press ends the press: nothing lifted later on the arrow acts on it.
        {"cancelled, then lifted on it",
         {{TP::Began, 443, 295},
          {TP::Cancelled, 0, 0},
          {TP::Began, 300, 200},
          {TP::Moved, 443, 295},
          {TP::Ended, 443, 295}},
         false,
         1.0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        puzzle::PuzzleScene* scene = enterPuzzle(game, 8, 9);
        ASSERT_NE(scene, nullptr);
        ScenePeer peer{*scene};
        const eng::Handle<eng::Image> arrow = peer.state().board.backButton;
        game.clearRecords();
        play(game, c.steps);
        EXPECT_DOUBLE_EQ(arrow->alpha(), c.alpha);
        EXPECT_EQ(timesPlayed(game, "button.wav"), c.clicks);
        EXPECT_FALSE(peer.state().board.backActive);
        EXPECT_FALSE(game.rt().touch().focus());
        game.runMs(200);
        EXPECT_EQ(game.changing(), c.leaves);
        if (c.leaves) {
            ASSERT_TRUE(game.settle());
            EXPECT_EQ(game.currentScene(), "title");
        } else {
            // Both ways out are still there.
            EXPECT_TRUE(leaveByBackKey(game));
        }
    }
}

// The arrow leaves 200 ms after a release inside; a second tap and the back key in the wait reach no
// listener: one change, one release of the sounds.
TEST(BackButton, LeavesOnceAfterTwoHundredMilliseconds) {
    Game game;
    ASSERT_NE(enterPuzzle(game, 1, 9), nullptr);
    game.clearRecords();
    game.tap(443, 295);
    game.runFrames(4);  // 5 frames after the release
    EXPECT_FALSE(game.changing());
    game.tap(443, 295);
    game.pressBack();
    EXPECT_EQ(timesPlayed(game, "button.wav"), 1);
    EXPECT_TRUE(game.changing()) << "the change is asked for at the sixth frame, 200 ms on";
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.currentScene(), "title");
    int releases = 0;
    for (const auto& r : game.sounds())
        if (r.op == eng::SoundOp::Release && r.file == "chime.wav") ++releases;
    EXPECT_EQ(releases, 1);
}

// ---------------------------------------------------------------------------------------------------
// The randomize button and the reshuffle

// Every unplaced piece, sorted into those on a slot and those hidden at the origin; checks the tray's
// rule on the way.
struct Tray {
    std::map<int, int> slotOf;  // piece -> slot
    std::set<int> hidden;
};

Tray readTray(ScenePeer& peer) {
    static const std::vector<std::pair<double, double>> slots = {{24, 32},  {64, 32},  {22, 82},  {62, 82},
                                                                 {22, 128}, {60, 128}, {22, 178}, {62, 178},
                                                                 {22, 228}, {62, 228}, {22, 278}, {62, 278}};
    Tray t;
    const puzzle::PuzzleState& s = peer.state();
    for (int k = 1; k <= peer.pieces(); ++k) {
        if (s.play.piecePlaced[k]) continue;
        const eng::Image& img = peer.image(k);
        if (!peer.piece(k).picked) {
            EXPECT_FALSE(img.isVisible()) << k;
            EXPECT_EQ(std::tuple(img.x(), img.y(), s.tray.trayX[k], s.tray.trayY[k]),
                      std::tuple(0.0, 0.0, 0.0, 0.0));
            t.hidden.insert(k);
            continue;
        }
        EXPECT_TRUE(img.isVisible()) << k;
        const auto it = std::find(slots.begin(), slots.end(), std::pair{s.tray.trayX[k], s.tray.trayY[k]});
        EXPECT_NE(it, slots.end()) << k;
        t.slotOf[k] = static_cast<int>(it - slots.begin()) + 1;
    }
    return t;
}

// A release inside deals twelve of the unplaced pieces afresh onto slots 1 to 12, each on its slot at
// once, and hides the rest at the origin; placed pieces stay where they are; the button is shown again.
TEST(Randomize, DealsOnlyUnplacedPiecesWhileMoreThanTwelveAreLeft) {
    struct Case {
        int pieces;
        int placed;
        bool deals;
    };
    for (const Case& c :
         {Case{24, 0, true}, Case{24, 11, true}, Case{16, 3, true}, Case{20, 5, true}, Case{24, 12, false}}) {
        SCOPED_TRACE(std::to_string(c.placed) + " of " + std::to_string(c.pieces) + " placed");
        Game game;
        puzzle::PuzzleScene* scene = enterPuzzle(game, 9, c.pieces);
        ASSERT_NE(scene, nullptr);
        ScenePeer peer{*scene};
        const puzzle::PuzzleState& s = peer.state();
        std::map<int, std::pair<double, double>> homes;
        for (int i = 0; i < c.placed; ++i) {
            const int k = trayPiece(peer);
            ASSERT_TRUE(dragPieceHome(game, peer, k));
            homes[k] = {peer.image(k).x(), peer.image(k).y()};
        }
        game.runMs(400);  // past the fade, where there is one
        // A piece on its way back from a miss is taken off its way.
        const int gliding = trayPiece(peer);
        ASSERT_TRUE(dragPieceTo(game, peer, gliding, 250, 150));
        const Tray before = readTray(peer);
        game.clearRecords();
        game.tap(43, 306);
        const Tray after = readTray(peer);
        if (c.deals) {
            EXPECT_EQ(game.soundsPlayed(), std::vector<std::string>{"button.wav"});
            EXPECT_DOUBLE_EQ(s.board.randomizeButton->alpha(), 1.0);
            EXPECT_EQ(after.slotOf.size(), 12u);
            std::set<int> slots;
            for (const auto& [k, slot] : after.slotOf) slots.insert(slot);
            EXPECT_EQ(slots.size(), 12u);
            EXPECT_EQ(after.hidden.size(), static_cast<std::size_t>(c.pieces - c.placed - 12));
            for (const auto& [k, slot] : after.slotOf) {
                EXPECT_EQ(std::tuple(peer.image(k).x(), peer.image(k).y()),
                          std::tuple(s.tray.trayX[k], s.tray.trayY[k]));
            }
            EXPECT_TRUE(after.slotOf.count(gliding) + after.hidden.count(gliding) == 1);
        } else {
            // The faded button takes no touches: nothing changes, not even the order of the tray.
            EXPECT_EQ(timesPlayed(game, "button.wav"), 0);
            EXPECT_DOUBLE_EQ(s.board.randomizeButton->alpha(), 0.0);
            EXPECT_EQ(after.slotOf, before.slotOf);
        }
        for (const auto& [k, at] : homes) {
            EXPECT_TRUE(s.play.piecePlaced[k]);
            EXPECT_EQ(std::pair(peer.image(k).x(), peer.image(k).y()), at);
        }
        EXPECT_TRUE(leaveByBackKey(game));
    }
}

// With 9 or 12 pieces the button is transparent from the start and takes no touch: a tap on it
// neither sounds nor deals.
TEST(Randomize, IsOutOfReachWithNineOrTwelvePieces) {
    for (int n : {9, 12}) {
        Game game;
        puzzle::PuzzleScene* scene = enterPuzzle(game, 10, n);
        ASSERT_NE(scene, nullptr);
        ScenePeer peer{*scene};
        EXPECT_DOUBLE_EQ(peer.state().board.randomizeButton->alpha(), 0.0);
        const Tray before = readTray(peer);
        game.clearRecords();
        game.tap(43, 306);
        EXPECT_EQ(timesPlayed(game, "button.wav"), 0) << "only a piece lying there may answer";
        EXPECT_EQ(readTray(peer).slotOf, before.slotOf);
        EXPECT_TRUE(leaveByBackKey(game));
    }
}

// The box of the randomize button (36 × 33 around (43, 306), drawn 28.8 × 26.4): a move to (60, 306),
// off the drawn button, keeps the press and a release there deals; (61.1, 306) is outside.
TEST(Randomize, PressFollowsTheFingerInItsBox) {
    struct Case {
        double x, y;
        bool deals;
        double alpha;
    };
    for (const Case& c : {Case{60, 306, true, 1.0}, Case{61, 306, true, 1.0}, Case{25, 306, true, 1.0},
                          Case{43, 322.5, true, 1.0}, Case{61.1, 306, false, 1.0},
                          Case{24.9, 306, false, 1.0}, Case{43, 289.4, false, 1.0}}) {
        SCOPED_TRACE(testing::Message() << "released at " << c.x << ", " << c.y);
        Game game;
        puzzle::PuzzleScene* scene = enterPuzzle(game, 11, 16);
        ASSERT_NE(scene, nullptr);
        ScenePeer peer{*scene};
        const eng::Handle<eng::Image> button = peer.state().board.randomizeButton;
        const eng::Random before = game.app().random();
        game.touch(TP::Began, 43, 306);
        game.runFrames(1);
        EXPECT_DOUBLE_EQ(button->alpha(), 0.5);
        game.touch(TP::Moved, c.x, c.y);
        game.runFrames(1);
        EXPECT_DOUBLE_EQ(button->alpha(), c.deals ? 0.5 : 1.0);
        game.touch(TP::Ended, c.x, c.y);
        game.runFrames(1);
        EXPECT_DOUBLE_EQ(button->alpha(), c.alpha);
        eng::Random untouched = before;
        eng::Random now = game.app().random();
        EXPECT_EQ(untouched.next() != now.next(), c.deals) << "a deal draws from the scene's numbers";
        EXPECT_TRUE(leaveByBackKey(game));
    }
}

// A press on the randomize button over a tray piece lying beneath it deals; it never lifts the piece.
TEST(Randomize, APressOverATrayPieceDoesNotLiftIt) {
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        shell::test::GameOptions o;
        o.seed = seed;
        Game game(o);
        puzzle::PuzzleScene* scene = enterPuzzle(game, 12, 24);
        ASSERT_NE(scene, nullptr);
        ScenePeer peer{*scene};
        const puzzle::PuzzleState& s = peer.state();
        // A point of the drawn button over which a piece lies too.
        std::optional<shell::test::Point> spot;
        for (double x = 29; x <= 57 && !spot; x += 0.5)
            for (double y = 293; y <= 319 && !spot; y += 0.5) {
                if (topTouchable(peer, x, y) != s.board.randomizeButton.get()) continue;
                for (int k = 1; k <= 24; ++k)
                    if (peer.image(k).isVisible() && peer.image(k).hitTestContent(x, y))
                        spot = shell::test::Point{x, y};
            }
        if (!spot) continue;
        game.clearRecords();
        game.tap(spot->x, spot->y);
        EXPECT_EQ(game.soundsPlayed(), std::vector<std::string>{"button.wav"});
        EXPECT_TRUE(s.play.handFree);
        for (int k = 1; k <= 24; ++k) EXPECT_FALSE(s.play.pieceHeld[k]) << k;
        EXPECT_TRUE(leaveByBackKey(game));
        return;
    }
    FAIL() << "no deal put a piece under the randomize button";
}

// Once the fade has begun the button does nothing: a press during the 400 ms fade neither sounds nor
// deals nor shows the button again, and it stays at opacity 0. A cancelled press restores the button.
TEST(Randomize, StaysFadedOnceItsFadeHasBegunAndACancelledPressLeavesItIdle) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 1, 16);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    const puzzle::PuzzleState& s = peer.state();
    const eng::Handle<eng::Image> button = s.board.randomizeButton;

    play(game, {{TP::Began, 43, 306}, {TP::Cancelled, 0, 0}});
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
    EXPECT_FALSE(s.board.randomizeActive);
    const eng::Random before = game.app().random();
    play(game, {{TP::Began, 200, 200}, {TP::Moved, 43, 306}, {TP::Ended, 43, 306}});
    eng::Random a = before, b = game.app().random();
    EXPECT_EQ(a.next(), b.next()) << "a cancelled press dealt later";

    for (int i = 0; i < 4; ++i) ASSERT_TRUE(dragPieceHome(game, peer, trayPiece(peer), 2));
    ASSERT_TRUE(s.play.randomizeFaded);
    game.runFrames(3);
    EXPECT_GT(button->alpha(), 0.0);
    game.clearRecords();
    const eng::Random during = game.app().random();
    game.touch(TP::Began, 43, 306);
    game.runFrames(1);
    EXPECT_EQ(timesPlayed(game, "button.wav"), 0);
    game.touch(TP::Ended, 43, 306);
    game.runMs(400);
    eng::Random c = during, d = game.app().random();
    EXPECT_EQ(c.next(), d.next()) << "a press during the fade dealt";
    EXPECT_DOUBLE_EQ(button->alpha(), 0.0);
    EXPECT_TRUE(leaveByBackKey(game));
}

}  // namespace
