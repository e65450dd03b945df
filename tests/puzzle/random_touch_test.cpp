// A seeded random-touch run on one puzzle of each grid: some hundreds of taps, drags (some of them
// towards a piece's home), touches that a second finger interrupts, cancels, presses of both buttons
// and back-key presses, every run reproducible from its seed. Through it all nothing throws, every
// piece is in the tray, at its home or hidden, a piece at its home never moves again, and every leave
// leaves no listener, timer, tween, emitter or sound of the scene behind.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "engine/util/rng.hpp"
#include "tests/puzzle/play_support.hpp"
#include "tests/puzzle/puzzle_support.hpp"

namespace {

using puzzle::test::enterPuzzle;
using puzzle::test::ScenePeer;
using puzzle::test::touchPointOf;
using puzzle::test::trayPiece;
using shell::test::Game;
using TP = eng::TouchPhase;

struct RunCase {
    int pieces;
    std::uint32_t seed;
};

class RandomTouches : public testing::TestWithParam<RunCase> {};

TEST_P(RandomTouches, KeepEveryPieceInItsPlaceAndLeaveNothingBehind) {
    const RunCase run = GetParam();
    shell::test::GameOptions options;
    options.seed = run.seed;
    Game game(options);
    eng::Random rng(run.seed);
    const int puzzleNumber = static_cast<int>(rng.random(1, 12));
    auto uniform = [&](double a, double b) { return a + (b - a) * rng.random(); };
    auto chance = [&](double p) { return rng.random() < p; };

    puzzle::PuzzleScene* scene = nullptr;
    std::map<int, std::pair<double, double>> atHome;
    int visits = 0, completions = 0;
    auto enter = [&] {
        scene = enterPuzzle(game, puzzleNumber, run.pieces);
        ASSERT_NE(scene, nullptr);
        atHome.clear();
        ++visits;
    };
    // Leaves were asked for: wait for the title, check that nothing of the scene is left, come back.
    auto afterLeave = [&] {
        ASSERT_TRUE(game.runUntil([&] { return game.changing(); }, 10))
            << "no change after the leaving steps";
        ASSERT_TRUE(game.settle(400));
        ASSERT_EQ(game.currentScene(), "title");
        EXPECT_EQ(game.app().Particles()->emitterCount(), 0u);
        EXPECT_EQ(game.app().Particles()->particleTypeCount(), 0u);
        EXPECT_TRUE(game.leftovers().empty());
        EXPECT_FALSE(game.rt().touch().focus());
        enter();
    };
    auto check = [&](int step) {
        SCOPED_TRACE("step " + std::to_string(step));
        ScenePeer peer{*scene};
        const puzzle::PuzzleState& s = peer.state();
        int placed = 0, inHand = 0;
        for (int k = 1; k <= run.pieces; ++k) {
            const eng::Image& img = peer.image(k);
            if (s.play.piecePlaced[k]) {
                ++placed;
                const std::pair<double, double> here{img.x(), img.y()};
                EXPECT_EQ(here, std::pair(s.setup.homeX[k], s.setup.homeY[k])) << "piece " << k;
                auto [it, fresh] = atHome.emplace(k, here);
                EXPECT_EQ(it->second, here) << "piece " << k << " moved after it was placed";
                EXPECT_EQ(img.isVisible(), !s.celebration.puzzleComplete) << "piece " << k;
            } else if (peer.piece(k).picked) {
                EXPECT_TRUE(img.isVisible()) << "piece " << k;
            } else {
                EXPECT_FALSE(img.isVisible()) << "piece " << k;
                EXPECT_EQ(std::tuple(img.x(), img.y(), s.tray.trayX[k], s.tray.trayY[k]),
                          std::tuple(0.0, 0.0, 0.0, 0.0))
                    << "piece " << k;
            }
            inHand += peer.piece(k).isFocus ? 1 : 0;
        }
        EXPECT_EQ(s.play.placedCount, placed);
        EXPECT_LE(inHand, 1);
        EXPECT_EQ(s.play.handFree, inHand == 0);
        EXPECT_EQ(s.celebration.puzzleComplete, placed == run.pieces);
    };

    enter();
    for (int step = 1; step <= 300; ++step) {
        ScenePeer peer{*scene};
        const double roll = rng.random();
        if (roll < 0.28) {  // a tap anywhere
            game.tap(uniform(0, 480), uniform(0, 320));
        } else if (roll < 0.46) {  // a drag from anywhere to anywhere
            game.drag(uniform(0, 480), uniform(0, 320), uniform(0, 480), uniform(0, 320),
                      static_cast<int>(rng.random(1, 10)));
        } else if (roll < 0.72) {  // a tray piece dragged near its home
            const int k = trayPiece(peer);
            const auto p = k ? touchPointOf(peer, k) : std::nullopt;
            if (p) {
                const double spread = chance(0.5) ? 30 : 60;
                const double dx = peer.state().setup.homeX[k] + uniform(-spread, spread) - peer.image(k).x();
                const double dy = peer.state().setup.homeY[k] + uniform(-spread, spread) - peer.image(k).y();
                game.drag(p->x, p->y, p->x + dx, p->y + dy, static_cast<int>(rng.random(1, 8)));
            }
        } else if (roll < 0.82) {  // a second finger comes down in the middle of a touch
            const double x = uniform(0, 480), y = uniform(0, 320);
            game.touch(TP::Began, x, y);
            game.runFrames(1);
            game.touch(TP::Moved, x + uniform(-40, 40), y + uniform(-40, 40));
            game.runFrames(static_cast<int>(rng.random(0, 3)));
            game.touch(TP::Began, uniform(0, 480), uniform(0, 320));
            game.runFrames(1);
            game.touch(TP::Moved, uniform(0, 480), uniform(0, 320));
            game.runFrames(1);
            game.touch(TP::Ended, uniform(0, 480), uniform(0, 320));
            game.runFrames(1);
        } else if (roll < 0.88) {  // the window loses the touch
            const double x = uniform(0, 480), y = uniform(0, 320);
            game.touch(TP::Began, x, y);
            game.runFrames(1);
            game.touch(TP::Moved, uniform(0, 480), uniform(0, 320));
            game.runFrames(static_cast<int>(rng.random(1, 4)));
            game.harness().lifecycle(eng::RawInput::Kind::FocusLost);
            game.runFrames(1);
        } else if (roll < 0.94) {  // the randomize button
            game.tap(uniform(25, 61), uniform(290, 322));
        } else if (roll < 0.97) {  // the back arrow
            game.tap(uniform(412, 474), uniform(264, 326));
        } else {  // the back key, perhaps in the middle of a touch
            if (chance(0.5)) {
                game.touch(TP::Began, uniform(0, 480), uniform(0, 320));
                game.runFrames(1);
            }
            game.pressBack();
        }
        game.runFrames(static_cast<int>(rng.random(0, 6)));
        if (game.changing() || !scene->scope().hasFrameListener("listenforback")) {
            game.touch(TP::Ended, 240, 160);
            if (scene->state().celebration.puzzleComplete) ++completions;
            afterLeave();
            continue;
        }
        if (scene->state().celebration.puzzleComplete && step % 50 == 0) game.runFrames(60);
        check(step);
    }
    // The last leave, by the back key.
    game.pressBack();
    afterLeave();
    RecordProperty("visits", visits);
    RecordProperty("completions", completions);
}

INSTANTIATE_TEST_SUITE_P(Grids, RandomTouches,
                         testing::Values(RunCase{9, 901}, RunCase{12, 1201}, RunCase{16, 1601},
                                         RunCase{20, 2001}, RunCase{24, 2401}),
                         [](const testing::TestParamInfo<RunCase>& p) {
                             return std::to_string(p.param.pieces) + "pieces_seed" +
                                    std::to_string(p.param.seed);
                         });

}  // namespace
