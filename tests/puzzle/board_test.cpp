// The board: what the scene stacks at its first frame, the first deal, the refill after a snap, and the
// per-frame grow, shrink and glide of the pieces. Snaps and holds are made on the scene's state here;
// the touch tests play the same through the dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "puzzle/splat.hpp"
#include "shell/settings.hpp"
#include "tests/puzzle/puzzle_support.hpp"
#include "tests/puzzle/scene_peer.hpp"

namespace {

using puzzle::test::enterPuzzle;
using puzzle::test::leaveByBackKey;
using puzzle::test::ScenePeer;
using shell::test::Game;

constexpr int kGrids[] = {9, 12, 16, 20, 24};

struct Slot {
    double x, y;
};
// The tray's slots, as the children see them: two columns, six rows.
const std::vector<Slot> kSlots = {{24, 32},  {64, 32},  {22, 82},  {62, 82},  {22, 128}, {60, 128},
                                  {22, 178}, {62, 178}, {22, 228}, {62, 228}, {22, 278}, {62, 278}};

double trayScale(int n) {
    return n == 24 ? 0.3 : n == 9 ? 0.2 : 0.25;
}

// ---------------------------------------------------------------------------------------------------
// Stacking at the first frame

struct StackCase {
    int pieces;
    bool backHelp;
    bool outline;
    int puzzle;
};

std::string caseName(const testing::TestParamInfo<StackCase>& info) {
    const StackCase& c = info.param;
    return std::to_string(c.pieces) + "pieces_" + (c.backHelp ? "help" : "nohelp") + "_" +
           (c.outline ? "outline" : "nooutline") + "_puzzle" + std::to_string(c.puzzle);
}

std::vector<StackCase> stackCases() {
    std::vector<StackCase> out;
    int k = 0;
    for (int n : kGrids)
        for (bool help : {true, false})
            for (bool outline : {true, false}) out.push_back({n, help, outline, k++ % 12 + 1});
    return out;
}

class FirstFrameStacking : public testing::TestWithParam<StackCase> {};

TEST_P(FirstFrameStacking, FollowsTheBuildOrderWithTheButtonsAdoptedOnTop) {
    const StackCase c = GetParam();
    Game game;
    game.settings().set(shell::settings::kBackHelp, c.backHelp);
    game.settings().set(shell::settings::kOutline, c.outline);
    puzzle::PuzzleScene* scene = enterPuzzle(game, c.puzzle, c.pieces);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    const puzzle::PuzzleState& s = peer.state();

    std::vector<const eng::DisplayObject*> want;
    for (int i = 1; i <= puzzle::kRosterSize; ++i)
        if (s.ponies.ponySprites[i]) want.push_back(s.ponies.ponySprites[i].get());
    if (s.setup.decorations.has(1)) want.push_back(s.setup.decorations[1].get());
    want.push_back(s.setup.boardBackdrop.get());
    want.push_back(s.setup.puzzleFrame.get());
    for (int i = 1; i <= c.pieces; ++i) want.push_back(s.board.pieceImages[i].image.get());
    if (c.backHelp) want.push_back(s.board.backHelpImage.get());
    if (c.outline) want.push_back(s.board.outlineImage.get());
    want.push_back(s.board.finishedPicture.get());
    want.push_back(s.setup.fairyDustEmitter.get());
    want.push_back(s.board.splatEmitter.get());
    want.push_back(s.board.backButton.get());
    want.push_back(s.board.randomizeButton.get());

    std::vector<const eng::DisplayObject*> got;
    for (const auto& child : peer.group().children()) got.push_back(child.get());
    EXPECT_EQ(got, want);
    for (const auto* obj : want) EXPECT_NE(obj, nullptr);

    // What is hidden, what shows and how.
    for (int i = 1; i <= puzzle::kRosterSize; ++i)
        if (s.ponies.ponySprites[i]) {
            EXPECT_FALSE(s.ponies.ponySprites[i]->isVisible());
        }
    EXPECT_FALSE(s.board.finishedPicture->isVisible());
    EXPECT_EQ(s.board.backHelpImage.alive(), c.backHelp);
    EXPECT_EQ(s.board.outlineImage.alive(), c.outline);
    if (c.backHelp) {
        EXPECT_DOUBLE_EQ(s.board.backHelpImage->alpha(), 0.3);
        EXPECT_DOUBLE_EQ(s.board.backHelpImage->x(), 288);
    }
    if (c.outline) {
        EXPECT_DOUBLE_EQ(s.board.outlineImage->width(), 388);
        EXPECT_DOUBLE_EQ(s.board.outlineImage->x(), 290);
    }
    EXPECT_DOUBLE_EQ(s.board.finishedPicture->x(), 287.5);
    EXPECT_DOUBLE_EQ(s.board.randomizeButton->alpha(), c.pieces < 13 ? 0.0 : 1.0);
    EXPECT_DOUBLE_EQ(s.board.randomizeButton->xScale(), 0.8);
    EXPECT_DOUBLE_EQ(s.board.backButton->xScale(), 0.7);
    EXPECT_EQ(s.board.backButton->ownerTag(), scene->sceneName());
    EXPECT_EQ(s.board.randomizeButton->ownerTag(), scene->sceneName());
    // 960 x 640 is the 2x tier: every piece starts at tray scale times one half.
    for (int i = 1; i <= c.pieces; ++i) {
        EXPECT_DOUBLE_EQ(peer.image(i).xScale(), trayScale(c.pieces) * 0.5);
        EXPECT_DOUBLE_EQ(peer.image(i).yScale(), trayScale(c.pieces) * 0.5);
        EXPECT_TRUE(peer.image(i).isMasked());
    }
    EXPECT_TRUE(leaveByBackKey(game));
}

INSTANTIATE_TEST_SUITE_P(Grids, FirstFrameStacking, testing::ValuesIn(stackCases()), caseName);

// Mask offsets are table units times the tier's factor, so at full size the mask lies the table's
// units off at either tier; the anchors are the table's fractions of the frame.
TEST(BoardBuild, MasksAndAnchorsFollowTheTablesAtBothTiers) {
    for (const auto& [width, height, factor] : {std::tuple{960, 640, 2}, std::tuple{1440, 960, 4}}) {
        SCOPED_TRACE(width);
        shell::test::GameOptions o;
        o.width = width;
        o.height = height;
        Game game(o);
        puzzle::PuzzleScene* scene = enterPuzzle(game, 2, 12);
        ASSERT_NE(scene, nullptr);
        ScenePeer peer{*scene};
        const puzzle::SetupState& s = peer.state().setup;
        EXPECT_DOUBLE_EQ(s.resolutionFactor, factor);
        for (int i = 1; i <= 12; ++i) {
            const eng::MaskData* mask = peer.image(i).mask();
            ASSERT_NE(mask, nullptr);
            EXPECT_DOUBLE_EQ(mask->offsetX, s.maskOffsetX[i] * factor);
            EXPECT_DOUBLE_EQ(mask->offsetY, s.maskOffsetY[i] * factor);
            EXPECT_DOUBLE_EQ(peer.image(i).anchorX(), s.pieceAnchorX[i]);
            EXPECT_DOUBLE_EQ(peer.image(i).xScale(), 0.25 / factor);
        }
        // Piece 1 of the 12-grid: offset (-27, -20), anchor (0.34375, 0.4375).
        EXPECT_DOUBLE_EQ(peer.image(1).mask()->offsetX, -27.0 * factor);
        EXPECT_DOUBLE_EQ(peer.image(1).anchorY(), 0.4375);
        EXPECT_TRUE(leaveByBackKey(game));
    }
}

// ---------------------------------------------------------------------------------------------------
// First deal

class FirstDeal : public testing::TestWithParam<int> {};

TEST_P(FirstDeal, FillsEverySlotWithADistinctPieceAndHidesTheRestAtTheOrigin) {
    const int n = GetParam();
    const int slots = n == 9 ? 9 : 12;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        shell::test::GameOptions o;
        o.seed = seed;
        Game game(o);
        puzzle::PuzzleScene* scene = enterPuzzle(game, 5, n);
        ASSERT_NE(scene, nullptr);
        ScenePeer peer{*scene};
        const puzzle::TrayState& t = peer.state().tray;
        std::map<int, int> pieceInSlot;  // slot -> piece
        int hidden = 0;
        for (int i = 1; i <= n; ++i) {
            const eng::Image& img = peer.image(i);
            if (peer.piece(i).picked) {
                auto slot = std::find_if(kSlots.begin(), kSlots.end(), [&](const Slot& sl) {
                    return sl.x == t.trayX[i] && sl.y == t.trayY[i];
                });
                ASSERT_NE(slot, kSlots.end()) << "piece " << i;
                const int number = static_cast<int>(slot - kSlots.begin()) + 1;
                EXPECT_TRUE(pieceInSlot.emplace(number, i).second) << "slot " << number << " dealt twice";
                EXPECT_TRUE(img.isVisible());
                EXPECT_DOUBLE_EQ(img.x(), t.trayX[i]);
                EXPECT_DOUBLE_EQ(img.y(), t.trayY[i]);
            } else {
                ++hidden;
                EXPECT_FALSE(img.isVisible());
                EXPECT_EQ(std::tuple(img.x(), img.y(), t.trayX[i], t.trayY[i]),
                          std::tuple(0.0, 0.0, 0.0, 0.0));
            }
        }
        EXPECT_EQ(static_cast<int>(pieceInSlot.size()), slots);
        EXPECT_EQ(pieceInSlot.rbegin()->first, slots);  // slots 1..count, none beyond
        EXPECT_EQ(hidden, n - slots);
        EXPECT_EQ(t.traySlotsFilled, slots);
        for (int s = 1; s <= 12; ++s) EXPECT_EQ(t.traySlotTaken[s], s <= slots) << "slot " << s;
        EXPECT_TRUE(leaveByBackKey(game));
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, FirstDeal, testing::ValuesIn(kGrids));

// Every waiting piece is as likely as any other to be dealt first (slot 1), over many deals.
TEST(TrayDeal, DealsEveryWaitingPieceAlike) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 1, 24);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    puzzle::TrayState& t = peer.state().tray;
    // Pieces 1..6 placed for good: never dealt again.
    for (int k = 1; k <= 6; ++k) {
        peer.state().play.piecePlaced[k] = true;
        peer.piece(k).picked = true;
    }
    std::vector<int> first(25, 0);
    constexpr int kDeals = 3600;
    for (int d = 0; d < kDeals; ++d) {
        for (int k = 7; k <= 24; ++k) peer.piece(k).picked = false;
        t.traySlotsFilled = 0;
        t.traySlotTaken.assign(12, false);
        peer.fillTray();
        for (int k = 7; k <= 24; ++k)
            if (t.trayX[k] == 24 && t.trayY[k] == 32 && peer.piece(k).picked) ++first[k];
    }
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(first[k], 0);
    for (int k = 7; k <= 24; ++k) EXPECT_NEAR(first[k], kDeals / 18.0, 60.0) << "piece " << k;
}

