#pragma once
// The scenes of the game, registered with the scene manager by name.
#include "shell/app.hpp"

namespace game {

// Registers every scene module of the game, under the names of shell/scene_names.hpp.
void registerScenes(shell::App& app);

}  // namespace game
