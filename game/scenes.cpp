#include "game/scenes.hpp"

#include <memory>

#include "dormant/sea_scenes.hpp"
#include "puzzle/puzzle_scene.hpp"
#include "scenes/credits_scene.hpp"
#include "scenes/title_scene.hpp"
#include "shell/scene_names.hpp"

namespace game {

void registerScenes(shell::App& app) {
    // Every scene of the game, live and dormant, under its name. A change to a name that is not
    // registered here is reported by the scene manager.
    app.registry().add(shell::kTitleScene, [&app] { return std::make_unique<scenes::TitleScene>(app); });
    puzzle::registerPuzzleScenes(app);
    app.registry().add(shell::kCreditsScene, [&app] { return std::make_unique<scenes::CreditsScene>(app); });
    dormant::registerSeaScenes(app);
}

}  // namespace game
