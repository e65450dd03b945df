#pragma once
// The splats: the particle emitter "E3" that bursts multicoloured flowers with a pop where a falling
// star is tapped, and its particle type "BigSplat". Each pop sends a few splats at once (three in
// puzzles 1 and 2, six in the others) that fly out in every direction, grow, turn, sink a little and
// fade after a second.
#include "engine/particles/particle_properties.hpp"

namespace puzzle {

inline constexpr const char* kSplatEmitter = "E3";
inline constexpr const char* kSplatType = "BigSplat";
inline constexpr const char* kSplatImage = "multicolor-flower-emitter.png";
inline constexpr const char* kPopFile = "pop.wav";

// Where "E3" is made (direction 0, no marker, no loop) and where the board parks it.
inline constexpr double kSplatMadeX = -100, kSplatMadeY = -100;
inline constexpr double kSplatParkX = 348, kSplatParkY = 254;
// Attachment (the amount is the puzzle's splat count) and the emitter's scale.
inline constexpr int kSplatDurationMs = 500;
inline constexpr int kSplatDelayMs = 0;
inline constexpr double kSplatEmitterScale = 0.45;

inline eng::ParticleProperties bigSplatType() {
    eng::ParticleProperties p;
    p.imagePath = kSplatImage;
    p.imageWidth = 32;
    p.imageHeight = 32;
    p.velocityStart = 70;
    p.velocityChange = -1;
    p.velocityVariation = 3;
    p.alphaStart = 0.85;
    p.fadeInSpeed = 0;
    p.fadeOutSpeed = -0.2;
    p.fadeOutDelay = 1000;
    p.scaleStart = 0.1;
    p.directionVariation = 360;
    p.scaleVariation = 0;
    p.scaleInSpeed = 10;
    p.scaleMax = 2.5;
    p.rotationVariation = 360;
    p.rotationChange = 10;
    p.weight = 0.03;
    p.bounceX = false;
    p.bounceY = false;
    p.bounciness = 0.75;
    p.emissionShape = 0;
    p.emissionRadius = 140;
    p.killOutsideScreen = false;
    p.lifeTime = 8000;
    p.autoOrientation = false;
    p.useEmitterRotation = false;
    p.blendMode = eng::kParticleBlendSubstract;
    return p;
}

}  // namespace puzzle
