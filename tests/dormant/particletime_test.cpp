// The fire and snow presets, made through the app's particle library and run on the virtual clock.
#include "dormant/particletime.hpp"

#include <gtest/gtest.h>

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
        eng::ParticleLibrary& particles = *game.app().Particles;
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

// The properties every type must carry, as the presets give them; what they leave unset keeps the
// library's defaults.
struct TypeCase {
    std::string name;
    eng::ParticleProperties props;
};

std::vector<TypeCase> expectedTypes() {
    eng::ParticleProperties fire;
    fire.imagePath = "flame2.png";
    fire.imageWidth = fire.imageHeight = 128;
    fire.velocityStart = 0;
    fire.velocityVariation = 25;
    fire.velocityChange = 1;
    fire.alphaStart = 0;
    fire.fadeInSpeed = 1;
    fire.fadeOutSpeed = -1.5;
    fire.fadeOutDelay = 1000;
    fire.scaleStart = 0.05;
    fire.scaleVariation = 0.5;
    fire.scaleInSpeed = 0.5;
    fire.scaleOutSpeed = -0.75;
    fire.scaleOutDelay = 1500;
    fire.rotationVariation = 360;
    fire.rotationChange = 30;
    fire.useEmitterRotation = false;
    fire.weight = -0.05;
    fire.emissionShape = 0;
    fire.emissionRadius = 300;
    fire.killOutsideScreen = true;
    fire.lifeTime = 2000;
    fire.blendMode = "add";
    fire.colorChangeR = -20;
    fire.colorChangeG = -75;
    fire.colorChangeB = -75;

    eng::ParticleProperties smoke2;
    smoke2.imagePath = "smoke.png";
    smoke2.imageWidth = smoke2.imageHeight = 128;
    smoke2.velocityStart = 50;
    smoke2.velocityVariation = 25;
    smoke2.velocityChange = -0.5;
    smoke2.alphaStart = 0;
    smoke2.fadeInSpeed = 0.45;
    smoke2.fadeOutSpeed = -0.5;
    smoke2.fadeOutDelay = 2000;
    smoke2.scaleStart = 0.1;
    smoke2.scaleVariation = 0.75;
    smoke2.scaleInSpeed = 0.4;
    smoke2.scaleOutSpeed = -0.01;
    smoke2.scaleOutDelay = 3000;
    smoke2.rotationVariation = 360;
    smoke2.rotationChange = 20;
    smoke2.yReference = 16;
    smoke2.useEmitterRotation = false;
    smoke2.weight = -0.03;
    smoke2.emissionShape = 0;
    smoke2.emissionRadius = 300;
    smoke2.killOutsideScreen = true;
    smoke2.lifeTime = 7000;

    eng::ParticleProperties snowType;
    snowType.imagePath = "snow.png";
    snowType.imageWidth = snowType.imageHeight = 64;
    snowType.velocityStart = 75;
    snowType.velocityVariation = 100;
    snowType.directionVariation = 45;
    snowType.alphaStart = 0;
    snowType.fadeInSpeed = 2;
    snowType.fadeOutSpeed = -1;
    snowType.fadeOutDelay = 3000;
    snowType.scaleStart = 0.25;
    snowType.scaleVariation = 1;
    snowType.scaleInSpeed = 0.25;
    snowType.rotationChange = 30;
    snowType.useEmitterRotation = false;
    snowType.weight = 0.02;
    snowType.emissionShape = 1;
    snowType.emissionRadius = 240;
    snowType.killOutsideScreen = false;
    snowType.lifeTime = 4000;
    snowType.blendMode = "add";

    eng::ParticleProperties smoke;
    smoke.imagePath = "smoke.png";
    smoke.imageWidth = smoke.imageHeight = 256;
    smoke.velocityStart = 0;
    smoke.alphaStart = 0;
    smoke.fadeInSpeed = 0.2;
    smoke.fadeOutSpeed = -0.5;
    smoke.fadeOutDelay = 2000;
    smoke.scaleStart = 1;
    smoke.scaleVariation = 1.5;
    smoke.rotationVariation = 360;
    smoke.rotationChange = 10;
    smoke.weight = 0.02;
    smoke.emissionShape = 1;
    smoke.emissionRadius = 100;
    smoke.killOutsideScreen = false;
    smoke.lifeTime = 4000;

    return {{kFireParticles, fire}, {kFireSmoke, smoke2}, {kSnow, snowType}, {kSnowSmoke, smoke}};
}

