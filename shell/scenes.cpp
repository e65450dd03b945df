#include "shell/scenes.hpp"

#include "shell/scene_names.hpp"

namespace shell {

void registerScenes(App& app) {
    // Each scene library adds its registration here as it is built; until then a change to one of
    // its names is reported by the scene manager.
    (void)app;
}

}  // namespace shell
