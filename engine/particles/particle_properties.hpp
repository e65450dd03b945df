#pragma once
// What a particle type looks like and how its particles move. Every field has a default, so a type
// names only what it changes. Units: positions and sizes in content units, speeds in units per second,
// times in ms, angles in degrees (direction 0 is up, 90 right, 180 down), opacity 0..1, colour 0..255.
#include <limits>
#include <string>
#include <string_view>

namespace eng {

// Blend words of a particle type, as the game writes them.
inline constexpr std::string_view kParticleBlendNormal = "normal";
inline constexpr std::string_view kParticleBlendAdd = "add";
inline constexpr std::string_view kParticleBlendSubstract = "substract";  // spelt so by the game

enum class ParticleBlend { Normal, Add, Subtract };

// "add" is additive, "substract" subtractive; any other word (the empty one too) is normal blending.
ParticleBlend particleBlendFromWord(std::string_view word);

struct ParticleProperties {
    // Image file and the content size it is drawn at (scale 1).
    std::string imagePath;
    double imageWidth = 32.0;
    double imageHeight = 32.0;

    // Speed along the emission direction, units per second. A particle starts at velocityStart plus a
    // draw from [0, velocityVariation); velocityChange is added to its speed every frame and never takes
    // the speed past zero.
    double velocityStart = 0.0;
    double velocityVariation = 0.0;
    double velocityChange = 0.0;

    // Full width of the spread around the emission direction (360 sends in every direction).
    double directionVariation = 0.0;

    // Opacity: starts at alphaStart plus a draw from [0, alphaVariation), rises at fadeInSpeed per
    // second up to 1 until fadeOutDelay ms after birth, then changes at fadeOutSpeed per second (a
    // negative number). A particle that has faded out after its fade-out began is retired.
    double alphaStart = 1.0;
    double alphaVariation = 0.0;
    double fadeInSpeed = 0.0;
    double fadeOutSpeed = 0.0;
    double fadeOutDelay = 0.0;

    // Scale: starts at scaleStart plus a draw from [0, scaleVariation), grows at scaleInSpeed per second
    // up to scaleMax until scaleOutDelay ms after birth, then changes at scaleOutSpeed per second. A
    // particle that has shrunk to nothing is retired. With no scale-out speed the scale-in goes on.
    double scaleStart = 1.0;
    double scaleVariation = 0.0;
    double scaleInSpeed = 0.0;
    double scaleOutSpeed = 0.0;
    double scaleOutDelay = 0.0;
    double scaleMax = std::numeric_limits<double>::infinity();

    // Rotation: a start angle drawn from [0, rotationVariation), then rotationChange degrees per second.
    double rotationVariation = 0.0;
    double rotationChange = 0.0;

    // Pull of gravity: added to the downward speed every frame, in units per frame (positive sinks,
    // negative rises).
    double weight = 0.0;

    // Bouncing off the edges of the visible area; bounciness is the share of speed kept.
    bool bounceX = false;
    bool bounceY = false;
    double bounciness = 0.5;

    // 0: every particle is born at the emitter's point. 1: on a line through that point across the
    // emission direction, emissionRadius to either side.
    int emissionShape = 0;
    double emissionRadius = 0.0;

    // Retire a particle as soon as it lies wholly outside the visible area.
    bool killOutsideScreen = false;

    // Age at which a particle is retired, ms.
    double lifeTime = 1000.0;

    // The image turns to face the way the particle travels (on top of its own rotation).
    bool autoOrientation = false;
    // The emitter's rotation turns the emission direction.
    bool useEmitterRotation = true;

    // The point of the image that sits on the particle's position, as an offset from the image's
    // centre downwards in image units; also the centre of turning and scaling.
    double yReference = 0.0;

    // Colour tint, starting white and changing by these amounts per second (each clamped to 0..255).
    double colorChangeR = 0.0;
    double colorChangeG = 0.0;
    double colorChangeB = 0.0;

    // "add", "substract" or normal.
    std::string blendMode;
};

}  // namespace eng
