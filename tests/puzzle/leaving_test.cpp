// Leaving a puzzle by the back arrow and by the back key: in play, in the middle of a drag, of a
// press or of the randomize button's fade, during the celebration with and without winged ponies.
// Afterwards nothing of the scene listens, plays or emits, the wing swing has stopped where a winged
// pony rocked (only a finished puzzle with a winged pony stops every tween), no touch focus is left
// behind, and the title takes touches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "puzzle/listener_names.hpp"
#include "tests/puzzle/play_support.hpp"
#include "tests/puzzle/puzzle_support.hpp"

namespace {

using puzzle::test::dragPieceHome;
using puzzle::test::enterPuzzle;
using puzzle::test::ScenePeer;
using puzzle::test::touchPointOf;
using puzzle::test::trayPiece;
using shell::test::Game;
using TP = eng::TouchPhase;

void forEachObject(const eng::DisplayObject& obj, const std::function<void(const eng::DisplayObject&)>& fn) {
    fn(obj);
    if (!obj.isDisplayGroup()) return;
    for (const auto& child : static_cast<const eng::Group&>(obj).children()) forEachObject(*child, fn);
}

// After the leaving steps: no listener on any object of the scene nor in the frame, every sound of
// the scene released in order, the particle library empty.
void expectLeft(Game& game, puzzle::PuzzleScene& scene, ScenePeer& peer) {
    int listening = 0;
    forEachObject(peer.group(), [&](const eng::DisplayObject& o) {
        if (o.hasTouchListeners()) {
            ++listening;
            ADD_FAILURE() << "'" << o.name() << "' still listens";
        }
    });
    EXPECT_EQ(listening, 0);
    EXPECT_FALSE(scene.scope().hasFrameListener(puzzle::kListenforback));
    EXPECT_FALSE(scene.scope().hasFrameListener(puzzle::kOnPuzzleFrame));
    EXPECT_EQ(game.app().Particles()->emitterCount(), 0u);
    EXPECT_EQ(game.app().Particles()->particleTypeCount(), 0u);
    std::vector<std::string> released;
    for (const auto& r : game.sounds())
        if (r.op == eng::SoundOp::Release) released.push_back(r.file);
    EXPECT_EQ(released, (std::vector<std::string>{"chime.wav", "applause.wav", "boing2.wav", "return1.wav",
                                                  "button.wav", "pop.wav"}));
    bool stoppedAll = false;
    for (const auto& r : game.sounds()) stoppedAll = stoppedAll || r.op == eng::SoundOp::StopAll;
    EXPECT_TRUE(stoppedAll);
    for (int i = 1; i <= puzzle::kRosterSize; ++i) EXPECT_FALSE(peer.state().ponies.ponySheets[i]) << i;
}

enum class Trigger { Arrow, BackKey };
enum class During { Play, Drag, RandomizePress, RandomizeFade, Celebration };

struct Way {
    const char* what;
    int puzzle;
    int pieces;
    Trigger trigger;
    During during;
};

class Leaving : public testing::TestWithParam<Way> {};

TEST_P(Leaving, LeavesNothingBehindAndTheTitleTakesTouches) {
    const Way w = GetParam();
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, w.puzzle, w.pieces);
    ASSERT_NE(scene, nullptr);
    ScenePeer peer{*scene};
    puzzle::PuzzleState& s = peer.state();
    const bool winged = scene->ponyFlags().bluewings || scene->ponyFlags().pinkwings;
    const std::string name = scene->sceneName();

    // Up to the moment of leaving.
    bool holding = false;
    int held = 0;
    if (w.during == During::Celebration) {
        for (int k = trayPiece(peer); k != 0; k = trayPiece(peer))
            ASSERT_TRUE(dragPieceHome(game, peer, k, 2));
        ASSERT_TRUE(s.celebration.puzzleComplete);
        ASSERT_TRUE(game.runUntil([&] { return s.celebration.fallingStars.count() >= 2; }, 400));
        game.runFrames(40);
        const eng::Image& star = *s.celebration.fallingStars[1];
        game.tap(star.x(), star.y());
    } else if (w.during != During::Play || w.pieces > 9) {
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(dragPieceHome(game, peer, trayPiece(peer)));
    }
    if (w.during == During::Drag) {
        held = trayPiece(peer);
        const auto p = touchPointOf(peer, held);
        ASSERT_TRUE(p);
        game.touch(TP::Began, p->x, p->y);
        game.runFrames(1);
        game.touch(TP::Moved, 250, 160);
        game.runFrames(2);
        holding = true;
    } else if (w.during == During::RandomizePress) {
        game.touch(TP::Began, 43, 306);
        game.runFrames(2);
        ASSERT_TRUE(s.board.randomizeActive);
        holding = true;
    } else if (w.during == During::RandomizeFade) {
        while (!s.play.randomizeFaded) ASSERT_TRUE(dragPieceHome(game, peer, trayPiece(peer), 2));
    }
    std::vector<double> ponyX, ponyRotation;
    for (int i = 1; i <= puzzle::kRosterSize; ++i) {
        if (!s.ponies.ponySprites[i]) continue;
        ponyX.push_back(s.ponies.ponySprites[i]->x());
    }
    game.clearRecords();

