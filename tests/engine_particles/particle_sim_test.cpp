/*
 * Checks the motion, fading and retirement of single particles without a renderer or a display
 * tree. Each test fills in ParticleProperties, wraps them with typeOf, lets spawnParticle place a
 * particle at an emission origin, and steps it through live at 30 frames a second. Expected values
 * are worked out by hand from the per-frame rules. Random generators have fixed seeds, so each run
 * gives the same result.
 */
#include "engine/particles/particle_sim.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace eng {
namespace {

// The blend word is resolved here because the drawing mode is a field of its own beside the
// properties.
std::shared_ptr<const ParticleTypeData> typeOf(const ParticleProperties& p) {
    auto d = std::make_shared<ParticleTypeData>();
    d->props = p;
    d->blend = particleBlendFromWord(p.blendMode);
    return d;
}

// Steps a particle n frames; returns how many it survived.
int live(Particle& p, int n, const ParticleArea& area = {}) {
    // The step that retires the particle is not counted: one retired at its 30th step gives 29. A
    // result of n means that it is still alive.
    for (int i = 0; i < n; ++i)
        if (!stepParticle(p, area)) return i;
    return n;
}

TEST(ParticleSim, DirectionsAndSpeedsPerSecond) {
    // 30 frames of 90 units a second is 90 units along the direction: 0 up, 90 right, 180 down.
    struct Case {
        double dir;
        double dx, dy;
    };
    for (const Case c : {Case{0, 0, -90}, Case{90, 90, 0}, Case{180, 0, 90}, Case{270, -90, 0}}) {
        ParticleProperties props;
        props.velocityStart = 90;
        props.lifeTime = 5000;
        Random rng(1);
        Particle p = spawnParticle(typeOf(props), {100, 100, c.dir, 0, 1}, rng);
        ASSERT_EQ(live(p, 30), 30);
        // 90 units a second is 3 a frame, so 30 frames make 90. The tolerance allows for rounding
        // in the direction's sine and cosine and in the repeated adding.
        EXPECT_NEAR(p.x - 100, c.dx, 1e-6) << c.dir;
        EXPECT_NEAR(p.y - 100, c.dy, 1e-6) << c.dir;
    }
}

TEST(ParticleSim, EmitterScaleMultipliesSizeAndSpeed) {
    ParticleProperties props;
    props.velocityStart = 70;
    props.imageWidth = 32;
    props.imageHeight = 32;
    props.scaleStart = 2;
    props.lifeTime = 5000;
    Random rng(1);
    Particle p = spawnParticle(typeOf(props), {0, 0, 90, 0, 0.45}, rng);
    // Size is image width × own scale × emitter scale, 32 × 2 × 0.45 = 28.8. Speed takes the
    // emitter scale only: 70 × 0.45 = 31.5 units in a second.
    EXPECT_NEAR(p.width(), 32 * 2 * 0.45, 1e-9);
    live(p, 30);
    EXPECT_NEAR(p.x, 70 * 0.45, 1e-6);
}

TEST(ParticleSim, FairyDustFadesInGrowsTurnsAndFadesOut) {
    ParticleProperties dust;
    dust.velocityStart = 90;
    dust.alphaStart = 0;
    dust.fadeInSpeed = 2;
    dust.fadeOutSpeed = -1;
    dust.fadeOutDelay = 500;
    dust.scaleStart = 0.01;
    dust.scaleInSpeed = 0.25;
    dust.rotationChange = 90;
    dust.lifeTime = 4000;
    Random rng(3);
    Particle p = spawnParticle(typeOf(dust), {0, 0, 0, 0, 1}, rng);
    EXPECT_EQ(p.alpha, 0.0);
    live(p, 14);  // 466.7 ms: still fading in
    // Rates are per second, so each frame adds a thirtieth: alpha 14 × 2 / 30 = 0.933, scale 0.01
    // + 0.117 = 0.127, and 3 degrees a frame make 42.
    EXPECT_NEAR(p.alpha, 14 * 2.0 / 30, 1e-9);
    EXPECT_NEAR(p.scale, 0.01 + 14 * 0.25 / 30, 1e-9);
    EXPECT_NEAR(p.rotation, 14 * 3.0, 1e-9);
    live(p, 1);  // 500 ms: the fade-out begins
    // At the 15th frame the fade-out takes the place of the fade-in and does not add to it: 0.933
    // - 0.033 = 0.9.
    EXPECT_NEAR(p.alpha, 14 * 2.0 / 30 - 1.0 / 30, 1e-9);
    // Faded away about 0.9 s later, long before its 4000 ms are over.
    EXPECT_LT(live(p, 120), 30);
}

TEST(ParticleSim, RetirementRules) {
    struct Case {
        const char* what;
        ParticleProperties props;
        EmissionOrigin at;
        int expectFrames;
    };
    ParticleProperties life;
    life.lifeTime = 1000;  // retired at its 30th frame
    ParticleProperties offScreen;
    offScreen.lifeTime = 10000;
    offScreen.velocityStart = 300;
    offScreen.killOutsideScreen = true;  // 10 units a frame from y 100: gone once wholly above 0
    ParticleProperties stays = offScreen;
    stays.killOutsideScreen = false;
    ParticleProperties shrink;
    shrink.lifeTime = 10000;
    shrink.scaleOutSpeed = -7.5;  // scale 1 gone in 4 frames
    // The last number is the count of frames survived, one less than the frame of retirement. Off
    // screen: y is -10 after 11 frames and part of the image still shows; at the 12th it is -20
    // and the particle goes. Shrinking: 7.5 / 30 = 0.25 a frame, so scale 1 reaches 0 at the 4th.
    const Case cases[] = {
        {"lifetime", life, {240, 160, 0, 0, 1}, 29},
        {"outside the screen", offScreen, {240, 100, 0, 0, 1}, 11},
        {"allowed outside", stays, {240, 100, 0, 0, 1}, 200},
        {"shrunk away", shrink, {240, 160, 0, 0, 1}, 3},
    };
    for (const Case& c : cases) {
        Random rng(1);
        Particle p = spawnParticle(typeOf(c.props), c.at, rng);
        EXPECT_EQ(live(p, 200), c.expectFrames) << c.what;
    }
}

TEST(ParticleSim, SpeedChangeBrakesToAStandstillAndStartsFromRest) {
    // The speed change is added every frame and never carries the speed through zero: a braking splat
    // stops and stays, a flame that starts at rest speeds up, a particle sent backwards stops at zero.
    struct Case {
        const char* what;
        double start, change;
        int frames;
        double speed;
    };
    // The change is per frame, not per second: 70 at -1 a frame stops after 70 frames, and the
    // other 30 show that it stays at 0 and does not turn back.
    const Case cases[] = {
        {"brakes to a standstill", 70, -1, 100, 0},
        {"speeds up from rest", 0, 1, 10, 10},
        {"at rest, braking keeps it at rest", 0, -1, 10, 0},
        {"backwards, braking stops it at zero", -30, 1, 60, 0},
        {"backwards, speeding up", -5, -1, 10, -15},
    };
    for (const Case& c : cases) {
        ParticleProperties props;
        props.velocityStart = c.start;
        props.velocityChange = c.change;
        props.lifeTime = 100000;
        Random rng(1);
        Particle p = spawnParticle(typeOf(props), {240, 160, 0, 0, 1}, rng);
        ASSERT_EQ(live(p, c.frames), c.frames) << c.what;
        // Exact comparison works because the speeds are whole numbers, changed by whole steps.
        EXPECT_DOUBLE_EQ(p.speed, c.speed) << c.what;
    }
    // From rest at +1 a frame, the particle rises (1 + 2 + … + 10) / 30 units in 10 frames.
    ParticleProperties flame;
    flame.velocityChange = 1;
    flame.lifeTime = 100000;
    Random rng(1);
    Particle p = spawnParticle(typeOf(flame), {240, 160, 0, 0, 1}, rng);
    live(p, 10);
    // The speed changes before the move, so the first frame already travels 1/30. Moving first
    // would give 45 / 30.
    EXPECT_NEAR(160 - p.y, 55.0 / 30.0, 1e-9);
}

TEST(ParticleSim, WeightSinksOrRaisesAndBounceKeepsItInside) {
    ParticleProperties heavy;
    heavy.lifeTime = 100000;
    heavy.weight = 0.03;
    Random rng(1);
    Particle p = spawnParticle(typeOf(heavy), {240, 160, 0, 0, 1}, rng);
    live(p, 10);
    // Weight builds up a fall of its own, in units per frame and not divided by 30: 0.03 × 55 =
    // 1.65 units after 10 frames.
    EXPECT_NEAR(p.y - 160, 0.03 * (10 * 11 / 2.0), 1e-9);  // 1 + 2 + … + 10 steps of 0.03
    ParticleProperties light = heavy;
    light.weight = -0.05;
    Particle q = spawnParticle(typeOf(light), {240, 160, 0, 0, 1}, rng);
    live(q, 10);
    EXPECT_LT(q.y, 160);

    ParticleProperties ball = heavy;
    ball.bounceY = true;
    ball.bounciness = 0.75;
    Particle b = spawnParticle(typeOf(ball), {240, 300, 0, 0, 1}, rng);
    // Without the bounce, 600 frames at this weight would sink it by about 5400 units. The bound
    // allows one image height of 32 below the screen's 320.
    live(b, 600);
    EXPECT_LT(b.y, 320 + 32);
}

TEST(ParticleSim, LineEmissionRunsAcrossTheDirection) {
    ParticleProperties snow;
    snow.emissionShape = 1;
    snow.emissionRadius = 240;
    Random rng(9);
    double minX = 1e9, maxX = -1e9;
    for (int i = 0; i < 200; ++i) {
        // Facing down (180), the line lies level: y stays at -100 while x falls within 240 to
        // either side of 240, which is 0 to 480.
        Particle p = spawnParticle(typeOf(snow), {240, -100, 180, 0, 1}, rng);
        EXPECT_NEAR(p.y, -100, 1e-9);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_GE(minX, 0);
    EXPECT_LE(maxX, 480);
    // 200 draws should come within 40 units of both ends, which shows that the whole line is used
    // and not just its middle.
    EXPECT_LT(minX, 40);
    EXPECT_GT(maxX, 440);
}

TEST(ParticleSim, BlendWords) {
    EXPECT_EQ(particleBlendFromWord("add"), ParticleBlend::Add);
    EXPECT_EQ(particleBlendFromWord("substract"), ParticleBlend::Subtract);
    EXPECT_EQ(particleBlendFromWord(""), ParticleBlend::Normal);
    // Words are matched exactly as the particle data spells them, so "substract" is the one that
    // selects subtraction; this spelling counts as unknown and falls back to normal.
    EXPECT_EQ(particleBlendFromWord("subtract"), ParticleBlend::Normal);
}

}  // namespace
}  // namespace eng
