#pragma once
// Two ready-made particle effects for the app's particle library: a fire with rising smoke near the
// lower right of the screen, and snow with large slow smoke puffs coming down from above the top edge.
// Each makes one emitter under the caller's name, defines its two particle types afresh under their
// fixed names, attaches them and, when asked, starts the emitter. Nothing here moves, stops or removes
// an emitter later: the caller does, with the library's clean-up.
#include <string_view>

#include "shell/app.hpp"

namespace dormant::particletime {

inline constexpr const char* kFireParticles = "FireParticles";
inline constexpr const char* kFireSmoke = "SmokeParticles2";
inline constexpr const char* kSnow = "Snow";
inline constexpr const char* kSnowSmoke = "Smoke";

inline constexpr const char* kFlameImage = "flame2.png";
inline constexpr const char* kSmokeImage = "smoke.png";
inline constexpr const char* kSnowImage = "snow.png";

// Every attachment sends for this long, looping when it runs out.
inline constexpr int kEmissionMs = 99999;

// The fire: emitter at (375, 270) sending upwards, its marker shown when `start` is true, at scale 0.5.
void makefire(shell::App& app, std::string_view name, bool start);
// The snow: emitter at (240, -100) sending downwards, never showing its marker, at the library's scale.
void makesnow(shell::App& app, std::string_view name, bool start);

}  // namespace dormant::particletime
