/*
 * Gives a particle its random start values once, at birth, and then moves it in fixed frames of
 * 1/30 s until a step says it is to be retired. The random draws all happen in spawnParticle;
 * stepParticle draws nothing, so a particle's path follows from its birth and the visible area
 * alone. Within a step the order matters: age comes first because lifetime and fade times depend
 * on it, and the edge tests come last because they need the new position and size.
 */
#include "engine/particles/particle_sim.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

double clampColor(double c) {
    return std::clamp(c, 0.0, 255.0);
}

}  // namespace

ParticleBlend particleBlendFromWord(std::string_view word) {
    if (word == kParticleBlendAdd) return ParticleBlend::Add;
    if (word == kParticleBlendSubstract) return ParticleBlend::Subtract;
    return ParticleBlend::Normal;
}

void directionVector(double deg, double& dx, double& dy) {
    const double r = deg * kDegToRad;
    dx = std::sin(r);
    // The y axis grows downwards, hence the minus: 0 degrees gives (0, -1) and 90 gives (1, 0).
    dy = -std::cos(r);
}

double Particle::width() const {
    return type ? type->props.imageWidth * scaleFactor * scale : 0.0;
}
double Particle::height() const {
    return type ? type->props.imageHeight * scaleFactor * scale : 0.0;
}

double Particle::drawnRotation() const {
    if (!type || !type->props.autoOrientation) return rotation;
    // The heading includes the fall speed, so the image turns as the weight bends the path: 10 to
    // the right and 10 down gives 135 degrees.
    const double vx = dirX * speed;
    const double vy = dirY * speed + fallSpeed;
    if (vx == 0.0 && vy == 0.0) return rotation;
    // Heading in our convention: 0 up, clockwise positive.
    return rotation + std::atan2(vx, -vy) / kDegToRad;
}

Particle spawnParticle(const std::shared_ptr<const ParticleTypeData>& type, const EmissionOrigin& origin,
                       Random& rng) {
    Particle p;
    p.type = type;
    const ParticleProperties& t = type->props;
    const double f = std::isfinite(origin.scale) && origin.scale > 0.0 ? origin.scale : 1.0;
    p.scaleFactor = f;

    // Six numbers are drawn for every birth, even when the type has no use for them, so changing
    // one property never shifts the draws of later particles.
    const double speedDraw = rng.random();
    const double dirDraw = rng.random();
    const double alphaDraw = rng.random();
    const double scaleDraw = rng.random();
    const double rotDraw = rng.random();
    const double lineDraw = rng.random();

    p.speed = (t.velocityStart + speedDraw * t.velocityVariation) * f;
    double dir = origin.directionDeg + (t.useEmitterRotation ? origin.rotationDeg : 0.0);
    // The spread is centred on the direction: a variation of 90 turns it by -45 up to +45 degrees.
    dir += (dirDraw - 0.5) * t.directionVariation;
    directionVector(dir, p.dirX, p.dirY);
    p.alpha = std::clamp(t.alphaStart + alphaDraw * t.alphaVariation, 0.0, 1.0);
    p.scale = std::max(0.0, t.scaleStart + scaleDraw * t.scaleVariation);
    if (p.scale > t.scaleMax) p.scale = std::max(0.0, t.scaleMax);
    p.rotation = rotDraw * t.rotationVariation;

    p.x = origin.x;
    p.y = origin.y;
    if (t.emissionShape == 1 && t.emissionRadius > 0.0) {
        // Across the emission direction (before the spread): for an emitter pointing down the line
        // runs left to right.
        double bx = 0.0, by = 0.0;
        directionVector(origin.directionDeg + (t.useEmitterRotation ? origin.rotationDeg : 0.0), bx, by);
        // The draw is mapped from 0..1 to -1..1. With a draw of 0.75, a radius of 40 and an
        // emitter scale of 2 the offset is 0.5 × 40 × 2 = 40, which for an emitter pointing down
        // lies to the left.
        const double offset = (lineDraw * 2.0 - 1.0) * t.emissionRadius * f;
        p.x += -by * offset;
        p.y += bx * offset;
    }
    return p;
}