// ---------------------------------------------------------------------------------------------------
// Refill

// The refill comes from a random start r and takes the first waiting piece at or after it, going on
// with 1 after N; it lands exactly on the freed slot at once, shown, at tray scale.
TEST(TrayRefill, TakesTheFirstWaitingPieceFromARandomStartCyclically) {
    for (int n : {16, 20, 24}) {
        SCOPED_TRACE(n);
        Game game;
        puzzle::PuzzleScene* scene = enterPuzzle(game, 3, n);
        ASSERT_NE(scene, nullptr);
        ScenePeer peer{*scene};
        puzzle::PuzzleState& s = peer.state();
        for (int snaps = 1;; ++snaps) {
            int k = 1;
            while (s.play.piecePlaced[k] || !peer.piece(k).picked) ++k;
            // Which piece should come: replay the scene's generator.
            eng::Random replay = game.app().random();
            const int start = static_cast<int>(replay.random(1, n));
            const bool acts = n - (s.play.placedCount + 1) > 11;
            int expected = 0;
            for (int step = 0; step < n && acts && !expected; ++step) {
                const int probe = (start - 1 + step) % n + 1;
                if (!peer.piece(probe).picked) expected = probe;
            }
            const double slotX = s.tray.trayX[k], slotY = s.tray.trayY[k];
            peer.snap(k);
            EXPECT_EQ(acts, snaps <= n - 12) << "snap " << snaps;
            if (acts) {
                ASSERT_NE(expected, 0);
                EXPECT_TRUE(peer.piece(expected).picked);
                EXPECT_TRUE(peer.image(expected).isVisible());
                EXPECT_EQ(std::tuple(peer.image(expected).x(), peer.image(expected).y()),
                          std::tuple(slotX, slotY));
                EXPECT_EQ(std::tuple(s.tray.trayX[expected], s.tray.trayY[expected]),
                          std::tuple(slotX, slotY));
                EXPECT_DOUBLE_EQ(peer.image(expected).xScale(), trayScale(n) * 0.5);
            }
            // The snapped piece keeps its slot as its tray position; the slot stays marked taken.
            EXPECT_EQ(std::tuple(s.tray.trayX[k], s.tray.trayY[k]), std::tuple(slotX, slotY));
            EXPECT_EQ(s.tray.refillProbe, 1);
            EXPECT_FALSE(s.tray.refillFound);
            EXPECT_EQ(s.tray.traySlotsFilled, 12);
            if (!acts) {
                EXPECT_EQ(snaps, n - 11);
                break;
            }
        }
        // Once twelve pieces are left, every unplaced piece has a slot.
        for (int k = 1; k <= n; ++k)
            if (!s.play.piecePlaced[k]) {
                EXPECT_TRUE(peer.piece(k).picked) << "piece " << k;
            }
        EXPECT_TRUE(leaveByBackKey(game));
    }
}

