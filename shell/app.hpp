#pragma once
// The application context: the services every scene shares and the state start-up sets for the run
// (language, translation table, store flavour, text nudge, back-key flag, particle library, settings).
// One App owns all of it; the game makes one on the real window, tests make their own on the headless
// runtime. Nothing here is a process-wide singleton.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/alert/alerts.hpp"
#include "engine/audio/audio_service.hpp"
#include "engine/core/runtime.hpp"
#include "engine/device/device_info.hpp"
#include "engine/device/links.hpp"
#include "engine/particles/particle_library.hpp"
#include "engine/storage/box_store.hpp"
#include "engine/storage/documents_folder.hpp"
#include "engine/text/text_object.hpp"
#include "engine/util/rng.hpp"
#include "shell/i18n/translations.hpp"
#include "shell/scene_scope.hpp"
#include "shell/scenewright.hpp"
#include "shell/store/store_config.hpp"

namespace shell {

struct AppOptions {
    // Where "settings.json" and "rating.data" live; empty: no folder, and nothing is saved this run.
    std::filesystem::path documentsFolder;
    eng::DeviceInfo device;
    std::optional<std::uint32_t> seed;    // the scenes' random seed; absent: the clock, in whole seconds
    std::uint32_t particleSeed = 0x5eed;  // the particle library's own stream
    eng::AudioOutput audioOutput = eng::AudioOutput::Device;
    eng::LinkMode linkMode = eng::LinkMode::Open;
    StoreFlavour flavour = buildStoreFlavour();
};

class App {
  public:
    App(eng::Runtime& runtime, AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // --- Services ---
    eng::Runtime& runtime() { return rt_; }
    eng::Display& display() { return rt_.display(); }
    eng::TextSystem& text() { return *text_; }
    eng::Alerts& alerts() { return *alerts_; }
    eng::AudioService& audio() { return *audio_; }
    eng::DocumentsFolder& documents() { return *documents_; }
    eng::BoxStore& boxes() { return *boxes_; }
    eng::Links& links() { return *links_; }
    eng::Random& random() { return random_; }
    // Seeds the scenes' random numbers with the time in whole seconds (or the seed the options fix)
    // and drops two draws, as start-up and every puzzle entry do.
    void seedRandom();
    const eng::DeviceInfo& device() const { return options_.device; }
    const AppOptions& options() const { return options_; }
    SceneRegistry& registry() { return registry_; }

    // --- State that start-up sets for the run; the scenes only read it ---
    const TranslationTable& translations() const { return *translations_; }
    const std::string& language() const { return run_.language; }
    const StoreFlags& flags() const { return run_.flags; }
    const StoreSettings& storeSettings() const { return storeSettings_; }
    int textfactor() const { return run_.textfactor; }
    // The back-key flag: start-up's key listener raises it, and a scene may lower it.
    bool switchscene() const { return switchscene_; }
    void setSwitchscene(bool raised) { switchscene_ = raised; }
    // The particle library (made by start-up; every puzzle scene uses it). Null before that and once
    // the app shuts down.
    eng::ParticleLibrary* Particles() const { return particles_.get(); }
    // The scene manager (made by start-up). Null before that and once the app shuts down.
    Scenewright* scenewright() const { return scenewright_.get(); }
    // The settings box, which start-up opens (openSettingsBox); asking for it before then is a fault
    // of the caller and throws std::logic_error.
    eng::Box& settingsBox() const;

    // The text of a key in the current language (the English key when the table lacks it).
    std::string tr(std::string_view key) const { return translations_->text(key, run_.language); }

    // --- What scenes leave behind ---
    // Receives what a scene's scope had to remove when its module was unloaded. Default: the log.
    using LeftoverSink = std::function<void(const Leftover&)>;
    void setLeftoverSink(LeftoverSink sink) { leftoverSink_ = std::move(sink); }
    void reportLeftover(const Leftover& leftover);
    // True while the app tears down: scenes still loaded then go without a report.
    bool shuttingDown() const { return shuttingDown_; }

    // --- Made by start-up, in its order ---
    void loadTranslations();
    void makeParticles();
    void makeSceneManager();
    // What start-up fixes for the whole run: the language it resolved, the store flavour's flags and
    // the text nudge. Set once; a second call throws std::logic_error.
    struct RunValues {
        std::string language = "en";
        StoreFlags flags;
        int textfactor = 0;
    };
    void setRunValues(RunValues values);
    // Opens the box "settings" (read from the documents folder the first time) and names the settings
    // keys to it as the game's own; from then on it is saved when the game is sent away or closed.
    eng::Box& openSettingsBox();

    static constexpr const char* kSettingsBoxName = "settings";

  private:
    void saveSettingsIfOpen();

    eng::Runtime& rt_;
    AppOptions options_;
    std::unique_ptr<eng::TextSystem> text_;
    std::shared_ptr<eng::Alerts> alerts_;
    std::unique_ptr<eng::AudioService> audio_;
    std::unique_ptr<eng::DocumentsFolder> documents_;
    std::unique_ptr<eng::BoxStore> boxes_;
    std::unique_ptr<eng::Links> links_;
    eng::Random random_;
    const TranslationTable* translations_;
    std::unique_ptr<eng::ParticleLibrary> particles_;
    SceneRegistry registry_;
    std::unique_ptr<Scenewright> scenewright_;
    eng::HookHandle audioHook_;
    eng::LifecycleHandle lifecycleHook_;
    eng::Box* settings_ = nullptr;  // null until start-up opens the box
    RunValues run_;
    bool runValuesSet_ = false;
    StoreSettings storeSettings_;
    bool switchscene_ = false;
    LeftoverSink leftoverSink_;
    bool shuttingDown_ = false;
};

}  // namespace shell
