// One frame of the real puzzle scene in its busiest state: puzzle 11 (five walking ponies and the forest
// front) finished with 24 pieces at the 4x tier, its twenty stars falling and turning, a star popped
// every 30 frames so that splats are always in flight. The game is the real one: start-up without the
// splash, the scene entered through the scene manager, the pieces snapped by the scene's own stages.
//
// The 4x tier at 960 × 640: the window is made at 2.9 pixels a unit (1392 × 928: a content scale
// below 0.35, so the scene takes the 4x tier, its @4x piece sheet and masks, while the pictures load at
// @2x, as they do below 3 pixels a unit) and then resized to 960 × 640, where the frame is drawn.
//
// Measures one frame's update (input, listeners, timers, tweens, sprites, particles) and one frame's
// update plus drawing, with the renderer the game picks by default (SDL's accelerated one, through the
// "offscreen" video driver here) and with SDL's software renderer. Targets, medians: update ≤ 0.5 ms;
// update + draw ≤ 6 ms accelerated, ≤ 16 ms in software. Drawing is timed up to a one-pixel read back.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/backend/headless/headless_backend.hpp"
#include "engine/core/backend/sdl/sdl_backend.hpp"
#include "engine/core/runtime.hpp"
#include "game/scenes.hpp"
#include "puzzle/puzzle_scene.hpp"
#include "shell/app.hpp"
#include "shell/game_scene.hpp"
#include "shell/scene_names.hpp"
#include "shell/settings.hpp"
#include "shell/startup.hpp"
#include "tests/puzzle/scene_peer.hpp"

namespace {

constexpr int kPuzzle = 11;
constexpr int kPieces = 24;
constexpr int kWidth = 960, kHeight = 640;
constexpr int kMadeWidth = 1392, kMadeHeight = 928;  // 2.9 pixels a unit: the 4x tier
constexpr int kPopEvery = 30;                        // frames
constexpr int kFramesMeasured = 300;

// A backend that reports the larger drawable once, when the runtime reads its metrics.
class MadeLarger : public eng::Backend {
  public:
    explicit MadeLarger(std::unique_ptr<eng::Backend> inner) : inner_(std::move(inner)) {}
    SDL_Renderer* renderer() override { return inner_->renderer(); }
    void drawableSize(int& w, int& h) const override {
        if (!made_) {
            made_ = true;
            w = kMadeWidth;
            h = kMadeHeight;
            return;
        }
        inner_->drawableSize(w, h);
    }
    void poll(std::vector<eng::RawInput>& out) override { inner_->poll(out); }
    void present() override { inner_->present(); }
    std::string name() const override { return inner_->name(); }
    eng::Backend& inner() { return *inner_; }

  private:
    std::unique_ptr<eng::Backend> inner_;
    mutable bool made_ = false;
};

// An empty title screen, while the game has none of its own registered.
class StandInTitle : public shell::GameScene {
  public:
    explicit StandInTitle(shell::App& app) : GameScene(app, shell::kTitleScene) {}
    shell::SceneScreen create(const shell::SceneParams*) override {
        return {app_.display().newGroup(), {}, {}};
    }
};

// The game with puzzle 11 finished and its shower complete.
class FinishedPuzzle {
  public:
    FinishedPuzzle(std::unique_ptr<eng::Backend> inner, bool draw)
        : docs_(std::filesystem::temp_directory_path() / "sablewing-bench-puzzle-frame") {
        std::filesystem::create_directories(docs_);
        auto backend = std::make_unique<MadeLarger>(std::move(inner));
        backend_ = backend.get();
        eng::RuntimeSettings rs;
        rs.assetRoot = SABLEWING_ASSET_DIR;
        rs.drawEveryFrame = draw;
        rt_ = std::make_unique<eng::Runtime>(std::move(backend), rs);
        rt_->queueRaw({.kind = eng::RawInput::Kind::Resized, .w = kWidth, .h = kHeight});
        shell::AppOptions o;
        o.documentsFolder = docs_;
        o.seed = 11;
        o.audioOutput = eng::AudioOutput::Silent;
        o.linkMode = eng::LinkMode::RecordOnly;
        app_ = std::make_unique<shell::App>(*rt_, o);
        game::registerScenes(*app_);
        if (!app_->registry().registered(shell::kTitleScene))
            app_->registry().add(shell::kTitleScene,
                                 [this] { return std::make_unique<StandInTitle>(*app_); });
        startup_ = std::make_unique<shell::Startup>(
            *app_, shell::StartupOptions{.silenceLog = true, .splash = false});
        startup_->run();
        app_->settingsBox().set(shell::settings::kNumberOfPieces, kPieces);
        const std::string name = shell::puzzleSceneName(kPuzzle);
        app_->scenewright()->changeScene(name.c_str(), shell::kEffectCrossfade);
        for (int i = 0; i < 200 && app_->scenewright()->isChangingScene(); ++i) rt_->step();
        scene_ = dynamic_cast<puzzle::PuzzleScene*>(app_->registry().instance(name));
        if (!scene_) return;
        puzzle::test::ScenePeer peer{*scene_};
        peer.snapAll();
        for (int i = 0; i < 5000 && peer.state().celebration.nextStar <= puzzle::kMaxStars; ++i) rt_->step();
        ready_ =
            peer.state().setup.resolutionFactor == 4 && peer.state().celebration.nextStar > puzzle::kMaxStars;
    }
    ~FinishedPuzzle() {
        startup_.reset();
        app_.reset();
        rt_.reset();
        std::error_code ec;
        std::filesystem::remove_all(docs_, ec);
    }