bool stepParticle(Particle& p, const ParticleArea& visible) {
    if (!p.type) return false;
    const ParticleProperties& t = p.type->props;
    constexpr double dt = kParticleFrameSeconds;

    ++p.ageFrames;
    // Age against a time in ms, as frames × 1000 against ms × 30 so whole frames compare exactly.
    auto reached = [&p](double ms) { return p.ageFrames * 1000.0 >= ms * 30.0; };
    // A lifetime of 1000 ms ends on the 30th step, before that step moves anything, so the
    // particle has moved 29 times. Zero or less ends it on the first step.
    if (reached(t.lifeTime)) return false;

    // Speed change never carries the speed through zero: a speed keeps the side of zero it is on, and
    // a particle at rest counts as going forwards, so it can speed up from a standing start. A speed
    // braked to a stop from behind stays at -0, still on its own side.
    if (t.velocityChange != 0.0) {
        // The sign bit tells -0 from 0, which a comparison with zero cannot; without it a particle
        // braked to -0 would start forwards on the next frame.
        const bool backwards = std::signbit(p.speed);
        double next = p.speed + t.velocityChange * p.scaleFactor;
        if (backwards) {
            if (next >= 0.0) next = -0.0;
        } else if (next <= 0.0) {
            next = 0.0;
        }
        p.speed = next;
    }
    // The weight is in units per frame and the fall speed in units per second, hence the 30: a
    // weight of 0.1 adds 3 units per second each frame.
    p.fallSpeed += t.weight * p.scaleFactor * 30.0;

    p.x += (p.dirX * p.speed) * dt;
    p.y += (p.dirY * p.speed + p.fallSpeed) * dt;
    p.rotation += t.rotationChange * dt;

    const bool fading = t.fadeOutSpeed != 0.0 && reached(t.fadeOutDelay);
    if (fading) {
        p.alpha = std::clamp(p.alpha + t.fadeOutSpeed * dt, 0.0, 1.0);
        // Only a fade-out retires at zero opacity; a particle still waiting to fade in may be
        // fully transparent and lives on.
        if (t.fadeOutSpeed < 0.0 && p.alpha <= 0.0) return false;
    } else if (t.fadeInSpeed != 0.0) {
        p.alpha = std::clamp(p.alpha + t.fadeInSpeed * dt, 0.0, 1.0);
    }

    const bool shrinking = t.scaleOutSpeed != 0.0 && reached(t.scaleOutDelay);
    if (shrinking) {
        // There is no lower clamp here, so a scale of zero or below reaches the test that retires
        // the particle. The scale-in branch stops at zero instead, which lets a particle grow from
        // nothing.
        p.scale = std::min(p.scale + t.scaleOutSpeed * dt, t.scaleMax);
        if (p.scale <= 0.0) return false;
    } else if (t.scaleInSpeed != 0.0) {
        p.scale = std::clamp(p.scale + t.scaleInSpeed * dt, 0.0, std::max(0.0, t.scaleMax));
    }

    if (t.colorChangeR != 0.0 || t.colorChangeG != 0.0 || t.colorChangeB != 0.0) {
        p.red = clampColor(p.red + t.colorChangeR * dt);
        p.green = clampColor(p.green + t.colorChangeG * dt);
        p.blue = clampColor(p.blue + t.colorChangeB * dt);
    }

    const double hw = p.width() * 0.5;
    const double hh = p.height() * 0.5;
    if (t.bounceX) {
        // The direction test keeps a particle that is still over the edge on the next frame from
        // being turned back outwards.
        if ((p.x - hw < visible.left && p.dirX < 0.0) || (p.x + hw > visible.right && p.dirX > 0.0)) {
            p.dirX = -p.dirX;
            p.speed *= t.bounciness;
        }
    }
    if (t.bounceY) {
        // The two vertical speeds are judged together, since a particle sent upwards may already
        // be falling. With bounciness 0.5, 10 up and 30 of fall make 20 down, and after the bounce
        // 5 down and 15 up make 10 up.
        const double vy = p.dirY * p.speed + p.fallSpeed;
        if ((p.y + hh > visible.bottom && vy > 0.0) || (p.y - hh < visible.top && vy < 0.0)) {
            p.dirY = -p.dirY;
            p.speed *= t.bounciness;
            p.fallSpeed = -p.fallSpeed * t.bounciness;
        }
    }
    if (t.killOutsideScreen) {
        if (p.x + hw < visible.left || p.x - hw > visible.right || p.y + hh < visible.top ||
            p.y - hh > visible.bottom)
            return false;
    }
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace eng
