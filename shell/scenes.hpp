#pragma once
// The scenes of the game, registered with the scene manager by name.
#include "shell/app.hpp"

namespace shell {

// Registers every scene module of the game ("title", "credits2", "puzzle1" … "puzzle12") that exists.
void registerScenes(App& app);

}  // namespace shell
