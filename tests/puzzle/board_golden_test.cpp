// Golden pictures of the board: a freshly dealt 24-piece board and a finished puzzle, as the headless
// backend draws them.
#include <gtest/gtest.h>

#include "tests/puzzle/play_support.hpp"
#include "tests/puzzle/puzzle_support.hpp"
#include "tests/puzzle/scene_peer.hpp"
#include "tests/support/golden.hpp"

namespace {

using puzzle::test::enterPuzzle;
using puzzle::test::leaveByBackKey;
using puzzle::test::ScenePeer;
using shell::test::Game;

TEST(BoardGolden, FreshlyDealtTwentyFourPieceBoard) {
    Game game;
    ASSERT_NE(enterPuzzle(game, 3, 24), nullptr);
    EXPECT_TRUE(eng::test::matchesGolden(game.harness(), "board-puzzle3-24-dealt"));
    EXPECT_TRUE(leaveByBackKey(game));
}

TEST(BoardGolden, FinishedPuzzle) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 11, 24);
    ASSERT_NE(scene, nullptr);
    ScenePeer{*scene}.snapAll();
    game.runFrames(30);
    EXPECT_TRUE(eng::test::matchesGolden(game.harness(), "board-puzzle11-finished"));
    EXPECT_TRUE(leaveByBackKey(game));
}

// Half the pieces of a 24-piece board dragged home through the dispatcher, one more on its way back
// from a miss, once the fairy dust has gone.
TEST(BoardGolden, HalfSolvedTwentyFourPieceBoard) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 8, 24);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(puzzle::test::dragPieceHome(game, peer, puzzle::test::trayPiece(peer)));
    game.runFrames(130);
    ASSERT_TRUE(puzzle::test::dragPieceTo(game, peer, puzzle::test::trayPiece(peer), 300, 200));
    game.runFrames(4);
    EXPECT_TRUE(eng::test::matchesGolden(game.harness(), "board-puzzle8-24-half-solved"));
    EXPECT_TRUE(leaveByBackKey(game));
}

}  // namespace