    // The trigger.
    if (w.trigger == Trigger::Arrow) {
        game.tap(443, 295);
        EXPECT_DOUBLE_EQ(s.board.backButton->alpha(), 0.5);
    } else {
        game.pressBack();
    }
    expectLeft(game, *scene, peer);
    game.clearRecords();
    const bool cancelsAllTweens = s.celebration.puzzleComplete && winged;
    EXPECT_EQ(std::holds_alternative<int>(scene->trans()), cancelsAllTweens);
    if (cancelsAllTweens) {
        EXPECT_GE(std::get<int>(scene->trans()), 1);
    }
    const double randomizeAlpha = s.board.randomizeButton->alpha();
    for (int i = 1; i <= puzzle::kRosterSize; ++i)
        if (s.ponies.ponySprites[i]) ponyRotation.push_back(s.ponies.ponySprites[i]->rotation());
    const int stars = s.celebration.fallingStars.count();
    const double starY = stars ? s.celebration.fallingStars[1]->y() : 0;
    const double starTurn = stars ? s.celebration.fallingStars[stars]->rotation() : 0;
    const double heldX = held ? peer.image(held).x() : 0;
    const double heldScale = held ? peer.image(held).xScale() : 0;

    // The wait: nothing moves but the tweens that were not cancelled.
    game.runFrames(w.trigger == Trigger::Arrow ? 5 : 2);
    EXPECT_FALSE(game.changing());
    if (holding) {
        game.touch(TP::Moved, 300, 100);
        game.runFrames(1);
    } else {
        game.runFrames(1);
    }
    EXPECT_TRUE(game.changing()) << (w.trigger == Trigger::Arrow ? "200 ms" : "100 ms") << " after the steps";
    std::size_t p = 0;
    for (int i = 1; i <= puzzle::kRosterSize; ++i) {
        if (!s.ponies.ponySprites[i]) continue;
        EXPECT_DOUBLE_EQ(s.ponies.ponySprites[i]->x(), ponyX[p]);
        EXPECT_DOUBLE_EQ(s.ponies.ponySprites[i]->rotation(), ponyRotation[p]) << "the swing stopped";
        ++p;
    }
    if (stars) {
        EXPECT_DOUBLE_EQ(s.celebration.fallingStars[1]->y(), starY);
        // The stars' spins stop only where the swing was stopped with every tween.
        EXPECT_EQ(s.celebration.fallingStars[stars]->rotation() == starTurn, winged);
    }
    if (held) {
        EXPECT_DOUBLE_EQ(peer.image(held).x(), heldX);
        EXPECT_DOUBLE_EQ(peer.image(held).xScale(), heldScale);
    }
    if (w.during == During::RandomizePress) {
        EXPECT_DOUBLE_EQ(s.board.randomizeButton->alpha(), 0.5);
    }
    if (w.during == During::RandomizeFade) {
        EXPECT_LT(s.board.randomizeButton->alpha(), randomizeAlpha)
            << "the fade was stopped: only a finished puzzle with a winged pony stops every tween";
    }
    EXPECT_TRUE(game.soundsPlayed().empty());

    // The crossfade; the touch still held goes nowhere and ends; then the title takes a tap.
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.currentScene(), "title");
    EXPECT_FALSE(game.app().registry().isLoaded(name));
    if (holding) {
        game.touch(TP::Moved, 100, 155);
        game.runFrames(1);
        game.touch(TP::Ended, 100, 155);
        game.runFrames(1);
        EXPECT_TRUE(game.soundsPlayed().empty());
    }
    EXPECT_FALSE(game.rt().touch().focus());
    ASSERT_TRUE(game.tapObject("thumbnail1"));
    game.runMs(100);
    EXPECT_TRUE(game.changing()) << "the title took the tap";
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.currentScene(), "puzzle1");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Leaving,
    testing::Values(Way{"ArrowInPlay", 3, 24, Trigger::Arrow, During::Play},
                    Way{"BackKeyInPlay", 7, 9, Trigger::BackKey, During::Play},
                    Way{"BackKeyMidDrag", 4, 16, Trigger::BackKey, During::Drag},
                    Way{"BackKeyMidRandomizePress", 6, 20, Trigger::BackKey, During::RandomizePress},
                    Way{"BackKeyMidFadeWithWingsUnfinished", 6, 16, Trigger::BackKey, During::RandomizeFade},
                    Way{"ArrowCelebratingWithoutWings", 2, 9, Trigger::Arrow, During::Celebration},
                    Way{"BackKeyCelebratingWithoutWings", 11, 12, Trigger::BackKey, During::Celebration},
                    Way{"ArrowCelebratingWithWings", 5, 9, Trigger::Arrow, During::Celebration},
                    Way{"BackKeyCelebratingWithWings", 9, 9, Trigger::BackKey, During::Celebration},
                    Way{"BackKeyCelebratingWithWingsTurnedBack", 10, 12, Trigger::BackKey,
                        During::Celebration}),
    [](const testing::TestParamInfo<Way>& p) { return std::string(p.param.what); });

// A release on the arrow and the back key together: whichever comes first leaves, one change follows.
TEST(Leaving, TwoTriggersLeaveOnce) {
    Game game;
    puzzle::PuzzleScene* scene = enterPuzzle(game, 12, 9);
    ASSERT_NE(scene, nullptr);
    game.clearRecords();
    game.touch(TP::Began, 443, 295);
    game.runFrames(1);
    game.touch(TP::Ended, 443, 295);
    game.pressBack();  // the release and the key in the same frame
    int stops = 0;
    for (const auto& r : game.sounds()) stops += r.op == eng::SoundOp::StopAll ? 1 : 0;
    EXPECT_EQ(stops, 1);
    game.runMs(100);
    EXPECT_FALSE(game.changing()) << "the arrow came first: 200 ms";
    game.runMs(100);
    EXPECT_TRUE(game.changing());
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.currentScene(), "title");
}

}  // namespace
