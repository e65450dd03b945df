// Entering a puzzle: the scene manager loading the puzzle module and running its constructor (sheet,
// masks, ponies and everything else it builds), for 24 pieces at the 4x tier (a window of 4 pixels a
// unit) and at the 2x tier (2 pixels a unit), with the renderer the game picks by default (SDL's
// accelerated one, through the "offscreen" video driver here). Each entry starts cold: the previous
// visit was left by the back key and its textures purged, as in play. Targets: median ≤ 120 ms at 4x,
// ≤ 60 ms at 2x.
//
// The memory benchmarks enter the same scene at 4x (and 2x), draw it, and read the process's private
// memory (see private_memory.hpp) with the scene shown and back on the title. Target: ≤ 80 MB with the
// 4x scene shown. The visits benchmark goes title → puzzle → title 50 times, through the twelve puzzles
// in turn, and reads the memory on the title after each return: it must not grow.
//
// PUZZLE=<k> picks another puzzle than 11, the one with the most ponies.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/private_memory.hpp"
#include "engine/core/backend/headless/headless_backend.hpp"
#include "engine/core/backend/sdl/sdl_backend.hpp"
#include "engine/core/runtime.hpp"
#include "game/scenes.hpp"
#include "puzzle/puzzle_scene.hpp"
#include "shell/app.hpp"
#include "shell/scene_names.hpp"
#include "shell/settings.hpp"
#include "shell/startup.hpp"

namespace {

int puzzleNumber() {
    const char* k = std::getenv("PUZZLE");
    const int n = k ? std::atoi(k) : 11;
    return n >= 1 && n <= shell::kPuzzleCount ? n : 11;
}

// Private memory of this process, in MB.
double privateMegabytes() {
    return bench::privateAnonymousKb(getpid()) / 1024.0;
}

// The textures the objects under `group` draw, by file (a masked piece draws a texture of its own),
// with their bytes at four a pixel.
void collectTextures(const eng::DisplayObject& obj, std::map<std::string, double>& bytes,
                     std::set<const eng::Texture*>& seen) {
    if (const auto* img = dynamic_cast<const eng::Image*>(&obj)) {
        const eng::Texture* t = img->texture().get();
        if (t && seen.insert(t).second)
            bytes[img->isMasked() ? "masked pieces" : t->path()] += 4.0 * t->pixelWidth() * t->pixelHeight();
    }
    if (const auto* g = dynamic_cast<const eng::Group*>(&obj))
        for (const auto& child : g->children()) collectTextures(*child, bytes, seen);
}

// Those textures on standard error, largest first, with their sum.
void printTextures(const std::map<std::string, double>& bytes, const std::string& what, int pixelsPerUnit) {
    std::vector<std::pair<double, std::string>> sorted;
    double total = 0;
    for (const auto& [file, b] : bytes) {
        sorted.push_back({b, file});
        total += b;
    }
    std::sort(sorted.rbegin(), sorted.rend());
    std::fprintf(stderr, "%s at %d pixels a unit, textures drawn: %.1f MB\n", what.c_str(), pixelsPerUnit,
                 total / 1048576);
    for (const auto& [b, file] : sorted) std::fprintf(stderr, "  %7.1f MB  %s\n", b / 1048576, file.c_str());
}

// The game at a window size: start-up without the splash, every scene registered, on the title.
class Game {
  public:
    Game(int width, int height, bool software)
        : docs_(std::filesystem::temp_directory_path() / "sablewing-bench-entry") {
        std::filesystem::create_directories(docs_);
        std::unique_ptr<eng::Backend> backend;
        if (software) {
            backend = std::make_unique<eng::HeadlessBackend>(width, height);
        } else {
            if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
            eng::SdlWindowOptions options;
            options.width = width;
            options.height = height;
            backend = eng::SdlBackend::create(options);
            if (!backend) return;
        }
        eng::RuntimeSettings settings;
        settings.assetRoot = SABLEWING_ASSET_DIR;
        rt_ = std::make_unique<eng::Runtime>(std::move(backend), settings);
        shell::AppOptions o;
        o.documentsFolder = docs_;
        o.audioOutput = eng::AudioOutput::Silent;
        o.linkMode = eng::LinkMode::RecordOnly;
        o.seed = 1;
        app_ = std::make_unique<shell::App>(*rt_, o);
        game::registerScenes(*app_);
        startup_ = std::make_unique<shell::Startup>(*app_, shell::StartupOptions{.splash = false});
        startup_->run();
        app_->settingsBox().set(shell::settings::kNumberOfPieces, 24);
        app_->scenewright()->changeScene(shell::kTitleScene, shell::kEffectCrossfade);
        settle();
    }
    ~Game() {
        startup_.reset();
        app_.reset();
        rt_.reset();
        std::filesystem::remove_all(docs_);
    }

