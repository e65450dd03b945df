// The completion of each of the twelve puzzles: the finished scene with its ponies and decoration,
// the applause, the wing swing, the ponies walking off and where they stop, the falling stars and their
// cap, and a tap on a star that bursts the puzzle's splats with a pop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "puzzle/splat.hpp"
#include "sheets/pony_sheets.hpp"
#include "tests/puzzle/play_support.hpp"
#include "tests/puzzle/puzzle_support.hpp"
#include "tests/puzzle/scene_peer.hpp"

namespace {

using puzzle::test::enterPuzzle;
using puzzle::test::leaveByBackKey;
using puzzle::test::loadedPuzzle;
using puzzle::test::ScenePeer;
using puzzle::test::timesPlayed;
using shell::test::Game;

class Completion : public testing::TestWithParam<int> {};

TEST_P(Completion, StagesTheFinishedSceneAndRunsTheCelebration) {
    const int k = GetParam();
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, k, 9);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    puzzle::PuzzleState& s = peer.state();
    const puzzle::PuzzleEntry& entry = scene->entry();
    auto sprite = [&](const puzzle::PonyPlacement& p) -> eng::Sprite& {
        return *s.ponies.ponySprites[sheets::ponyDescriptor(p.pony)->index];
    };

    // In any order; nothing of the celebration shows before the last piece.
    for (int i : {7, 2, 9, 4, 1, 8, 3, 6}) peer.snap(i);
    game.runFrames(3);
    EXPECT_FALSE(s.celebration.puzzleComplete);
    EXPECT_FALSE(s.board.finishedPicture->isVisible());
    for (const auto& p : entry.shownPonies()) {
        EXPECT_FALSE(sprite(p).isVisible());
        EXPECT_DOUBLE_EQ(sprite(p).x(), p.x);
    }
    EXPECT_EQ(s.celebration.fallingStars.count(), 0);
    game.clearRecords();

    peer.snap(5);
    EXPECT_TRUE(s.celebration.puzzleComplete);
    EXPECT_TRUE(s.celebration.starShower);
    EXPECT_EQ(timesPlayed(game, "applause.wav"), 1);
    EXPECT_TRUE(s.board.finishedPicture->isVisible());
    for (int i = 1; i <= 9; ++i) EXPECT_FALSE(peer.image(i).isVisible()) << "piece " << i;
    // The top of the group: finished picture, the ponies in staging order, the decoration, the back
    // button, the frame.
    std::vector<const eng::DisplayObject*> top = {s.board.finishedPicture.get()};
    for (const auto& p : entry.shownPonies()) top.push_back(&sprite(p));
    if (s.setup.decorations.has(1)) top.push_back(s.setup.decorations[1].get());
    top.push_back(s.board.backButton.get());
    top.push_back(s.setup.puzzleFrame.get());
    const auto& children = peer.group().children();
    std::vector<const eng::DisplayObject*> got;
    for (std::size_t i = children.size() - top.size(); i < children.size(); ++i)
        got.push_back(children[i].get());
    EXPECT_EQ(got, top);
    EXPECT_EQ(s.setup.decorations.has(1),
              entry.sceneryPicture == "castle.jpg" || entry.sceneryPicture == "forest.jpg");
    for (const auto& p : entry.shownPonies()) {
        SCOPED_TRACE(std::string(p.pony));
        EXPECT_TRUE(sprite(p).isVisible());
        EXPECT_EQ(sprite(p).isPlaying(), p.walkSpeed > 0);  // the still ponies keep their first frame
    }

    // The next frame puts the back button above the frame; so does every frame after.
    game.runFrames(1);
    EXPECT_EQ(children.back().get(), s.board.backButton.get());
    EXPECT_EQ(children[children.size() - 2].get(), s.setup.puzzleFrame.get());

