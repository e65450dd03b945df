// The completion of each of the twelve puzzles: the finished scene with its ponies and decoration,
// the applause, the wing swing, the ponies walking off and where they stop, the falling stars and their
// cap, and a touch on a star that bursts the puzzle's splats with a pop. The puzzles whose ponies
// overlap or fly have their staging written out here, and the splats their burst.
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
using TP = eng::TouchPhase;

// A star on the board (below y 40) that no later star covers at its centre, where a touch reaches it
// first; 0 while there is none. Later stars lie above earlier ones.
int uncoveredStar(const puzzle::CelebrationState& c) {
    for (int i = 1; i <= c.fallingStars.count(); ++i) {
        const eng::Image& star = *c.fallingStars[i];
        if (star.y() <= 40 || !star.isVisible()) continue;
        bool covered = false;
        for (int j = i + 1; j <= c.fallingStars.count(); ++j)
            covered = covered || c.fallingStars[j]->hitTestContent(star.x(), star.y());
        if (!covered) return i;
    }
    return 0;
}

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

    // A finger coming down on a star that is on the board pops it at once, before it lifts: hidden,
    // the splat emitter there and on top until the next frame raises the stars, one pop, splats in the
    // puzzle's number. Sliding off and lifting elsewhere pops nothing more.
    int star = 0;
    ASSERT_TRUE(game.runUntil([&] { return (star = uncoveredStar(s.celebration)) != 0; }, 600));
    eng::Image& tapped = *s.celebration.fallingStars[star];
    const double tx = tapped.x(), ty = tapped.y();
    game.clearRecords();
    game.touch(TP::Began, tx, ty);
    game.runFrames(1);
    EXPECT_FALSE(tapped.isVisible()) << "star " << star << " did not pop as the finger touched it";
    EXPECT_EQ(timesPlayed(game, "pop.wav"), 1);
    EXPECT_DOUBLE_EQ(s.board.splatEmitter->x(), tx);
    EXPECT_DOUBLE_EQ(s.board.splatEmitter->y(), ty);
    EXPECT_EQ(game.app().Particles()->particleCount(puzzle::kSplatEmitter),
              static_cast<std::size_t>(k <= 2 ? 3 : 6));
    EXPECT_EQ(s.board.splatEmitter->indexInParent() + 1, s.celebration.fallingStars[1]->indexInParent());
    game.touch(TP::Moved, 120, 160);
    game.runFrames(1);
    game.touch(TP::Ended, 120, 160);
    game.runFrames(1);
    EXPECT_EQ(timesPlayed(game, "pop.wav"), 1);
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
    // Each star has turned its own way, and over twenty of them both ways come up.
    int clockwise = 0, anticlockwise = 0;
    for (int i = 1; i <= 20; ++i)
        (s.celebration.fallingStars[i]->rotation() > 0 ? clockwise : anticlockwise)++;
    EXPECT_GT(clockwise, 0);
    EXPECT_GT(anticlockwise, 0);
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