    bool ok() const { return app_ != nullptr; }
    eng::Runtime& rt() { return *rt_; }
    shell::App& app() { return *app_; }
    const std::string& current() const { return app_->scenewright()->getCurrScene(); }

    // The scene manager's change into the puzzle, as a thumbnail's tap asks for it: loading the
    // module and running the constructor happen inside the call. Returns its duration in seconds.
    double enter(const std::string& scene) {
        const auto start = std::chrono::steady_clock::now();
        app_->scenewright()->changeScene(scene.c_str(), shell::kEffectCrossfade);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        settle();
        return s;
    }
    // Back to the title by the back key, then long enough for the unloaded scene's textures to go.
    void leave() {
        rt_->queueKey(eng::kKeyBack, eng::KeyPhase::Down);
        rt_->queueKey(eng::kKeyBack, eng::KeyPhase::Up);
        for (int i = 0; i < 10; ++i) rt_->step();
        settle();
        for (int i = 0; i < 30; ++i) rt_->step();
    }

  private:
    void settle() {
        for (int i = 0; i < 200 && app_->scenewright()->isChangingScene(); ++i) rt_->step();
    }
    std::filesystem::path docs_;
    std::unique_ptr<eng::Runtime> rt_;
    std::unique_ptr<shell::App> app_;
    std::unique_ptr<shell::Startup> startup_;
};

void enterPuzzle(benchmark::State& state, int pixelsPerUnit, bool software) {
    Game game(480 * pixelsPerUnit, 320 * pixelsPerUnit, software);
    if (!game.ok()) {
        state.SkipWithError("no window");
        return;
    }
    state.SetLabel(game.rt().backend().name());
    const std::string scene = shell::puzzleSceneName(puzzleNumber());
    std::vector<double> times;
    for (auto _ : state) {
        const double s = game.enter(scene);
        if (game.current() != scene) {
            state.SkipWithError("the puzzle did not open");
            break;
        }
        state.SetIterationTime(s);
        times.push_back(s * 1000);
        game.leave();
    }
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
}

void memoryShown(benchmark::State& state, int pixelsPerUnit, bool software) {
    Game game(480 * pixelsPerUnit, 320 * pixelsPerUnit, software);
    if (!game.ok()) {
        state.SkipWithError("no window");
        return;
    }
    state.SetLabel(game.rt().backend().name());
    const std::string scene = shell::puzzleSceneName(puzzleNumber());
    for (int i = 0; i < 30; ++i) game.rt().step();  // the title drawn
    {
        std::map<std::string, double> bytes;
        std::set<const eng::Texture*> seen;
        collectTextures(game.rt().stage(), bytes, seen);
        printTextures(bytes, "the title", pixelsPerUnit);
    }
    double shown = 0, trimmed = 0, title = 0;
    for (auto _ : state) {
        game.enter(scene);
        for (int i = 0; i < 30; ++i) game.rt().step();  // drawn, with the board in play
        shown = privateMegabytes();
        // What of it is only kept by the allocator: freed blocks it has not handed back.
        malloc_trim(0);
        trimmed = privateMegabytes();
        game.leave();
        title = privateMegabytes();  // the title again, the puzzle's textures purged
    }
    state.counters["title_MB"] = title;
    state.counters["shown_MB"] = shown;
    state.counters["shown_trimmed_MB"] = trimmed;
    // What the shown scene's textures take, largest first (on standard error, beside the figures).
    game.enter(scene);
    std::map<std::string, double> bytes;
    std::set<const eng::Texture*> seen;
    collectTextures(game.rt().stage(), bytes, seen);
    // The piece sheet, which the pieces draw from.
    if (const auto* puzzle = dynamic_cast<const puzzle::PuzzleScene*>(game.app().registry().instance(scene)))
        if (const auto& sheet = puzzle->state().setup.pieceSheet;
            sheet && seen.insert(sheet->texture().get()).second)
            bytes[sheet->texture()->path()] +=
                4.0 * sheet->texture()->pixelWidth() * sheet->texture()->pixelHeight();
    printTextures(bytes, scene, pixelsPerUnit);
    game.leave();
}

// 50 visits title → puzzle → title, puzzles 1 to 12 in turn; the private memory on the title after each.
void memoryOverVisits(benchmark::State& state, bool software) {
    Game game(1920, 1280, software);
    if (!game.ok()) {
        state.SkipWithError("no window");
        return;
    }
    state.SetLabel(game.rt().backend().name());
    std::vector<double> title;
    double shownMax = 0;
    for (auto _ : state) {
        for (int visit = 0; visit < 50; ++visit) {
            const std::string scene = shell::puzzleSceneName(visit % shell::kPuzzleCount + 1);
            game.enter(scene);
            if (game.current() != scene) {
                state.SkipWithError("the puzzle did not open");
                return;
            }
            for (int i = 0; i < 30; ++i) game.rt().step();
            shownMax = std::max(shownMax, privateMegabytes());
            game.leave();
            title.push_back(privateMegabytes());
        }
    }
    // From the second return on: the first visit may settle what stays for the run (the GL driver's
    // shader programs, the fonts' glyph caches).
    state.counters["title_after_2_MB"] = title[1];
    state.counters["title_after_50_MB"] = title.back();
    state.counters["growth_MB"] = title.back() - title[1];
    state.counters["title_max_MB"] = *std::max_element(title.begin(), title.end());
    state.counters["shown_max_MB"] = shownMax;
}

}  // namespace

