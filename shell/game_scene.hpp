#pragma once
// The base of the game's scene modules: the application context and the scene's lifetime scope, made
// when the module is loaded and gone when it is unloaded. A scene registers its frame, key and touch
// listeners, timers, tweens and sounds through `scope()`, so that nothing of it outlives it.
#include <string>
#include <utility>

#include "shell/app.hpp"
#include "shell/scene_scope.hpp"
#include "shell/scenewright.hpp"

namespace shell {

class GameScene : public SceneModule {
  public:
    GameScene(App& app, std::string sceneName) : app_(app), scope_(app, std::move(sceneName)) {}

    App& app() { return app_; }
    SceneScope& scope() { return scope_; }
    const std::string& sceneName() const { return scope_.sceneName(); }

  protected:
    App& app_;

  private:
    SceneScope scope_;
};

}  // namespace shell