// Where the ponies of a finished puzzle overlap or fly, what the picture must show: who stands in
// front of whom, who walks and how far in a second (30 frames; + to the right, 0 for a still pony).
TEST(Staging, OverlappingAndWingedPoniesStandAndWalkAsTheirPuzzleShowsThem) {
    struct Pony {
        const char* name;
        double walkedInASecond;
    };
    struct Case {
        int puzzle;
        std::vector<Pony> bottomToTop;
    };
    const std::vector<Case> cases = {
        {4, {{"yellowuni", 12}, {"pinkpony", 0}, {"purplepony", -12}}},
        {6, {{"bluewings", 6}, {"purplepony", -12}, {"yellowpony", 12}}},
        {8, {{"bluebow", 0}, {"yellowuni", 12}}},
        {10, {{"bluewings", -6}, {"pinkwings", 6}}},
        {11, {{"bluepony", 15}, {"yellowpony", 9}, {"bluebow", -6}, {"purpleuni", 12}, {"pinkpony", -15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("puzzle " + std::to_string(c.puzzle));
        Game game;
        puzzle::PuzzleScene* scene = enterPuzzle(game, c.puzzle, 9);
        ASSERT_NE(scene, nullptr);
        ScenePeer peer{*scene};
        const auto& sprites = peer.state().ponies.ponySprites;
        int shown = 0;
        for (int i = 1; i <= puzzle::kRosterSize; ++i) shown += sprites[i] ? 1 : 0;
        EXPECT_EQ(shown, static_cast<int>(c.bottomToTop.size()));
        peer.snapAll();
        ASSERT_TRUE(peer.state().celebration.puzzleComplete);
        std::vector<eng::Sprite*> ponies;
        for (const Pony& p : c.bottomToTop) {
            const sheets::PonyDescriptor* d = sheets::ponyDescriptor(std::string_view(p.name));
            ASSERT_NE(d, nullptr) << p.name;
            ASSERT_TRUE(sprites[d->index]) << p.name << " is not shown";
            ponies.push_back(sprites[d->index].get());
        }
        std::vector<double> startX;
        for (std::size_t i = 0; i < ponies.size(); ++i) {
            SCOPED_TRACE(c.bottomToTop[i].name);
            EXPECT_TRUE(ponies[i]->isVisible());
            EXPECT_EQ(ponies[i]->isPlaying(), c.bottomToTop[i].walkedInASecond != 0);
            if (i > 0) {
                EXPECT_GT(ponies[i]->indexInParent(), ponies[i - 1]->indexInParent())
                    << "not in front of " << c.bottomToTop[i - 1].name;
            }
            startX.push_back(ponies[i]->x());
        }
        game.runFrames(30);
        for (std::size_t i = 0; i < ponies.size(); ++i)
            EXPECT_NEAR(ponies[i]->x() - startX[i], c.bottomToTop[i].walkedInASecond, 1e-9)
                << c.bottomToTop[i].name;
        EXPECT_TRUE(leaveByBackKey(game));
    }
}

// The splats: "E3" waits idle at (348, 254) through the play and the completion. A star's pop sends
// the puzzle's splats all at once from the touch point, out in every direction at 70 a second at the
// emitter's scale 0.45 and slowing, sinking a little; none follow until the next pop.
TEST(Splats, WaitIdleAndBurstOutwardFromThePop) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 7, 9);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    puzzle::PuzzleState& s = peer.state();
    eng::ParticleLibrary& particles = *game.app().Particles();
    const eng::Handle<eng::EmitterObject>& splat = s.board.splatEmitter;
    ASSERT_TRUE(splat);
    EXPECT_EQ(particles.getEmitter(puzzle::kSplatEmitter).get(), splat.get());
    EXPECT_DOUBLE_EQ(splat->x(), 348);
    EXPECT_DOUBLE_EQ(splat->y(), 254);
    game.runFrames(30);
    peer.snapAll();
    game.runFrames(30);
    EXPECT_EQ(particles.particleCount(puzzle::kSplatEmitter), 0u);
    EXPECT_DOUBLE_EQ(splat->x(), 348);
    EXPECT_DOUBLE_EQ(splat->y(), 254);

    int star = 0;
    ASSERT_TRUE(game.runUntil([&] { return (star = uncoveredStar(s.celebration)) != 0; }, 600));
    const double tx = s.celebration.fallingStars[star]->x(), ty = s.celebration.fallingStars[star]->y();
    game.touch(TP::Began, tx, ty);
    game.runFrames(1);
    game.touch(TP::Ended, tx, ty);
    ASSERT_EQ(particles.particleCount(puzzle::kSplatEmitter), 6u);
    game.runFrames(29);
    // A second on: each has flown about 25 units out from the point, slower now, and sunk about 6;
    // they lie 15 to 35 units from it around it, where a clump would lie within a few units.
    const auto& flying = particles.world().findEmitter(puzzle::kSplatEmitter)->particles;
    ASSERT_EQ(flying.size(), 6u);
    double cx = 0, cy = 0;
    for (const auto& p : flying) {
        cx += p.x / 6;
        cy += p.y / 6;
        const double d = std::hypot(p.x - tx, p.y - ty);
        EXPECT_GT(d, 15.0);
        EXPECT_LT(d, 35.0);
        EXPECT_GT(p.speed, 0.0);
        EXPECT_LT(p.speed, 70 * 0.45);
        EXPECT_GT(p.fallSpeed, 0.0);
    }
    EXPECT_NEAR(cx, tx, 15);
    EXPECT_NEAR(cy, ty, 15);
    // They fade out after their first second; none follow, and the emitter stays at the pop until the
    // next one.
    game.runFrames(200);
    EXPECT_EQ(particles.particleCount(puzzle::kSplatEmitter), 0u);
    game.runFrames(60);
    EXPECT_EQ(particles.particleCount(puzzle::kSplatEmitter), 0u);
    EXPECT_DOUBLE_EQ(splat->x(), tx);
    EXPECT_DOUBLE_EQ(splat->y(), ty);
    EXPECT_TRUE(leaveByBackKey(game));
}

}  // namespace
