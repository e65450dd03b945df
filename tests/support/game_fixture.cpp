/*
 * Joins a headless harness, an App and its Startup into one game that a test drives frame by
 * frame. The constructor builds them in that order and runs start-up; the destructor takes them
 * down in reverse and then reports leftovers. Touch and key helpers such as tap() and drag() queue
 * input and step frames to deliver it, so they also move virtual time. If the harness can't be
 * made, app_ and startup_ stay null and helpers that use them must not be called.
 */
#include "tests/support/game_fixture.hpp"

#include <gtest/gtest.h>

#include "game/scenes.hpp"
#include "scenes/title_scene.hpp"
#include "shell/scene_names.hpp"

namespace shell::test {

namespace {

// The device locale that the language resolution turns into `code` ("zh-Hant" comes from "zh" with
// the script in the identifier).
void setLocale(eng::DeviceInfo& d, const std::string& code) {
    // "zh-Hans" gives language "zh" and identifier "zh-Hans_TW"; "pt-PT" stays whole as the
    // language and gives "pt-PT_XX".
    const bool chinese = code.rfind("zh-", 0) == 0;
    d.localeLanguage = chinese ? "zh" : code;
    d.localeIdentifier = code + (chinese ? "_TW" : "_XX");
}

}  // namespace

eng::test::HarnessSettings Game::harnessSettings(const GameOptions& o) {
    eng::test::HarnessSettings h;
    h.width = o.width;
    h.height = o.height;
    h.seed = o.seed;
    h.documentsFolder = o.documentsFolder;
    h.drawEveryFrame = o.drawEveryFrame;
    return h;
}

// options_ is declared before harness_, so it is already filled when harnessSettings() reads it.
// Keep that member order.
Game::Game(GameOptions options) : options_(std::move(options)), harness_(harnessSettings(options_)) {
    if (!harness_.ok()) {
        ADD_FAILURE() << "the headless runtime could not be made";
        return;
    }
    AppOptions a;
    a.documentsFolder = harness_.documentsFolder();
    a.device.platformName = harness_.settings().platformName;
    a.device.platformIdentifier = harness_.settings().platformId;
    if (options_.language) setLocale(a.device, *options_.language);
    a.seed = options_.seed;
    a.audioOutput = eng::AudioOutput::Silent;
    a.linkMode = eng::LinkMode::RecordOnly;
    a.flavour = options_.flavour;
    app_ = std::make_unique<App>(harness_.rt(), a);
    app_->setLeftoverSink([this](const Leftover& l) { leftovers_.push_back(l); });
    if (options_.registerGameScenes) game::registerScenes(*app_);
    // The hook comes after the game's scenes are registered and before run(), so what it sets up
    // is in place when start-up begins.
    if (options_.beforeStartup) options_.beforeStartup(*app_);
    startup_ =
        std::make_unique<Startup>(*app_, StartupOptions{.silenceLog = false, .splash = options_.splash});
    startup_->run();
}

Game::~Game() {
    // leftovers_ is declared after app_, so default destruction would remove it first, while the
    // sink could still write to it. Resetting here keeps it alive and lets the loop below see what
    // teardown reported.
    startup_.reset();
    app_.reset();
    if (!allowLeftovers_) {
        for (const Leftover& l : leftovers_) ADD_FAILURE() << describe(l);
    }
}

void Game::add(const std::string& name, SceneFactory factory) {
    app_->registry().add(name, std::move(factory));
}

bool Game::settle(int limitFrames) {
    return harness_.stepUntil([this] { return !app_->scenewright()->isChangingScene(); }, limitFrames);
}

bool Game::enter(const std::string& scene) {
    // Finishes a change already under way, so that currentScene() below names a settled scene.
    if (!settle()) return false;
    auto* title = dynamic_cast<scenes::TitleScene*>(app_->registry().instance(currentScene()));
    if (title && scene != kTitleScene) title->runLeavingSteps();
    app_->scenewright()->changeScene(scene.c_str(), kEffectCrossfade);
    return settle() && currentScene() == scene;
}

void Game::runMs(double ms) {
    // dueFrame() gives an absolute frame number, hence the subtraction of the current one.
    harness_.stepFrames(static_cast<int>(eng::dueFrame(rt().frame(), ms) - rt().frame()));
}

Point Game::centreOf(const eng::Handle<eng::DisplayObject>& obj) {
    const eng::DisplayObject* o = obj.get();
    if (!o) return {};
    const eng::Bounds b = o->contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

void Game::tap(double x, double y) {
    harness_.tap(x, y);
    runFrames(1);
}

bool Game::tapObject(const std::string& name) {
    auto obj = find(name);
    if (!obj) return false;
    const Point c = centreOf(obj);
    tap(c.x, c.y);
    return true;
}

bool Game::holdObject(const std::string& name, int frames) {
    auto obj = find(name);
    if (!obj) return false;
    const Point c = centreOf(obj);
    harness_.began(c.x, c.y);
    runFrames(frames);
    harness_.ended(c.x, c.y);
    runFrames(1);
    return true;
}

void Game::drag(double x0, double y0, double x1, double y1, int steps) {
    harness_.began(x0, y0);
    runFrames(1);
    for (int i = 1; i <= steps; ++i) {
        // From x 0 to 100 in 4 steps the moves land on 25, 50, 75 and 100. With 0 steps the loop,
        // and so this division, is skipped.
        const double t = static_cast<double>(i) / steps;
        harness_.moved(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
        runFrames(1);
    }
    harness_.ended(x1, y1);
    runFrames(1);
}

void Game::pressBack() {
    harness_.pressKey(eng::kKeyBack);
    runFrames(1);
}

bool Game::answerAlert(int index) {
    if (!app_->alerts().pressButton(index)) return false;
    runFrames(1);
    return true;
}

std::vector<std::string> Game::soundsPlayed() const {
    std::vector<std::string> out;
    for (const auto& r : sounds())
        if (r.op == eng::SoundOp::Play) out.push_back(r.file);
    return out;
}

void Game::clearRecords() {
    app_->audio().clearRecords();
    app_->links().clearRecords();
}

}  // namespace shell::test
