#include "shell/app.hpp"

#include <stdexcept>

#include "engine/util/log.hpp"
#include "shell/settings.hpp"

namespace shell {

App::App(eng::Runtime& runtime, AppOptions options)
    : rt_(runtime), options_(std::move(options)), translations_(&shell::translations()) {
    text_ = std::make_unique<eng::TextSystem>(rt_.display());
    alerts_ = eng::Alerts::install(rt_, *text_);
    eng::Runtime* rt = &rt_;
    audio_ = std::make_unique<eng::AudioService>(
        rt_.settings().assetRoot, [rt] { return rt->timeMs(); }, options_.audioOutput);
    // Fades and the ends of sounds follow the virtual clock: one update an iteration.
    audioHook_ = rt_.addSystemHook([this](const eng::FrameEvent&) { audio_->update(); });
    documents_ = std::make_unique<eng::DocumentsFolder>(options_.documentsFolder);
    boxes_ = std::make_unique<eng::BoxStore>(options_.documentsFolder);
    links_ = std::make_unique<eng::Links>([rt] { return rt->timeMs(); }, options_.linkMode);
    storeSettings_ = shell::storeSettings(options_.flavour);
    // A choice made on an open settings panel must not be lost when the game is sent away or closed.
    lifecycleHook_ = rt_.addLifecycleListener([this](eng::LifecycleEvent e) {
        if (e == eng::LifecycleEvent::Suspend || e == eng::LifecycleEvent::QuitRequested ||
            e == eng::LifecycleEvent::Exiting)
            saveSettingsIfOpen();
    });
}

App::~App() {
    shuttingDown_ = true;
    // The loaded scenes go first, while everything they may still reach exists; then the scene
    // manager and the particle library, with the pointers to them.
    registry_.unloadAll();
    scenewright_.reset();
    // Taken out first, so that Particles() is already null while the library cleans up.
    std::unique_ptr<eng::ParticleLibrary> particles = std::move(particles_);
    if (particles) particles->cleanUp();
    particles.reset();
    rt_.removeSystemHook(audioHook_);
    rt_.removeLifecycleListener(lifecycleHook_);
    rt_.setOverlay(nullptr);
}

void App::reportLeftover(const Leftover& leftover) {
    if (leftoverSink_) {
        leftoverSink_(leftover);
        return;
    }
    eng::logWarning(describe(leftover));
}

void App::seedRandom() {
    random_.seed(options_.seed.value_or(eng::clockSeed()));
    random_.random();
    random_.random();
}

void App::loadTranslations() {
    translations_ = &shell::translations();
}

void App::makeParticles() {
    if (!particles_)
        particles_ =
            std::make_unique<eng::ParticleLibrary>(rt_.display(), audio_.get(), options_.particleSeed);
}

void App::makeSceneManager() {
    if (scenewright_) return;
    eng::Alerts* alerts = alerts_.get();
    auto scenewright = std::make_unique<Scenewright>(
        rt_, registry_,
        [alerts](eng::Owner& owner, const std::string& title, const std::string& message,
                 const std::string& button, std::function<void()> closed) {
            alerts->showAlert(owner, title, message, {button},
                              [closed = std::move(closed)](const eng::AlertEvent&) { closed(); });
        });
    eng::Runtime* rt = &rt_;
    eng::AudioService* audio = audio_.get();
    scenewright->setAssetFailureCounter(
        [rt, audio] { return rt->display().textures().failedLoads() + audio->failedLoads(); });
    scenewright_ = std::move(scenewright);
}

void App::setRunValues(RunValues values) {
    if (runValuesSet_) throw std::logic_error("the run's language, store flags and text nudge are set once");
    run_ = std::move(values);
    runValuesSet_ = true;
}

eng::Box& App::openSettingsBox() {
    settings_ = &boxes_->openBox(kSettingsBoxName);
    settings_->nameOwnKeys(settings::kKeys);
    return *settings_;
}

eng::Box& App::settingsBox() const {
    if (!settings_) throw std::logic_error("the settings box is asked for before start-up opened it");
    return *settings_;
}

void App::saveSettingsIfOpen() {
    if (settings_ && !settings_->save()) eng::logWarning("the settings box could not be saved");
}

}  // namespace shell
