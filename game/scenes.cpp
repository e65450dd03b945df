#include "shell/scenes.hpp"

#include <memory>

#include "dormant/sea_credits_scene.hpp"
#include "dormant/sea_title_scene.hpp"
#include "puzzle/puzzle_scene.hpp"
#include "scenes/credits_scene.hpp"
#include "scenes/title_scene.hpp"
#include "shell/scene_names.hpp"

namespace shell {

void registerScenes(App& app) {
    // Every scene of the game, live and dormant, under its name. A change to a name that is not
    // registered here is reported by the scene manager.
    app.registry().add(kTitleScene, [&app] { return std::make_unique<scenes::TitleScene>(app); });
    puzzle::registerPuzzleScenes(app);
    app.registry().add(kCreditsScene, [&app] { return std::make_unique<scenes::CreditsScene>(app); });
    app.registry().add(kSeaTitleScene, [&app] {
        return std::make_unique<dormant::SeaTitleScene>(app, dormant::OceanLoop::perLaunch);
    });
    app.registry().add(kSeaTitle2Scene, [&app] {
        return std::make_unique<dormant::SeaTitleScene>(app, dormant::OceanLoop::perVisit);
    });
    app.registry().add(kSeaCreditsScene, [&app] { return std::make_unique<dormant::SeaCreditsScene>(app); });
}

}  // namespace shell
