// The ponies of a puzzle: their sprites as the set-up makes them, and the wing swing on the virtual
// clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/puzzle/puzzle_support.hpp"

namespace {

using puzzle::PuzzleScene;
using puzzle::test::enterPuzzle;
using puzzle::test::leaveByBackKey;
using shell::test::Game;

constexpr int kYellowuni = 1, kBluewings = 4, kPinkpony = 5, kPinkwings = 6;

eng::Handle<eng::Sprite> sprite(PuzzleScene& scene, int rosterIndex) {
    return scene.state().ponies.ponySprites[rosterIndex];
}

// The sprite measures its pony's untrimmed box at its scale, whichever frame shows and whichever way
// it faces.
TEST(Ponies, SpritesMeasureTheirUntrimmedBoxAtTheirScale) {
    struct Case {
        int puzzle, rosterIndex;
        double width, height;
    };
    const Case cases[] = {
        {2, kYellowuni, 250, 243},     // scale 1, facing left
        {6, kBluewings, 62.5, 60.75},  // scale 0.25, facing right
        {4, kYellowuni, 125, 121.5},   // scale 0.5, facing right
    };
    Game game;
    for (const Case& c : cases) {
        SCOPED_TRACE("puzzle " + std::to_string(c.puzzle));
        PuzzleScene* scene = enterPuzzle(game, c.puzzle);
        ASSERT_NE(scene, nullptr);
        eng::Handle<eng::Sprite> s = sprite(*scene, c.rosterIndex);
        ASSERT_TRUE(s);
        s->play();
        for (int frame = 0; frame < 4; ++frame) {
            const eng::Bounds b = s->contentBounds();
            EXPECT_NEAR(b.xMax - b.xMin, c.width, 1e-9);
            EXPECT_NEAR(b.yMax - b.yMin, c.height, 1e-9);
            game.runMs(187.5);
        }
        ASSERT_TRUE(leaveByBackKey(game));
    }
}

// Made, a sprite shows frame 1 and stands still; played, it walks through frames 1 to 4 every 750 ms.
TEST(Ponies, TheWalkSequenceIsFourFramesIn750Ms) {
    Game game;
    PuzzleScene* scene = enterPuzzle(game, 4);
    ASSERT_NE(scene, nullptr);
    eng::Handle<eng::Sprite> pinkpony = sprite(*scene, kPinkpony);
    ASSERT_TRUE(pinkpony);
    const sheets::PonyDescriptor& d = *scene->state().ponies.ponyDescriptors[kPinkpony];
    EXPECT_EQ(pinkpony->frameNumber(), d.getFrameIndex("pony_07a"));
    game.runMs(1000);
    EXPECT_EQ(pinkpony->frameNumber(), 1);

    pinkpony->play();
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
        frames.push_back(pinkpony->frameNumber());
        game.runMs(187.5);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 1, 2}));
    ASSERT_TRUE(leaveByBackKey(game));
}

// The wing swing: every winged pony shown rocks between upright and its angle, 2200 ms each way,
// eased in and out; the carrier drives one chain and a rider turns in step with it.
TEST(WingSwing, WingedPoniesRockInStepOnOneChain) {
    struct Case {
        int puzzle;
        double pinkwings, bluewings;  // swing degrees; 0 where the pony is not shown
    };
    const Case cases[] = {{5, 7, 0}, {6, 0, 5}, {9, 7, 5}, {10, -6, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("puzzle " + std::to_string(c.puzzle));
        Game game;
        PuzzleScene* scene = enterPuzzle(game, c.puzzle);
        ASSERT_NE(scene, nullptr);
        const std::size_t winged = (c.pinkwings != 0) + (c.bluewings != 0);
        const std::size_t tweensBefore = game.rt().tweens().size();
        auto rotation = [&](int index) {
            const eng::Handle<eng::Sprite> s = sprite(*scene, index);
            return s ? s->rotation() : 0.0;
        };
        // The angles at a fraction p of the half-swing that goes from `from` to `to` (in swing units).
        auto expectAt = [&](double from, double to, double p) {
            const double eased = (1 - std::cos(M_PI * p)) / 2;
            const double u = from + (to - from) * eased;
            EXPECT_NEAR(rotation(kPinkwings), u * c.pinkwings, 1e-9);
            EXPECT_NEAR(rotation(kBluewings), u * c.bluewings, 1e-9);
            // One tween a winged pony, never a second chain.
            EXPECT_EQ(game.rt().tweens().size(), tweensBefore + winged);
        };

        // 2200 ms are 66 frames.
        scene->swingWingsOut();
        EXPECT_TRUE(std::holds_alternative<eng::TweenHandle>(scene->trans()));
        game.runFrames(11);
        expectAt(0, 1, 11.0 / 66);
        game.runFrames(22);
        expectAt(0, 1, 0.5);
        game.runFrames(33);  // the end of the way out, which starts the way back
        expectAt(0, 1, 1);
        game.runFrames(33);
        expectAt(1, 0, 0.5);
        game.runFrames(33);
        expectAt(1, 0, 1);
        // Swings later it keeps its bounds exactly.
        game.runFrames(4 * 66);
        expectAt(0, 0, 1);
        game.runFrames(66);
        expectAt(1, 1, 1);

        // The cancel of every tween stops it where it stands.
        game.runFrames(33);
        const double pink = rotation(kPinkwings), blue = rotation(kBluewings);
        EXPECT_EQ(game.rt().cancelAllTweens(), static_cast<int>(winged));
        game.runFrames(66);
        EXPECT_EQ(rotation(kPinkwings), pink);
        EXPECT_EQ(rotation(kBluewings), blue);
        ASSERT_TRUE(leaveByBackKey(game));
    }
}

TEST(WingSwing, APuzzleWithoutWingedPoniesTurnsNothing) {
    Game game;
    for (int k : {1, 2, 3, 4, 7, 8, 11, 12}) {
        SCOPED_TRACE(k);
        PuzzleScene* scene = enterPuzzle(game, k);
        ASSERT_NE(scene, nullptr);
        const std::size_t tweens = game.rt().tweens().size();
        scene->swingWingsOut();
        scene->swingWingsBack();
        EXPECT_EQ(game.rt().tweens().size(), tweens);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(scene->trans()));
        ASSERT_TRUE(leaveByBackKey(game));
    }
}

}  // namespace
