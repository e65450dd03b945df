/*
 * Ties the sea screens' names to factories that build a new scene object on each call. The
 * factories hold the app by reference, so it must outlive them.
 */
#include "dormant/sea_scenes.hpp"

#include <memory>

#include "dormant/sea_credits_scene.hpp"
#include "dormant/sea_title_scene.hpp"
#include "shell/scene_names.hpp"

namespace dormant {

void registerSeaScenes(shell::App& app) {
    // The scene derives its own name from the loop mode, so name and mode must stay paired as
    // here.
    app.registry().add(shell::kSeaTitleScene,
                       [&app] { return std::make_unique<SeaTitleScene>(app, OceanLoop::perLaunch); });
    app.registry().add(shell::kSeaTitle2Scene,
                       [&app] { return std::make_unique<SeaTitleScene>(app, OceanLoop::perVisit); });
    app.registry().add(shell::kSeaCreditsScene, [&app] { return std::make_unique<SeaCreditsScene>(app); });
}

}  // namespace dormant