    // Ten frames of walking: each walker moves its speed a frame the way it faces; y never changes.
    std::map<std::string_view, double> startX;
    for (const auto& p : entry.shownPonies()) startX[p.pony] = sprite(p).x();
    game.runFrames(10);
    for (const auto& p : entry.shownPonies()) {
        SCOPED_TRACE(std::string(p.pony));
        const double dir = p.facing == puzzle::Facing::left ? -1 : 1;
        EXPECT_NEAR(sprite(p).x(), startX[p.pony] + dir * 10 * p.walkSpeed, 1e-9);
        EXPECT_DOUBLE_EQ(sprite(p).y(), p.y);
    }

    // The wing swing: at the end of the first half-swing (2200 ms from the last snap) each winged pony
    // stands at its swing angle; the others never turn.
    game.runFrames(66 - 11);
    for (const auto& p : entry.shownPonies()) {
        SCOPED_TRACE(std::string(p.pony));
        EXPECT_DOUBLE_EQ(sprite(p).rotation(), p.swingDegrees);
    }
    game.runFrames(33);
    for (const auto& p : entry.shownPonies()) EXPECT_NEAR(sprite(p).rotation(), p.swingDegrees / 2, 1e-6);

    // A tap on a star that is on the board pops it: hidden, the splat emitter there and on top until
    // the next frame raises the stars, one pop, splats in the puzzle's number.
    ASSERT_TRUE(game.runUntil(
        [&] {
            for (int i = 1; i <= s.celebration.fallingStars.count(); ++i)
                if (s.celebration.fallingStars[i]->y() > 40) return true;
            return false;
        },
        600));
    int star = 1;
    while (s.celebration.fallingStars[star]->y() <= 40) ++star;
    eng::Image& tapped = *s.celebration.fallingStars[star];
    const double tx = tapped.x(), ty = tapped.y();
    game.clearRecords();
    game.tap(tx, ty);
    EXPECT_FALSE(tapped.isVisible());
    EXPECT_EQ(timesPlayed(game, "pop.wav"), 1);
    EXPECT_DOUBLE_EQ(s.board.splatEmitter->x(), tx);
    EXPECT_DOUBLE_EQ(s.board.splatEmitter->y(), ty);
    EXPECT_EQ(game.app().Particles->particleCount(puzzle::kSplatEmitter),
              static_cast<std::size_t>(k <= 2 ? 3 : 6));
    EXPECT_EQ(s.board.splatEmitter->indexInParent() + 1, s.celebration.fallingStars[1]->indexInParent());
    // The popped star takes no more taps; it falls on.
    game.clearRecords();
    game.tap(tx, tapped.y());
    EXPECT_EQ(timesPlayed(game, "pop.wav"), 0);
    EXPECT_GT(tapped.y(), ty);

    // The walk ends at the limits, the swing and the fall go on; at most twenty stars come, and after
    // the twentieth the shower draws no more random numbers.
    game.runFrames(4400);
    for (const auto& p : entry.shownPonies()) {
        SCOPED_TRACE(std::string(p.pony));
        if (p.walkSpeed == 0) {
            EXPECT_DOUBLE_EQ(sprite(p).x(), p.x);
        } else {
            // At its limit or past it by less than one step.
            if (p.facing == puzzle::Facing::left) {
                EXPECT_LE(sprite(p).x(), -400);
                EXPECT_GT(sprite(p).x(), -400 - p.walkSpeed);
            } else {
                EXPECT_GE(sprite(p).x(), 1000);
                EXPECT_LT(sprite(p).x(), 1000 + p.walkSpeed);
            }
        }
    }
    EXPECT_EQ(s.celebration.fallingStars.count(), 20);
    EXPECT_EQ(s.celebration.nextStar, 21);
    std::vector<double> rested;
    for (const auto& p : entry.shownPonies()) rested.push_back(sprite(p).x());
    eng::Random before = game.app().random();
    game.runFrames(30);
    eng::Random after = game.app().random();
    EXPECT_EQ(before.next(), after.next());
    for (std::size_t i = 0; i < rested.size(); ++i)
        EXPECT_DOUBLE_EQ(sprite(entry.shownPonies()[i]).x(), rested[i]);

