// The resolution tier of the piece sheet: its bounds, the sheet and masks it names at each tier, and
// what a piece made from the sheet covers on the board.
#include "puzzle/resolution_tier.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/puzzle/puzzle_support.hpp"

namespace {

using puzzle::PuzzleScene;
using puzzle::test::enterPuzzle;
using puzzle::test::leaveByBackKey;
using shell::test::Game;
using shell::test::GameOptions;

Game gameAt(int width, int height) {
    GameOptions o;
    o.width = width;
    o.height = height;
    return Game(o);
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ResolutionTier, BoundsAreInclusiveAndCoarserScalesTakeTheDoubleTier) {
    struct Case {
        double contentScale;
        int factor;
    };
    // 0.35 is the last 4x scale; 2 the last the 2x tier was made for; above it there is no coarser
    // sheet, so the 2x one serves.
    const Case cases[] = {{0.25, 4}, {0.35, 4}, {0.3500000000001, 4}, {0.36, 2}, {0.5, 2},
                          {1, 2},    {2, 2},    {2.0000001, 2},       {2.5, 2},  {10, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentScale);
        const puzzle::ResolutionTier t = puzzle::chooseResolutionTier(c.contentScale);
        EXPECT_EQ(t.resolutionFactor, c.factor);
        EXPECT_DOUBLE_EQ(t.resolutionScale, 1.0 / c.factor);
        EXPECT_EQ(t.resolutionSuffix, c.factor == 4 ? "@4x" : "@2x");
    }
}

// The window decides the content scale, and with it the sheet, its frames and the masks' names.
TEST(ResolutionTier, TheWindowChoosesTheSheetFileAndDescriptor) {
    struct Case {
        int width, height;
        int factor;
    };
    const Case cases[] = {
        {1920, 1280, 4},  // 0.25
        {1372, 915, 4},   // just under 0.35
        {1371, 914, 2},   // just over 0.35
        {960, 640, 2},    // 0.5
        {480, 320, 2},    // 1: the 2x sheet, though other images take their plain files
        {200, 140, 2},    // 2.4: coarser than any tier
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Game game = gameAt(c.width, c.height);
        PuzzleScene* scene = enterPuzzle(game, 5, 20);
        ASSERT_NE(scene, nullptr);
        const puzzle::SetupState& s = scene->state().setup;
        EXPECT_EQ(s.resolutionFactor, c.factor);
        EXPECT_DOUBLE_EQ(s.resolutionScale, 1.0 / c.factor);
        EXPECT_EQ(s.resolutionSuffix, c.factor == 4 ? "@4x" : "@2x");
        ASSERT_NE(s.sheetDescriptor, nullptr);
        EXPECT_EQ(s.sheetDescriptor->name, c.factor == 4 ? "20piece4x" : "20piece2x");
        ASSERT_TRUE(s.pieceSheet);
        EXPECT_TRUE(
            endsWith(s.pieceSheet->texture()->path(), c.factor == 4 ? "puzzle5@4x.jpg" : "puzzle5@2x.jpg"));
        EXPECT_EQ(s.pieceSheet->frameCount(), 20);
        EXPECT_DOUBLE_EQ(s.pieceSheet->record().sheetContentWidth, 385 * c.factor);
        EXPECT_DOUBLE_EQ(s.pieceSheet->record().sheetContentHeight, 320 * c.factor);
        // The odd frames of the 20-grid: piece 2 a unit left of its column, piece 16 past the bottom.
        const eng::SheetFrame& f2 = *s.pieceSheet->frame(2);
        EXPECT_DOUBLE_EQ(f2.x, 39 * c.factor);
        EXPECT_DOUBLE_EQ(f2.width, 160 * c.factor);
        const eng::SheetFrame& f16 = *s.pieceSheet->frame(16);
        EXPECT_DOUBLE_EQ(f16.y + f16.height, 360 * c.factor);
        ASSERT_TRUE(leaveByBackKey(game));
    }
}

// Masks are named by the grid, the piece and the tier, and their offsets grow with the tier; every
// mask a grid names at a tier is there to load.
TEST(ResolutionTier, MaskNamesAndOffsetsFollowTheTier) {
    for (int factor : {2, 4}) {
        SCOPED_TRACE(factor);
        Game game = gameAt(factor == 4 ? 1920 : 960, factor == 4 ? 1280 : 640);
        const std::filesystem::path assets = game.app().display().assetRoot();
        for (int n : {9, 12, 16, 20, 24}) {
            SCOPED_TRACE(n);
            PuzzleScene* scene = enterPuzzle(game, 1, n);
            ASSERT_NE(scene, nullptr);
            const puzzle::SetupState& s = scene->state().setup;
            ASSERT_EQ(s.pieceMasks.count(), n);
            for (int i = 1; i <= n; ++i) {
                const std::string expected =
                    std::to_string(n) + "p" + std::to_string(i) + (factor == 4 ? "@4x" : "@2x") + ".png";
                EXPECT_EQ(s.pieceMasks[i], expected);
                EXPECT_TRUE(std::filesystem::exists(assets / s.pieceMasks[i])) << s.pieceMasks[i];
            }
            if (n == 12) {
                // piece 5 of the 12-grid: offset (-26, 11) in 1x units
                EXPECT_DOUBLE_EQ(s.maskOffsetX[5] * s.resolutionFactor, factor == 4 ? -104 : -52);
                EXPECT_DOUBLE_EQ(s.maskOffsetY[5] * s.resolutionFactor, factor == 4 ? 44 : 22);
                EXPECT_DOUBLE_EQ(s.pieceAnchorX[1], 0.34375);
                EXPECT_DOUBLE_EQ(s.pieceAnchorY[1], 0.4375);
            }
            ASSERT_TRUE(leaveByBackKey(game));
        }
    }
}

// A piece made from the sheet at its full size covers its 1x frame on the board, at either tier; in
// the tray of the 9-grid it is a fifth of that.
TEST(ResolutionTier, APieceAtFullSizeCoversItsFrameOnTheBoard) {
    for (int factor : {2, 4}) {
        SCOPED_TRACE(factor);
        Game game = gameAt(factor == 4 ? 1920 : 960, factor == 4 ? 1280 : 640);
        for (int n : {12, 9}) {
            PuzzleScene* scene = enterPuzzle(game, 2, n);
            ASSERT_NE(scene, nullptr);
            const puzzle::SetupState& s = scene->state().setup;
            eng::Handle<eng::Image> piece = game.app().display().newImage(s.sceneGroup, s.pieceSheet, 1);
            const double scale = (n == 9 ? s.trayScale : 1.0) * s.resolutionScale;
            piece->setScale(scale, scale);
            const eng::Bounds b = piece->contentBounds();
            const double side = n == 9 ? 160 * 0.2 : 160;  // piece 1 is 160 x 160 in both grids
            EXPECT_NEAR(b.xMax - b.xMin, side, 1e-9);
            EXPECT_NEAR(b.yMax - b.yMin, side, 1e-9);
            ASSERT_TRUE(leaveByBackKey(game));
        }
    }
}

}  // namespace
