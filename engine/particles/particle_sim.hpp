#pragma once
// One particle's life: birth from a type at an emitter's point, then one step per frame. Plain data and
// free functions, so the motion can be checked without a window.
#include <memory>

#include "engine/particles/particle_properties.hpp"
#include "engine/util/rng.hpp"

namespace eng {

inline constexpr double kParticleFrameMs = 1000.0 / 30.0;
inline constexpr double kParticleFrameSeconds = 1.0 / 30.0;

// A rectangle in the coordinates the particles live in (their emitter's parent).
struct ParticleArea {
    double left = 0.0;
    double top = 0.0;
    double right = 480.0;
    double bottom = 320.0;
};

// What a type is at the moment a particle is born: its properties and whatever the drawing side made of
// them (a texture). Shared, so a type defined again under the same name leaves living particles alone.
struct ParticleTypeData {
    ParticleProperties props;
    ParticleBlend blend = ParticleBlend::Normal;
    std::shared_ptr<void> image;  // owned by the drawing side; empty when the image could not be loaded
};

// Where an emission comes from: the emitter's point and its direction (the emitter's own direction,
// plus its rotation for types that use it), and the emitter scale that multiplies sizes and speeds.
struct EmissionOrigin {
    double x = 0.0;
    double y = 0.0;
    double directionDeg = 0.0;
    double rotationDeg = 0.0;
    double scale = 1.0;
};

struct Particle {
    std::shared_ptr<const ParticleTypeData> type;
    double x = 0.0;
    double y = 0.0;
    double dirX = 0.0;  // unit vector of the emission direction
    double dirY = -1.0;
    double speed = 0.0;        // along dir, units per second
    double fallSpeed = 0.0;    // downward, from the weight, units per second
    double scaleFactor = 1.0;  // the emitter scale at birth
    double alpha = 1.0;
    double scale = 1.0;
    double rotation = 0.0;
    double red = 255.0;
    double green = 255.0;
    double blue = 255.0;
    int ageFrames = 0;  // whole frames lived, so times compare exactly (15 frames are 500 ms)

    double ageMs() const { return ageFrames * kParticleFrameMs; }

    // The drawn size and angle.
    double width() const;
    double height() const;
    double drawnRotation() const;
};

// Unit vector of a direction in degrees: 0 up, 90 right, 180 down.
void directionVector(double deg, double& dx, double& dy);

// A new particle of the type at the origin. Draws from rng in a fixed order: speed, direction,
// opacity, scale, rotation, place on the line.
Particle spawnParticle(const std::shared_ptr<const ParticleTypeData>& type, const EmissionOrigin& origin,
                       Random& rng);

// One frame of a particle's life. Returns false when it is to be retired (lifetime over, faded or
// shrunk away after its fade or shrink began, or wholly outside the area for types that ask for it).
bool stepParticle(Particle& p, const ParticleArea& visible);

}  // namespace eng
