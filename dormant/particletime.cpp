/*
 * Builds two particle effects out of plain property records and calls to the app's particle
 * library. Four local functions each fill one record, leaving unset fields at the defaults of the
 * record type. The two public functions then make an emitter, define the particle types, attach
 * them by name and optionally start the emitter. No state is kept here, so the caller's emitter
 * name is the only link to a running effect.
 */
#include "dormant/particletime.hpp"

namespace dormant::particletime {

namespace {

// The fade-out delay of 1000 and the scale-out delay of 1500 both fall within the lifetime of
// 2000, so a flame begins to fade before it begins to shrink.
eng::ParticleProperties fireParticles() {
    eng::ParticleProperties p;
    p.imagePath = kFlameImage;
    p.imageWidth = 128;
    p.imageHeight = 128;
    p.velocityStart = 0;
    p.velocityVariation = 25;
    p.velocityChange = 1;
    p.alphaStart = 0;
    p.fadeInSpeed = 1;
    p.fadeOutSpeed = -1.5;
    p.fadeOutDelay = 1000;
    p.scaleStart = 0.05;
    p.scaleVariation = 0.5;
    p.scaleInSpeed = 0.5;
    p.scaleOutSpeed = -0.75;
    p.scaleOutDelay = 1500;
    p.rotationVariation = 360;
    p.rotationChange = 30;
    p.useEmitterRotation = false;
    p.weight = -0.05;
    p.emissionShape = 0;
    p.emissionRadius = 300;
    p.killOutsideScreen = true;
    p.lifeTime = 2000;
    p.blendMode = eng::kParticleBlendAdd;
    p.colorChangeR = -20;
    p.colorChangeG = -75;
    p.colorChangeB = -75;
    return p;
}

// Smoke outlives the flames, 7000 against 2000, and its delays grow with it: fading begins at 2000
// and shrinking at 3000. No blend mode is set, unlike for the flames, which use additive blending.
eng::ParticleProperties fireSmoke() {
    eng::ParticleProperties p;
    p.imagePath = kSmokeImage;
    p.imageWidth = 128;
    p.imageHeight = 128;
    p.velocityStart = 50;
    p.velocityVariation = 25;
    p.velocityChange = -0.5;
    p.alphaStart = 0;
    p.fadeInSpeed = 0.45;
    p.fadeOutSpeed = -0.5;
    p.fadeOutDelay = 2000;
    p.scaleStart = 0.1;
    p.scaleVariation = 0.75;
    p.scaleInSpeed = 0.4;
    p.scaleOutSpeed = -0.01;
    p.scaleOutDelay = 3000;
    p.rotationVariation = 360;
    p.rotationChange = 20;
    p.yReference = 16;
    p.useEmitterRotation = false;
    p.weight = -0.03;
    p.emissionShape = 0;
    p.emissionRadius = 300;
    p.killOutsideScreen = true;
    p.lifeTime = 7000;
    return p;
}

// No scale-out speed or delay is set, so only the fade, due at 3000 of a 4000 lifetime, is
// configured here to end a flake.
eng::ParticleProperties snow() {
    eng::ParticleProperties p;
    p.imagePath = kSnowImage;
    p.imageWidth = 64;
    p.imageHeight = 64;
    p.velocityStart = 75;
    p.velocityVariation = 100;
    p.directionVariation = 45;
    p.alphaStart = 0;
    p.fadeInSpeed = 2;
    p.fadeOutSpeed = -1;
    p.fadeOutDelay = 3000;
    p.scaleStart = 0.25;
    p.scaleVariation = 1;
    p.scaleInSpeed = 0.25;
    p.rotationChange = 30;
    p.useEmitterRotation = false;
    p.weight = 0.02;
    p.emissionShape = 1;
    p.emissionRadius = 240;
    p.killOutsideScreen = false;
    p.lifeTime = 4000;
    p.blendMode = eng::kParticleBlendAdd;
    return p;
}

// Uses the same picture file as the fire's smoke but at 256 by 256 instead of 128 by 128.
eng::ParticleProperties snowSmoke() {
    eng::ParticleProperties p;
    p.imagePath = kSmokeImage;
    p.imageWidth = 256;
    p.imageHeight = 256;
    p.velocityStart = 0;
    p.alphaStart = 0;
    p.fadeInSpeed = 0.2;
    p.fadeOutSpeed = -0.5;
    p.fadeOutDelay = 2000;
    p.scaleStart = 1;
    p.scaleVariation = 1.5;
    p.rotationVariation = 360;
    p.rotationChange = 10;
    p.weight = 0.02;
    p.emissionShape = 1;
    p.emissionRadius = 100;
    p.killOutsideScreen = false;
    p.lifeTime = 4000;
    return p;
}

}  // namespace

void makefire(shell::App& app, std::string_view name, bool start) {
    eng::ParticleLibrary* particles = app.Particles();
    // Without a particle library the call does nothing, and the caller is not told.
    if (!particles) return;
    particles->newEmitter(name, 375, 270, 0, start, true);
    particles->newParticleType(kFireParticles, fireParticles());
    particles->newParticleType(kFireSmoke, fireSmoke());
    // Attaching refers to the emitter and the type by name, so both are created first.
    particles->attach(name, kFireParticles, 3, kEmissionMs, 0);
    particles->attach(name, kFireSmoke, 2, kEmissionMs, 0);
    particles->setEmitterScale(name, 0.5);
    if (start) particles->start(name);
}

void makesnow(shell::App& app, std::string_view name, bool start) {
    eng::ParticleLibrary* particles = app.Particles();
    if (!particles) return;
    // The angle of 180 turns the emission downwards, where the fire's 0 sends it up. The fifth
    // argument stays false even when `start` is true, so starting the snow shows no marker.
    particles->newEmitter(name, 240, -100, 180, false, true);
    particles->newParticleType(kSnow, snow());
    particles->newParticleType(kSnowSmoke, snowSmoke());
    particles->attach(name, kSnow, 25, kEmissionMs, 0);
    particles->attach(name, kSnowSmoke, 2, kEmissionMs, 0);
    if (start) particles->start(name);
}

}  // namespace dormant::particletime
