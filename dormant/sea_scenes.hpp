#pragma once
// The dormant sea screens, registered by name so that a store flavour or a later change can switch to
// them; no scene change of the game leads there.
#include "shell/app.hpp"

namespace dormant {

// Registers "titlesounds", "titlesounds2" and "credits2presound" with the app's scene registry.
void registerSeaScenes(shell::App& app);

}  // namespace dormant