// With 9 and 12 pieces every piece is in the tray from the start and no snap refills.
TEST(TrayRefill, NeverActsWithNineOrTwelvePieces) {
    for (int n : {9, 12}) {
        SCOPED_TRACE(n);
        Game game;
        puzzle::PuzzleScene* scene = enterPuzzle(game, 4, n);
        ASSERT_NE(scene, nullptr);
        ScenePeer peer{*scene};
        puzzle::PuzzleState& s = peer.state();
        const eng::Random before = game.app().random();
        peer.snap(n);
        eng::Random after = game.app().random();
        eng::Random copy = before;
        EXPECT_EQ(copy.next(), after.next()) << "the refill drew a random number";
        EXPECT_EQ(s.tray.refillProbe, 1);
        EXPECT_TRUE(leaveByBackKey(game));
    }
}

// A refill whose start falls on picked pieces up to N goes on with piece 1.
TEST(TrayRefill, GoesOnWithPieceOneAfterTheLast) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 6, 16);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    puzzle::PuzzleState& s = peer.state();
    // Only piece 1 waits: every other piece is picked, piece 16 is the one that snaps.
    for (int k = 2; k <= 16; ++k) {
        peer.piece(k).picked = true;
        peer.image(k).setVisible(true);
    }
    peer.piece(1).picked = false;
    peer.image(1).setVisible(false);
    s.tray.trayX[16] = 62;
    s.tray.trayY[16] = 278;
    peer.snap(16);
    EXPECT_TRUE(peer.piece(1).picked);
    EXPECT_TRUE(peer.image(1).isVisible());
    EXPECT_EQ(std::tuple(peer.image(1).x(), peer.image(1).y()), std::tuple(62.0, 278.0));
}

