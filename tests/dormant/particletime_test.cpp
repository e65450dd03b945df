// The fire and snow presets, made through the app's particle library and run on the virtual clock.
#include "dormant/particletime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/game_fixture.hpp"

namespace dormant::particletime {
namespace {

using shell::test::Game;

// What an emitter must look like right after its preset made it.
struct EmitterCase {
    std::string preset;
    bool start;
    double x, y, direction;
    bool marker;
    double scale;
    std::vector<std::string> types;  // attached, in order
    std::vector<int> rates;          // per second, per attached type
};

void make(shell::App& app, const std::string& preset, const std::string& name, bool start) {
    if (preset == "fire")
        makefire(app, name, start);
    else
        makesnow(app, name, start);
}

TEST(ParticletimeTest, EmittersAreMadeAndStartedOnlyWhenAsked) {
    const std::vector<EmitterCase> cases = {
        {"fire", false, 375, 270, 0, false, 0.5, {kFireParticles, kFireSmoke}, {3, 2}},
        {"fire", true, 375, 270, 0, true, 0.5, {kFireParticles, kFireSmoke}, {3, 2}},
        {"snow", false, 240, -100, 180, false, 1.0, {kSnow, kSnowSmoke}, {25, 2}},
        {"snow", true, 240, -100, 180, false, 1.0, {kSnow, kSnowSmoke}, {25, 2}},
    };
    for (const EmitterCase& c : cases) {
        SCOPED_TRACE(c.preset + (c.start ? " started" : " not started"));
        Game game;
        eng::ParticleLibrary& particles = *game.app().Particles();
        make(game.app(), c.preset, "effect", c.start);

        const eng::ParticleEmitter* e = particles.world().findEmitter("effect");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(particles.emitterCount(), 1u);
        EXPECT_EQ(particles.particleTypeCount(), 2u);
        const auto view = particles.getEmitter("effect");
        ASSERT_TRUE(view);
        EXPECT_DOUBLE_EQ(view->x(), c.x);
        EXPECT_DOUBLE_EQ(view->y(), c.y);
        EXPECT_DOUBLE_EQ(e->directionDeg, c.direction);
        EXPECT_EQ(e->showMarker, c.marker);
        EXPECT_TRUE(e->loop);
        EXPECT_DOUBLE_EQ(e->scale, c.scale);
        EXPECT_EQ(e->emitting, c.start);
        ASSERT_EQ(e->attachments.size(), c.types.size());
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            const eng::ParticleAttachment& a = e->attachments[i];
            EXPECT_EQ(a.typeName, c.types[i]);
            EXPECT_TRUE(particles.world().hasParticleType(c.types[i]));
            // rate × 99999 ms, all of it from the first frame on
            EXPECT_EQ(a.schedule.total(), static_cast<std::int64_t>(c.rates[i]) * kEmissionMs / 1000);
            EXPECT_EQ(a.schedule.durationFrames(), eng::framesForMs(kEmissionMs));
            EXPECT_EQ(a.schedule.delayFrames(), 0);
        }

        for (int i = 0; i < 30; ++i) particles.update();
        if (c.start)
            EXPECT_GT(particles.liveParticles(), 0u);
        else
            EXPECT_EQ(particles.liveParticles(), 0u);
    }
}

// How each type's particles look and behave over a run, told apart by their picture: its drawn size,
// how long they live, which way they go from their emitter, how far apart across they lie (the fire
// and its smoke rise in one column from the emitter's point, the snow covers the screen's width, the
// snow's smoke hangs where it is born on a line 200 wide), whether they burn from white towards red,
// and how they are blended.
struct TypeCase {
    std::string name;
    bool ofFire;
    std::string image;
    int size;
    double lifeMs;
    bool rises;
    double minSpread, maxSpread;  // from the leftmost to the rightmost
    bool burns;
    eng::ParticleBlend blend;
};

const std::vector<TypeCase> kTypeCases = {
    {kFireParticles, true, kFlameImage, 128, 2000, true, 0, 0, true, eng::ParticleBlend::Add},
    {kFireSmoke, true, kSmokeImage, 128, 7000, true, 0, 0, false, eng::ParticleBlend::Normal},
    {kSnow, false, kSnowImage, 64, 4000, false, 480, 1e9, false, eng::ParticleBlend::Add},
    {kSnowSmoke, false, kSmokeImage, 256, 4000, false, 50, 200, false, eng::ParticleBlend::Normal},
};

// The particles of an emitter that show this picture.
std::vector<const eng::Particle*> particlesOf(const eng::ParticleEmitter& e, const std::string& image) {
    std::vector<const eng::Particle*> out;
    for (const eng::Particle& q : e.particles)
        if (q.type && q.type->props.imagePath == image) out.push_back(&q);
    return out;
}

TEST(ParticletimeTest, BothEffectsRunForHundredsOfFramesWithTheirTypesAndCleanUpToNothing) {
    Game game;
    eng::ParticleLibrary& particles = *game.app().Particles();
    makefire(game.app(), "fire", true);
    makesnow(game.app(), "snow", true);
    // The puzzle scenes update the library once a frame; so does this test, through a frame listener.
    auto updater = game.rt().addFrameListener([&](const eng::FrameEvent&) { particles.update(); });
    game.runFrames(300);

    const eng::ParticleEmitter* fire = particles.world().findEmitter("fire");
    const eng::ParticleEmitter* snow = particles.world().findEmitter("snow");
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(snow, nullptr);
    for (const TypeCase& t : kTypeCases) {
        SCOPED_TRACE(t.name);
        const auto view = particles.getEmitter(t.ofFire ? "fire" : "snow");
        const double ex = view->x(), ey = view->y();
        const auto born = particlesOf(t.ofFire ? *fire : *snow, t.image);
        ASSERT_FALSE(born.empty());
        double minX = 1e9, maxX = -1e9;
        for (const eng::Particle* p : born) {
            EXPECT_EQ(p->type->props.imageWidth, t.size);
            EXPECT_EQ(p->type->props.imageHeight, t.size);
            EXPECT_EQ(p->type->blend, t.blend);
            EXPECT_LT(p->ageMs(), t.lifeMs);
            if (p->ageFrames >= 10) {
                EXPECT_EQ(p->y < ey, t.rises) << "at " << p->y << ", the emitter at " << ey;
                EXPECT_EQ(p->green < p->red && p->blue < p->red, t.burns)
                    << p->red << " " << p->green << " " << p->blue;
            }
            minX = std::min(minX, p->x);
            maxX = std::max(maxX, p->x);
        }
        EXPECT_GE(maxX - minX, t.minSpread) << minX << " to " << maxX;
        EXPECT_LE(maxX - minX, t.maxSpread) << minX << " to " << maxX;
        if (t.maxSpread == 0) {
            EXPECT_DOUBLE_EQ(minX, ex);
        }
    }
    // Fire and its smoke go as they leave the screen; snow, born above the top edge, stays there.
    const eng::Bounds screen{0, 0, 480, 320, false};
    for (const eng::Particle& p : fire->particles) {
        EXPECT_GE(p.x + p.width() / 2, screen.xMin);
        EXPECT_LE(p.x - p.width() / 2, screen.xMax);
        EXPECT_GE(p.y + p.height() / 2, screen.yMin);
        EXPECT_LE(p.y - p.height() / 2, screen.yMax);
    }
    const auto flakes = particlesOf(*snow, kSnowImage);
    EXPECT_TRUE(std::any_of(flakes.begin(), flakes.end(),
                            [](const eng::Particle* p) { return p->y + p->height() / 2 < 0; }));

    const auto fireView = particles.getEmitter("fire");
    const auto snowView = particles.getEmitter("snow");
    particles.cleanUp();
    game.rt().removeFrameListener(updater);
    EXPECT_EQ(particles.emitterCount(), 0u);
    EXPECT_EQ(particles.particleTypeCount(), 0u);
    EXPECT_EQ(particles.liveParticles(), 0u);
    EXPECT_FALSE(fireView);
    EXPECT_FALSE(snowView);
}

TEST(ParticletimeTest, EveryCallDefinesTheTypesAgainUnderTheirFixedNames) {
    Game game;
    eng::ParticleLibrary& particles = *game.app().Particles();
    makefire(game.app(), "left", false);
    makefire(game.app(), "right", true);
    EXPECT_EQ(particles.emitterCount(), 2u);
    EXPECT_EQ(particles.particleTypeCount(), 2u);
    for (const char* name : {"left", "right"}) {
        const eng::ParticleEmitter* e = particles.world().findEmitter(name);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->attachments.size(), 2u);
        EXPECT_EQ(e->attachments[0].typeName, kFireParticles);
        EXPECT_EQ(e->attachments[1].typeName, kFireSmoke);
    }
    EXPECT_FALSE(particles.world().findEmitter("left")->emitting);
    EXPECT_TRUE(particles.world().findEmitter("right")->emitting);
    particles.cleanUp();
}

}  // namespace
}  // namespace dormant::particletime