    EXPECT_TRUE(leaveByBackKey(game));
}

INSTANTIATE_TEST_SUITE_P(Puzzles, Completion, testing::Range(1, 13),
                         [](const testing::TestParamInfo<int>& p) {
                             return "puzzle" + std::to_string(p.param);
                         });

// The worked stops of the walk: puzzle 1's pony rests about 0.2 past the left limit, puzzle 11's pink
// pony lands on -400 and its blue pony on 1000, exactly.
TEST(PonyWalk, StopsAtItsLimitOrWithinOneStepPastIt) {
    for (int k : {1, 11}) {
        Game game;
        puzzle::PuzzleScene* scene = enterPuzzle(game, k, 9);
        ASSERT_NE(scene, nullptr);
        ScenePeer peer{*scene};
        peer.snapAll();
        game.runFrames(2000);
        const auto& sprites = peer.state().ponies.ponySprites;
        if (k == 1) {
            EXPECT_NEAR(sprites[5]->x(), -400.2, 1e-6);  // pinkpony
        } else {
            EXPECT_NEAR(sprites[5]->x(), -400, 1e-6);  // pinkpony
            EXPECT_NEAR(sprites[3]->x(), 1000, 1e-6);  // bluepony
        }
        EXPECT_TRUE(leaveByBackKey(game));
    }
}

// A new star ends its first frame at -20 plus its speed, falls by its speed every frame, hidden or
// not, and turns by a thousand degrees per unit of speed over 20 s, then no more.
TEST(FallingStars, FallAndTurnAtTheirOwnSpeed) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 4, 9);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    puzzle::CelebrationState& c = peer.state().celebration;
    game.runFrames(5);
    EXPECT_EQ(c.fallingStars.count(), 0);  // none before the completion
    peer.snapAll();
    ASSERT_TRUE(game.runUntil([&] { return c.fallingStars.count() == 1; }, 300));
    eng::Image& star = *c.fallingStars[1];
    const double speed = c.starSpeeds[1];
    EXPECT_GE(speed, 0.5 - 1e-12);
    EXPECT_LE(speed, 1.0 + 1e-12);
    EXPECT_DOUBLE_EQ(star.y(), -20 + speed);
    EXPECT_GE(star.x(), 150);
    EXPECT_LE(star.x(), 400);
    EXPECT_EQ(star.x(), std::floor(star.x()));
    EXPECT_DOUBLE_EQ(star.width(), 32);
    game.runFrames(600);
    EXPECT_NEAR(star.y(), -20 + 601 * speed, 1e-6);
    const double spin = star.rotation();
    EXPECT_NEAR(std::abs(spin), 1000 * speed, 1e-6);
    game.runFrames(30);
    EXPECT_DOUBLE_EQ(star.rotation(), spin);
    EXPECT_TRUE(leaveByBackKey(game));
}

// The board is built afresh at every entry: a finished puzzle left and entered again is unsolved.
TEST(Completion, IsNotKeptFromOneEntryToTheNext) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 10, 9);
    ASSERT_NE(scene, nullptr);
    ScenePeer{*scene}.snapAll();
    game.runFrames(100);
    ASSERT_TRUE(leaveByBackKey(game));
    scene = enterPuzzle(game, 10, 9);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    EXPECT_FALSE(peer.state().celebration.puzzleComplete);
    EXPECT_EQ(peer.state().play.placedCount, 0);
    EXPECT_EQ(peer.state().celebration.fallingStars.count(), 0);
    EXPECT_FALSE(peer.state().board.finishedPicture->isVisible());
    for (int i = 1; i <= 9; ++i) EXPECT_TRUE(peer.image(i).isVisible());
    EXPECT_TRUE(leaveByBackKey(game));
}

}  // namespace
