#pragma once
// The fairy dust: the particle emitter "E1" that throws a short shower of small coloured stars where
// a piece snaps home, and its particle type "FairyDust". Every start sends 20 a second for 500 ms,
// ten stars that leave in every direction, fade in while they grow and turn, fade out from 500 ms
// on and are gone after 4 s. They do not fall.
#include "engine/particles/particle_properties.hpp"

namespace puzzle {

inline constexpr const char* kFairyDustEmitter = "E1";
inline constexpr const char* kFairyDustType = "FairyDust";
inline constexpr const char* kFairyDustImage = "colored_stars.png";

// Where "E1" is made (direction 0, no marker, no loop) and where the set-up parks it.
inline constexpr double kFairyDustMadeX = 10, kFairyDustMadeY = 20;
inline constexpr double kFairyDustParkX = 348, kFairyDustParkY = 254;
// Attachment: particles a second, for how long, after what delay.
inline constexpr int kFairyDustRate = 20;
inline constexpr int kFairyDustDurationMs = 500;
inline constexpr int kFairyDustDelayMs = 0;

inline eng::ParticleProperties fairyDustType() {
    eng::ParticleProperties p;
    p.imagePath = kFairyDustImage;
    p.imageWidth = 128;
    p.imageHeight = 128;
    p.velocityStart = 90;
    p.velocityVariation = 25;
    p.directionVariation = 360;
    p.alphaStart = 0;
    p.alphaVariation = 0.25;
    p.fadeInSpeed = 2;
    p.fadeOutSpeed = -1;
    p.fadeOutDelay = 500;
    p.scaleStart = 0.01;
    p.scaleVariation = 0.25;
    p.scaleInSpeed = 0.25;
    p.weight = 0;
    p.rotationVariation = 360;
    p.rotationChange = 90;
    p.emissionShape = 0;
    p.killOutsideScreen = false;
    p.lifeTime = 4000;
    p.useEmitterRotation = false;
    return p;
}

}  // namespace puzzle