// ---------------------------------------------------------------------------------------------------
// Grow, shrink and glide

// The scale after each frame, in units of resolutionScale, for a held piece from tray size and for a
// released one from full size.
TEST(PieceAnimation, GrowsInFourFramesAndShrinksBackToTraySize) {
    struct Case {
        int pieces;
        std::vector<double> grow;
        std::vector<double> shrink;
    };
    const std::vector<Case> cases = {
        {24, {0.5, 0.7, 0.9, 1.0, 1.0}, {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.3}},
        {16, {0.45, 0.65, 0.85, 1.0, 1.0}, {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.25, 0.25}},
        {9, {0.4, 0.6, 0.8, 1.0, 1.0}, {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.2}},
    };
    for (const auto& [width, height, rs] : {std::tuple{960, 640, 0.5}, std::tuple{1440, 960, 0.25}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.pieces) + " pieces at " + std::to_string(width));
            shell::test::GameOptions o;
            o.width = width;
            o.height = height;
            Game game(o);
            puzzle::PuzzleScene* scene = enterPuzzle(game, 7, c.pieces);
            ASSERT_NE(scene, nullptr);
            ScenePeer peer{*scene};
            int k = 1;
            while (!peer.piece(k).picked) ++k;
            peer.hold(k, true);
            for (double want : c.grow) {
                game.runFrames(1);
                EXPECT_DOUBLE_EQ(peer.image(k).xScale(), want * rs);
                EXPECT_DOUBLE_EQ(peer.image(k).yScale(), want * rs);
            }
            peer.hold(k, false);
            for (double want : c.shrink) {
                game.runFrames(1);
                EXPECT_DOUBLE_EQ(peer.image(k).xScale(), want * rs);
            }
            EXPECT_TRUE(leaveByBackKey(game));
        }
    }
}