// Memory first, while the process holds nothing else; for a figure of its own run it alone
// (--benchmark_filter=PuzzleMemory/24pieces/tier4x$).
BENCHMARK_CAPTURE(memoryShown, tier4x, 4, false)->Name("PuzzleMemory/24pieces/tier4x")->Iterations(1);
BENCHMARK_CAPTURE(memoryShown, tier4xSoftware, 4, true)
    ->Name("PuzzleMemory/24pieces/tier4x/software")
    ->Iterations(1);
BENCHMARK_CAPTURE(memoryShown, tier2x, 2, false)->Name("PuzzleMemory/24pieces/tier2x")->Iterations(1);
BENCHMARK_CAPTURE(memoryShown, tier2xSoftware, 2, true)
    ->Name("PuzzleMemory/24pieces/tier2x/software")
    ->Iterations(1);
BENCHMARK_CAPTURE(memoryOverVisits, tier4x, false)->Name("PuzzleMemory/visits/tier4x")->Iterations(1);
BENCHMARK_CAPTURE(memoryOverVisits, tier4xSoftware, true)
    ->Name("PuzzleMemory/visits/tier4x/software")
    ->Iterations(1);
BENCHMARK_CAPTURE(enterPuzzle, tier4x, 4, false)
    ->Name("PuzzleEntry/24pieces/tier4x")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(enterPuzzle, tier2x, 2, false)
    ->Name("PuzzleEntry/24pieces/tier2x")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(enterPuzzle, tier4xSoftware, 4, true)
    ->Name("PuzzleEntry/24pieces/tier4x/software")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

BENCHMARK_MAIN();
