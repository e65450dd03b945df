// The completion of each of the twelve puzzles: the finished scene with its ponies and decoration,
// the applause, the wing swing, the ponies walking off and where they stop, the falling stars and their
// cap, and a touch on a star that bursts the puzzle's splats with a pop. Every puzzle's ponies have
// their staging written out here, and the splats their burst.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "puzzle/splat.hpp"
#include "tests/puzzle/play_support.hpp"
#include "tests/puzzle/puzzle_support.hpp"
#include "tests/puzzle/scene_peer.hpp"

namespace {

using puzzle::test::enterPuzzle;
using puzzle::test::leaveByBackKey;
using puzzle::test::loadedPuzzle;
using puzzle::test::ScenePeer;
using puzzle::test::timesPlayed;
using puzzle::test::topTouchable;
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

// The ponies of every puzzle, lowest first as its finished picture stacks them: the sheet each draws,
// its scale, its centre, the way it faces, how far it walks a frame (0: it stands still) and, for a
// winged pony, the angle it turns to on the way out of its swing (0 for the others).
enum class Faces { left, right };

struct StagedPony {
    std::string sheet;
    double scale, x, y;
    Faces faces;
    double walk;
    double swing;
};

constexpr Faces L = Faces::left, R = Faces::right;

// clang-format off
const std::vector<std::vector<StagedPony>> kStaging = {
    /* 1 */ {{"pinkpony", 0.6, 369, 225, L, 0.4, 0}},
    /* 2 */ {{"yellowuni", 1, 294, 196, L, 0.4, 0}},
    /* 3 */ {{"bluepony", 0.5, 396, 176, L, 0.4, 0}, {"redpony", 0.5, 196, 223, R, 0.4, 0}},
    /* 4 */ {{"yellowuni", 0.5, 162, 242, R, 0.4, 0}, {"pinkpony", 0.4, 325, 140, L, 0, 0},
             {"purplepony", 0.5, 408, 265, L, 0.4, 0}},
    /* 5 */ {{"pinkwings", 1, 312, 159, L, 0.4, 7}},
    /* 6 */ {{"bluewings", 0.25, 154, 44, R, 0.2, 5}, {"purplepony", 0.5, 405, 240, L, 0.4, 0},
             {"yellowpony", 0.5, 175, 258, R, 0.4, 0}},
    /* 7 */ {{"purpleuni", 1, 292, 173, L, 0.4, 0}},
    /* 8 */ {{"bluebow", 0.5, 382, 170, L, 0, 0}, {"yellowuni", 0.6, 172, 228, R, 0.4, 0}},
    /* 9 */ {{"bluewings", 0.5, 365, 98, L, 0.2, 5}, {"pinkwings", 0.5, 158, 219, R, 0.2, 7}},
    /* 10 */ {{"bluewings", 0.25, 443, 39, L, 0.2, 5}, {"pinkwings", 0.4, 282, 139, R, 0.2, -6}},
    /* 11 */ {{"bluepony", 0.4, 268, 170, R, 0.5, 0}, {"yellowpony", 0.4, 155, 171, R, 0.3, 0},
              {"bluebow", 0.4, 421, 188, L, 0.2, 0}, {"purpleuni", 0.4, 202, 234, R, 0.4, 0},
              {"pinkpony", 0.4, 350, 261, L, 0.5, 0}},
    /* 12 */ {{"redpony", 1, 350, 215, L, 0.4, 0}},
};
// clang-format on

// The pony sprites in the scene's group, lowest first.
std::vector<eng::Sprite*> ponySpritesInGroup(ScenePeer& peer) {
    std::vector<eng::Sprite*> sprites;
    for (const auto& child : peer.group().children())
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get())) sprites.push_back(sprite);
    return sprites;
}

// The pony whose sheet a sprite draws: "bluewings" for "ponysprites/bluewings@2x.png"; "" for a sprite
// that draws no pony sheet.
std::string sheetOf(const eng::Sprite& sprite) {
    if (!sprite.sheet() || !sprite.sheet()->texture()) return "";
    const std::string& path = sprite.sheet()->texture()->path();
    const std::string folder = "ponysprites/";
    if (path.rfind(folder, 0) != 0) return "";
    return path.substr(folder.size(), path.find_first_of("@.", folder.size()) - folder.size());
}

std::vector<std::string> sheetsOf(const std::vector<eng::Sprite*>& sprites) {
    std::vector<std::string> sheets;
    for (const eng::Sprite* s : sprites) sheets.push_back(sheetOf(*s));
    return sheets;
}

