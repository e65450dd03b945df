#pragma once
// Particle types shared by the particle tests.
#include <string>

#include "engine/particles/particle_properties.hpp"

namespace eng::test {

// The puzzle's fairy dust: a burst of small stars spreading out in every direction, fading in and out.
inline ParticleProperties fairyDustType(std::string imagePath) {
    ParticleProperties p;
    p.imagePath = std::move(imagePath);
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
    p.rotationVariation = 360;
    p.rotationChange = 90;
    p.lifeTime = 4000;
    p.useEmitterRotation = false;
    return p;
}

}  // namespace eng::test