    bool ready() const { return ready_ && backend_->renderer(); }
    eng::Runtime& rt() { return *rt_; }
    eng::Backend& backend() { return backend_->inner(); }

    // One frame; every 30th begins with a tap on the lowest star still shown on the board.
    void frame() {
        if (++frames_ % kPopEvery == 0) {
            puzzle::CelebrationState& c = puzzle::test::ScenePeer{*scene_}.state().celebration;
            for (int i = 1; i <= c.fallingStars.count(); ++i) {
                eng::Image& star = *c.fallingStars[i];
                if (!star.isVisible() || star.y() < 0 || star.y() > 320) continue;
                rt_->queueTouch(eng::TouchPhase::Began, star.x(), star.y());
                rt_->queueTouch(eng::TouchPhase::Ended, star.x(), star.y());
                break;
            }
        }
        rt_->step();
    }

  private:
    std::filesystem::path docs_;
    MadeLarger* backend_ = nullptr;
    std::unique_ptr<eng::Runtime> rt_;
    std::unique_ptr<shell::App> app_;
    std::unique_ptr<shell::Startup> startup_;
    puzzle::PuzzleScene* scene_ = nullptr;
    bool ready_ = false;
    long frames_ = 0;
};

void measure(benchmark::State& state, FinishedPuzzle& game, bool readBack) {
    if (!game.ready()) {
        state.SkipWithError("the finished puzzle could not be prepared");
        return;
    }
    state.SetLabel(game.backend().name());
    SDL_Renderer* r = game.rt().renderer();
    Uint8 px[4];
    const SDL_Rect one{0, 0, 1, 1};
    for (auto _ : state) {
        game.frame();
        if (readBack) SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, px, 4);
    }
}

void updateOnly(benchmark::State& state) {
    FinishedPuzzle game(std::make_unique<eng::HeadlessBackend>(kWidth, kHeight), false);
    measure(state, game, false);
}

void software(benchmark::State& state) {
    FinishedPuzzle game(std::make_unique<eng::HeadlessBackend>(kWidth, kHeight), true);
    measure(state, game, true);
    // SABLEWING_BENCH_PICTURE=<path> keeps the last frame, to see what was measured.
    if (const char* path = std::getenv("SABLEWING_BENCH_PICTURE"))
        static_cast<eng::HeadlessBackend&>(game.backend()).savePng(path);
}

void accelerated(benchmark::State& state) {
    // The game's default: SDL's accelerated renderer; "offscreen" gives it a GL context without a display.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::SdlWindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    auto backend = eng::SdlBackend::create(options);
    if (!backend) {
        state.SkipWithError("no accelerated renderer");
        return;
    }
    FinishedPuzzle game(std::move(backend), true);
    measure(state, game, true);
}

}  // namespace

BENCHMARK(updateOnly)
    ->Name("FinishedPuzzle/update")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFramesMeasured);
BENCHMARK(accelerated)
    ->Name("FinishedPuzzle/updateAndDraw/default")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFramesMeasured);
BENCHMARK(software)
    ->Name("FinishedPuzzle/updateAndDraw/software")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFramesMeasured);

BENCHMARK_MAIN();
