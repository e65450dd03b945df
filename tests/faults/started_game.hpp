#pragma once
// What the fault tests' helper programs run first: the game's start-up on the headless runtime in a
// given documents folder (its settings defaults saved as at every launch), silent, with links only
// recorded, a fixed seed and no splash.
#include <optional>

#include "shell/app.hpp"
#include "shell/startup.hpp"
#include "tests/support/harness.hpp"

namespace faults {

class StartedGame {
  public:
    explicit StartedGame(const char* documentsFolder)
        : harness_(
              {.width = 480, .height = 320, .documentsFolder = documentsFolder, .drawEveryFrame = false}) {
        if (!harness_.ok()) return;
        shell::AppOptions options;
        options.documentsFolder = documentsFolder;
        options.seed = 1;
        options.audioOutput = eng::AudioOutput::Silent;
        options.linkMode = eng::LinkMode::RecordOnly;
        app_.emplace(harness_.rt(), options);
        startup_.emplace(*app_, shell::StartupOptions{.silenceLog = true, .splash = false});
        startup_->run();
    }

    // False when the headless runtime could not be made; nothing else is then usable.
    bool ok() const { return app_.has_value(); }
    eng::test::Harness& harness() { return harness_; }
    shell::App& app() { return *app_; }

  private:
    eng::test::Harness harness_;
    std::optional<shell::App> app_;
    std::optional<shell::Startup> startup_;
};

}  // namespace faults
