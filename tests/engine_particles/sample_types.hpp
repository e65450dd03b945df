#pragma once
// Particle types shared by the particle tests.
#include <string>

#include "engine/particles/particle_properties.hpp"
#include "puzzle/fairy_dust.hpp"

namespace eng::test {

// The puzzle's fairy dust (a burst of small stars spreading out in every direction, fading in and
// out), drawn with another image where a test needs one.
inline ParticleProperties fairyDustType(std::string imagePath) {
    ParticleProperties p = puzzle::fairyDustType();
    p.imagePath = std::move(imagePath);
    return p;
}

}  // namespace eng::test