void expectSameProperties(const eng::ParticleProperties& a, const eng::ParticleProperties& e) {
    EXPECT_EQ(a.imagePath, e.imagePath);
    EXPECT_EQ(a.imageWidth, e.imageWidth);
    EXPECT_EQ(a.imageHeight, e.imageHeight);
    EXPECT_EQ(a.velocityStart, e.velocityStart);
    EXPECT_EQ(a.velocityVariation, e.velocityVariation);
    EXPECT_EQ(a.velocityChange, e.velocityChange);
    EXPECT_EQ(a.directionVariation, e.directionVariation);
    EXPECT_EQ(a.alphaStart, e.alphaStart);
    EXPECT_EQ(a.alphaVariation, e.alphaVariation);
    EXPECT_EQ(a.fadeInSpeed, e.fadeInSpeed);
    EXPECT_EQ(a.fadeOutSpeed, e.fadeOutSpeed);
    EXPECT_EQ(a.fadeOutDelay, e.fadeOutDelay);
    EXPECT_EQ(a.scaleStart, e.scaleStart);
    EXPECT_EQ(a.scaleVariation, e.scaleVariation);
    EXPECT_EQ(a.scaleInSpeed, e.scaleInSpeed);
    EXPECT_EQ(a.scaleOutSpeed, e.scaleOutSpeed);
    EXPECT_EQ(a.scaleOutDelay, e.scaleOutDelay);
    EXPECT_EQ(a.scaleMax, e.scaleMax);
    EXPECT_EQ(a.rotationVariation, e.rotationVariation);
    EXPECT_EQ(a.rotationChange, e.rotationChange);
    EXPECT_EQ(a.weight, e.weight);
    EXPECT_EQ(a.bounceX, e.bounceX);
    EXPECT_EQ(a.bounceY, e.bounceY);
    EXPECT_EQ(a.bounciness, e.bounciness);
    EXPECT_EQ(a.emissionShape, e.emissionShape);
    EXPECT_EQ(a.emissionRadius, e.emissionRadius);
    EXPECT_EQ(a.killOutsideScreen, e.killOutsideScreen);
    EXPECT_EQ(a.lifeTime, e.lifeTime);
    EXPECT_EQ(a.autoOrientation, e.autoOrientation);
    EXPECT_EQ(a.useEmitterRotation, e.useEmitterRotation);
    EXPECT_EQ(a.yReference, e.yReference);
    EXPECT_EQ(a.colorChangeR, e.colorChangeR);
    EXPECT_EQ(a.colorChangeG, e.colorChangeG);
    EXPECT_EQ(a.colorChangeB, e.colorChangeB);
    EXPECT_EQ(a.blendMode, e.blendMode);
}

// The particles of an emitter that were born of the type with this image at this size.
std::vector<const eng::Particle*> particlesOf(const eng::ParticleEmitter& e,
                                              const eng::ParticleProperties& p) {
    std::vector<const eng::Particle*> out;
    for (const eng::Particle& q : e.particles)
        if (q.type->props.imagePath == p.imagePath && q.type->props.imageWidth == p.imageWidth)
            out.push_back(&q);
    return out;
}

TEST(ParticletimeTest, BothEffectsRunForHundredsOfFramesWithTheirTypesAndCleanUpToNothing) {
    Game game;
    eng::ParticleLibrary& particles = *game.app().Particles;
    makefire(game.app(), "fire", true);
    makesnow(game.app(), "snow", true);
    // The puzzle scenes update the library once a frame; so does this test, through a frame listener.
    auto updater = game.rt().addFrameListener([&](const eng::FrameEvent&) { particles.update(); });
    game.runFrames(300);

    const eng::ParticleEmitter* fire = particles.world().findEmitter("fire");
    const eng::ParticleEmitter* snow = particles.world().findEmitter("snow");
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(snow, nullptr);
    for (const TypeCase& t : expectedTypes()) {
        SCOPED_TRACE(t.name);
        const bool ofFire = t.name == kFireParticles || t.name == kFireSmoke;
        const auto born = particlesOf(ofFire ? *fire : *snow, t.props);
        ASSERT_FALSE(born.empty());
        expectSameProperties(born.front()->type->props, t.props);
    }
    // Fire and its smoke go as they leave the screen; snow, born above the top edge, stays there.
    const eng::Bounds screen{0, 0, 480, 320, false};
    for (const eng::Particle& p : fire->particles) {
        EXPECT_GE(p.x + p.width() / 2, screen.xMin);
        EXPECT_LE(p.x - p.width() / 2, screen.xMax);
        EXPECT_GE(p.y + p.height() / 2, screen.yMin);
        EXPECT_LE(p.y - p.height() / 2, screen.yMax);
    }
    const auto flakes = particlesOf(*snow, expectedTypes()[2].props);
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
    eng::ParticleLibrary& particles = *game.app().Particles;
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
