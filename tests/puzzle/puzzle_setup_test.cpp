// The puzzle scene's set-up: what a fresh scene holds before the board is built.
#include <gtest/gtest.h>

#include "tests/puzzle/puzzle_support.hpp"

namespace {

using puzzle::test::loadedPuzzle;
using puzzle::test::withStandInTitle;
using shell::test::Game;

TEST(PuzzleScene, EntersShowingItsBackdropAndFrameAndLeavesForTheTitleByTheBackKey) {
    Game game(withStandInTitle());
    ASSERT_TRUE(game.enter("puzzle3"));
    const puzzle::PuzzleScene* scene = loadedPuzzle(game, "puzzle3");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->puzzleNumber(), 3);
    EXPECT_TRUE(game.find("boardBackdrop"));
    EXPECT_TRUE(game.find("puzzleFrame"));

    game.pressBack();
    game.runMs(100);
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.currentScene(), "title");
    EXPECT_FALSE(game.app().registry().isLoaded("puzzle3"));
    EXPECT_EQ(game.app().Particles->emitterCount(), 0u);
    EXPECT_EQ(game.app().Particles->particleTypeCount(), 0u);
}

}  // namespace
