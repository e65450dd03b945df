#include "shell/scenes.hpp"

namespace shell {

void registerScenes(App& app) {
    // The title, parents' and puzzle scenes register here as they are built; until then a change to
    // one of them is reported by the scene manager.
    (void)app;
}

}  // namespace shell
