// The fairy dust: "E1" made and parked by the set-up, ten stars for each start from where the emitter
// stands, the names free again for the next entry, and a snap's dust starting on the piece's home.
#include "puzzle/fairy_dust.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/puzzle/play_support.hpp"
#include "tests/puzzle/puzzle_support.hpp"

namespace {

using puzzle::PuzzleScene;
using puzzle::test::dragPieceTo;
using puzzle::test::enterPuzzle;
using puzzle::test::leaveByBackKey;
using puzzle::test::ScenePeer;
using shell::test::Game;

// Runs `frames` frames: the scene's frame listener updates the particle library once in each.
void updateParticles(Game& game, int frames) {
    game.runFrames(frames);
}

TEST(FairyDust, IsParkedIdleAndSendsTenStarsFromWhereItStandsAtEachStart) {
    Game game;
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        PuzzleScene* scene = enterPuzzle(game, visit == 1 ? 7 : 12, 24);
        ASSERT_NE(scene, nullptr);
        eng::ParticleLibrary& particles = *game.app().Particles();
        const eng::Handle<eng::EmitterObject>& dust = scene->state().setup.fairyDustEmitter;
        ASSERT_TRUE(dust);
        EXPECT_EQ(dust->emitterName(), puzzle::kFairyDustEmitter);
        EXPECT_EQ(particles.getEmitter(puzzle::kFairyDustEmitter).get(), dust.get());
        EXPECT_TRUE(particles.world().hasParticleType(puzzle::kFairyDustType));
        EXPECT_DOUBLE_EQ(dust->x(), 348);
        EXPECT_DOUBLE_EQ(dust->y(), 254);
        // Nothing shows until a start, neither at the point it was made nor where it is parked.
        updateParticles(game, 30);
        EXPECT_EQ(particles.particleCount(puzzle::kFairyDustEmitter), 0u);

        // A snap moves it onto the piece's home and starts it: 20 a second for 500 ms.
        dust->setPosition(290, 160);
        ASSERT_TRUE(particles.start(puzzle::kFairyDustEmitter));
        updateParticles(game, 15);
        EXPECT_EQ(particles.particleCount(puzzle::kFairyDustEmitter), 10u);
        updateParticles(game, 15);
        EXPECT_EQ(particles.particleCount(puzzle::kFairyDustEmitter), 10u);
        // They spread from the point in every direction and do not fall: their centre stays near it.
        double cx = 0, cy = 0;
        const auto& flying = particles.world().findEmitter(puzzle::kFairyDustEmitter)->particles;
        for (const auto& p : flying) {
            cx += p.x / 10;
            cy += p.y / 10;
            EXPECT_LT(std::hypot(p.x - 290, p.y - 160), 115.0 * 1.0 + 1e-9);  // at most (90 + 25) a second
        }
        EXPECT_NEAR(cx, 290, 60);
        EXPECT_NEAR(cy, 160, 60);
        // All gone after their 4 s.
        updateParticles(game, 120);
        EXPECT_EQ(particles.particleCount(puzzle::kFairyDustEmitter), 0u);

        ASSERT_TRUE(leaveByBackKey(game));
        EXPECT_FALSE(particles.getEmitter(puzzle::kFairyDustEmitter));
        EXPECT_FALSE(particles.world().hasParticleType(puzzle::kFairyDustType));
    }
}

// A piece let go off its home but within the margin snaps, and its dust starts on the home, not where
// the piece was let go: the emitter stands there and the stars leave from there.
TEST(FairyDust, StartsOnTheHomeOfAPieceLetGoBesideIt) {
    struct Case {
        int pieces, piece;
        double homeX, homeY;
        double dx, dy;  // where it is let go, from its home
    };
    const Case cases[] = {
        {9, 5, 290, 160, 30, 30},
        {16, 5, 150, 140, -30, 30},
        {24, 1, 136, 41, 30, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pieces) + " pieces, piece " + std::to_string(c.piece));
        Game game;
        PuzzleScene* scene = enterPuzzle(game, 8, c.pieces);
        ASSERT_NE(scene, nullptr);
        ScenePeer peer{*scene};
        for (int tries = 0; tries < 50 && !peer.piece(c.piece).picked; ++tries) peer.reshuffleTray();
        ASSERT_TRUE(peer.piece(c.piece).picked);
        ASSERT_TRUE(dragPieceTo(game, peer, c.piece, c.homeX + c.dx, c.homeY + c.dy));
        ASSERT_TRUE(peer.state().play.piecePlaced[c.piece]);
        const eng::EmitterObject& dust = *peer.state().setup.fairyDustEmitter;
        EXPECT_DOUBLE_EQ(dust.x(), c.homeX);
        EXPECT_DOUBLE_EQ(dust.y(), c.homeY);
        const eng::ParticleEmitter* e1 =
            game.app().Particles()->world().findEmitter(puzzle::kFairyDustEmitter);
        ASSERT_NE(e1, nullptr);
        EXPECT_DOUBLE_EQ(e1->origin.x, c.homeX);
        EXPECT_DOUBLE_EQ(e1->origin.y, c.homeY);
        ASSERT_TRUE(leaveByBackKey(game));
    }
}

}  // namespace