std::vector<std::string> sheetsOf(const std::vector<StagedPony>& ponies) {
    std::vector<std::string> sheets;
    for (const StagedPony& p : ponies) sheets.push_back(p.sheet);
    return sheets;
}

class Completion : public testing::TestWithParam<int> {};

TEST_P(Completion, StagesTheFinishedSceneAndRunsTheCelebration) {
    const int k = GetParam();
    const std::vector<StagedPony>& staged = kStaging[static_cast<std::size_t>(k - 1)];
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, k, 9);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    puzzle::PuzzleState& s = peer.state();

    // The set-up makes one sprite of each pony, at its scale, place and facing: a pony facing right is
    // mirrored, its vertical scale never is.
    std::vector<eng::Sprite*> ponies;  // in the order of `staged`
    {
        const std::vector<eng::Sprite*> made = ponySpritesInGroup(peer);
        std::vector<std::string> wanted = sheetsOf(staged);
        std::vector<std::string> got = sheetsOf(made);
        std::sort(wanted.begin(), wanted.end());
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, wanted);
        for (const StagedPony& p : staged)
            ponies.push_back(*std::find_if(made.begin(), made.end(),
                                           [&](const eng::Sprite* m) { return sheetOf(*m) == p.sheet; }));
    }
    for (std::size_t i = 0; i < staged.size(); ++i) {
        const StagedPony& p = staged[i];
        SCOPED_TRACE(p.sheet);
        EXPECT_EQ(ponies[i]->name(), p.sheet);
        EXPECT_DOUBLE_EQ(ponies[i]->xScale(), p.faces == R ? -p.scale : p.scale);
        EXPECT_DOUBLE_EQ(ponies[i]->yScale(), p.scale);
        EXPECT_DOUBLE_EQ(ponies[i]->x(), p.x);
        EXPECT_DOUBLE_EQ(ponies[i]->y(), p.y);
    }

    // In any order; nothing of the celebration shows before the last piece.
    for (int i : {7, 2, 9, 4, 1, 8, 3, 6}) peer.snap(i);
    game.runFrames(3);
    EXPECT_FALSE(s.celebration.puzzleComplete);
    EXPECT_FALSE(s.board.finishedPicture->isVisible());
    for (std::size_t i = 0; i < staged.size(); ++i) {
        EXPECT_FALSE(ponies[i]->isVisible()) << staged[i].sheet;
        EXPECT_DOUBLE_EQ(ponies[i]->x(), staged[i].x) << staged[i].sheet;
    }
    EXPECT_EQ(s.celebration.fallingStars.count(), 0);
    game.clearRecords();

    peer.snap(5);
    EXPECT_TRUE(s.celebration.puzzleComplete);
    EXPECT_TRUE(s.celebration.starShower);
    EXPECT_EQ(timesPlayed(game, "applause.wav"), 1);
    EXPECT_TRUE(s.board.finishedPicture->isVisible());
    for (int i = 1; i <= 9; ++i) EXPECT_FALSE(peer.image(i).isVisible()) << "piece " << i;
    // The ponies stack lowest first as the puzzle stages them; the top of the group is the finished
    // picture, the ponies, the decoration, the back button, the frame.
    EXPECT_EQ(sheetsOf(ponySpritesInGroup(peer)), sheetsOf(staged));
    std::vector<const eng::DisplayObject*> top = {s.board.finishedPicture.get()};
    for (const eng::Sprite* p : ponies) top.push_back(p);
    if (s.setup.decorations.has(1)) top.push_back(s.setup.decorations[1].get());
    top.push_back(s.board.backButton.get());
    top.push_back(s.setup.puzzleFrame.get());
    const auto& children = peer.group().children();
    std::vector<const eng::DisplayObject*> got;
    for (std::size_t i = children.size() - top.size(); i < children.size(); ++i)
        got.push_back(children[i].get());
    EXPECT_EQ(got, top);
    EXPECT_EQ(s.setup.decorations.has(1), k == 1 || k == 3 || k == 7 || k == 8 || k == 11);
    for (std::size_t i = 0; i < staged.size(); ++i) {
        SCOPED_TRACE(staged[i].sheet);
        EXPECT_TRUE(ponies[i]->isVisible());
        EXPECT_EQ(ponies[i]->isPlaying(), staged[i].walk > 0);  // the still ponies keep their first frame
    }

    // The next frame puts the back button above the frame; so does every frame after.
    game.runFrames(1);
    EXPECT_EQ(children.back().get(), s.board.backButton.get());
    EXPECT_EQ(children[children.size() - 2].get(), s.setup.puzzleFrame.get());

    // Ten frames of walking: each walker moves its speed a frame the way it faces; y never changes.
    std::vector<double> startX;
    for (const eng::Sprite* p : ponies) startX.push_back(p->x());
    game.runFrames(10);
    for (std::size_t i = 0; i < staged.size(); ++i) {
        const StagedPony& p = staged[i];
        SCOPED_TRACE(p.sheet);
        EXPECT_NEAR((ponies[i]->x() - startX[i]) / 10, p.faces == R ? p.walk : -p.walk, 1e-9);
        EXPECT_DOUBLE_EQ(ponies[i]->y(), p.y);
    }

    // The wing swing: at the end of the first half-swing (2200 ms from the last snap) each winged pony
    // stands at its swing angle; the others never turn.
    game.runFrames(66 - 11);
    for (std::size_t i = 0; i < staged.size(); ++i)
        EXPECT_DOUBLE_EQ(ponies[i]->rotation(), staged[i].swing) << staged[i].sheet;
    game.runFrames(33);
    for (std::size_t i = 0; i < staged.size(); ++i)
        EXPECT_NEAR(ponies[i]->rotation(), staged[i].swing / 2, 1e-6) << staged[i].sheet;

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
    for (std::size_t i = 0; i < staged.size(); ++i) {
        const StagedPony& p = staged[i];
        SCOPED_TRACE(p.sheet);
        const double x = ponies[i]->x();
        if (p.walk == 0) {
            EXPECT_DOUBLE_EQ(x, p.x);
        } else if (p.faces == L) {  // at its limit or past it by less than one step
            EXPECT_LE(x, -400);
            EXPECT_GT(x, -400 - p.walk);
        } else {
            EXPECT_GE(x, 1000);
            EXPECT_LT(x, 1000 + p.walk);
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
    for (const eng::Sprite* p : ponies) rested.push_back(p->x());
    eng::Random before = game.app().random();
    game.runFrames(30);
    eng::Random after = game.app().random();
    EXPECT_EQ(before.next(), after.next());
    for (std::size_t i = 0; i < rested.size(); ++i) EXPECT_DOUBLE_EQ(ponies[i]->x(), rested[i]);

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

// Only a finger that comes down on a star pops it. One that came down elsewhere pops nothing when it
// slides onto the star, is lifted over it or is lost over it: the star falls on, shown.
TEST(FallingStars, PopOnlyForATouchThatBeginsOnThem) {
    struct Step {
        TP phase;
        bool onStar;  // at the star's centre, else at a point where nothing takes a touch
    };
    struct Case {
        const char* touch;
        std::vector<Step> steps;
        bool pops;
    };
    const std::vector<Case> cases = {
        {"comes down on it", {{TP::Began, true}, {TP::Ended, true}}, true},
        {"comes down on it and slides off",
         {{TP::Began, true}, {TP::Moved, false}, {TP::Ended, false}},
         true},
        {"slides onto it and off",
         {{TP::Began, false}, {TP::Moved, true}, {TP::Moved, false}, {TP::Ended, false}},
         false},
        {"slides onto it and lifts there", {{TP::Began, false}, {TP::Moved, true}, {TP::Ended, true}}, false},
        {"is lifted over it", {{TP::Began, false}, {TP::Ended, true}}, false},
        {"is lost over it", {{TP::Began, false}, {TP::Cancelled, true}}, false},
    };
    // Left of every star (they fall from x 150 to 400) and below the board's top edge.
    constexpr double kElsewhereX = 120, kElsewhereY = 160;
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 3, 9);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    puzzle::CelebrationState& c = peer.state().celebration;
    peer.snapAll();
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string("a touch that ") + t.touch);
        // A star well on the board that a touch at its centre reaches first.
        eng::Image* star = nullptr;
        ASSERT_TRUE(game.runUntil(
            [&] {
                for (int i = 1; i <= c.fallingStars.count() && !star; ++i) {
                    eng::Image& s = *c.fallingStars[i];
                    if (s.y() > 60 && s.y() < 260 && topTouchable(peer, s.x(), s.y()) == &s) star = &s;
                }
                return star != nullptr;
            },
            600));
        ASSERT_EQ(topTouchable(peer, kElsewhereX, kElsewhereY), nullptr);
        game.clearRecords();
        for (const Step& step : t.steps) {
            game.touch(step.phase, step.onStar ? star->x() : kElsewhereX,
                       step.onStar ? star->y() : kElsewhereY);
            game.runFrames(1);
        }
        EXPECT_EQ(timesPlayed(game, "pop.wav"), t.pops ? 1 : 0);
        EXPECT_EQ(star->isVisible(), !t.pops);
    }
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