// The distance from the slot on one axis after each frame, for a start distance d; the other axis
// starts on the slot. The steps are whole units: far off 15 a frame, then 16 or 15 once, then 1.
TEST(PieceAnimation, GlidesBackToItsSlotInWholeSteps) {
    struct Case {
        double d;
        std::vector<double> after;  // then it rests
    };
    const std::vector<Case> cases = {
        {100, {85, 70, 55, 40, 25, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {16, {1}},
        {17, {1}},
        {30, {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {31, {16, 1}},
        {15, {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {2.5, {1.5, 0.5}},
        {1, {}},
        {0.5, {}},
    };
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 8, 12);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    const puzzle::TrayState& t = peer.state().tray;
    const int k = 5;
    for (const Case& c : cases) {
        for (bool vertical : {false, true}) {
            for (double sign : {1.0, -1.0}) {
                SCOPED_TRACE(std::to_string(sign * c.d) + (vertical ? " down" : " right"));
                eng::Image& piece = peer.image(k);
                piece.setPosition(t.trayX[k] + (vertical ? 0 : sign * c.d),
                                  t.trayY[k] + (vertical ? sign * c.d : 0));
                std::vector<double> got;
                for (std::size_t f = 0; f < c.after.size() + 3; ++f) {
                    game.runFrames(1);
                    got.push_back(sign * (vertical ? piece.y() - t.trayY[k] : piece.x() - t.trayX[k]));
                }
                std::vector<double> want = c.after;
                const double rest = want.empty() ? c.d : want.back();
                while (want.size() < got.size()) want.push_back(rest);
                EXPECT_EQ(got, want);
                EXPECT_DOUBLE_EQ(vertical ? piece.x() : piece.y(), vertical ? t.trayX[k] : t.trayY[k]);
            }
        }
    }
    EXPECT_TRUE(leaveByBackKey(game));
}

// Both axes at once: each comes to rest on its own.
TEST(PieceAnimation, EachAxisComesToRestOnItsOwn) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 8, 12);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    const puzzle::TrayState& t = peer.state().tray;
    eng::Image& piece = peer.image(3);
    piece.setPosition(t.trayX[3] + 100, t.trayY[3] + 5);
    const std::vector<double> xs = {85, 70, 55, 40, 25, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1};
    const std::vector<double> ys = {4, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (std::size_t f = 0; f < xs.size(); ++f) {
        game.runFrames(1);
        EXPECT_DOUBLE_EQ(piece.x() - t.trayX[3], xs[f]) << "frame " << f + 1;
        EXPECT_DOUBLE_EQ(piece.y() - t.trayY[3], ys[f]) << "frame " << f + 1;
    }
    EXPECT_TRUE(leaveByBackKey(game));
}

// A piece dropped while still growing shrinks from there; a placed piece is never animated; with nine
// pieces only pieces 1 to 9 are visited; a hidden waiting piece stays at the origin.
TEST(PieceAnimation, LeavesPlacedAndWaitingPiecesAlone) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 9, 16);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    int dealt = 1;
    while (!peer.piece(dealt).picked) ++dealt;
    int waiting = 1;
    while (peer.piece(waiting).picked) ++waiting;
    peer.hold(dealt, true);
    game.runFrames(2);
    EXPECT_DOUBLE_EQ(peer.image(dealt).xScale(), 0.65 * 0.5);
    peer.hold(dealt, false);
    game.runFrames(1);
    EXPECT_DOUBLE_EQ(peer.image(dealt).xScale(), 0.55 * 0.5);

    peer.hold(waiting, true);
    game.runFrames(1);
    EXPECT_EQ(std::tuple(peer.image(waiting).x(), peer.image(waiting).y()), std::tuple(0.0, 0.0));

    // A placed piece keeps the scale and the place it had at its snap.
    int other = dealt + 1;
    while (!peer.piece(other).picked) ++other;
    peer.hold(other, true);
    game.runFrames(2);
    peer.snap(other);
    const double scale = peer.image(other).xScale();
    game.runFrames(10);
    EXPECT_DOUBLE_EQ(peer.image(other).xScale(), scale);
    EXPECT_DOUBLE_EQ(peer.image(other).x(), peer.state().setup.homeX[other]);
}

}  // namespace
