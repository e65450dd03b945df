// Sablewing's entry point: opens the window, runs start-up (splash, then the title) and the loop.
//
// For the window smoke test: SABLEWING_FRAMES=<n> runs n frames and exits; SABLEWING_SCREENSHOT=<path>
// saves what the window shows after the last frame as PNG. SABLEWING_LOG=1 writes the engine's log to
// standard error. SABLEWING_FRAME_MARK=1 writes one line to standard output once the first frame is
// drawn (the start-up benchmark waits for it). SABLEWING_SEED=<n> seeds the scenes' random numbers with
// n instead of the clock, so the window play test deals the tray the way its headless twin does.
// SABLEWING_WINDOW=<w>x<h> makes the window that many pixels instead of 960 x 640 (the memory benchmark
// runs the game at each resolution tier).
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/backend/sdl/sdl_backend.hpp"
#include "engine/core/display/image_file.hpp"
#include "engine/core/display/renderer_png.hpp"
#include "engine/core/runtime.hpp"
#include "engine/device/device_info.hpp"
#include "engine/storage/documents_folder.hpp"
#include "engine/util/heap.hpp"
#include "engine/util/log.hpp"
#include "game/scenes.hpp"
#include "shell/app.hpp"
#include "shell/startup.hpp"

namespace {

constexpr const char* kFramesVariable = "SABLEWING_FRAMES";
constexpr const char* kScreenshotVariable = "SABLEWING_SCREENSHOT";
constexpr const char* kLogVariable = "SABLEWING_LOG";
constexpr const char* kFrameMarkVariable = "SABLEWING_FRAME_MARK";
constexpr const char* kSeedVariable = "SABLEWING_SEED";
constexpr const char* kWindowVariable = "SABLEWING_WINDOW";
constexpr const char* kAssetFolder = "assets";
// The window's caption, and the names of the preference folder the game keeps its files in.
constexpr const char* kWindowTitle = "Sablewing";
constexpr eng::FolderNames kFolderNames{.organisation = "Sablewing", .application = "sablewing"};

std::string assetRoot() {
    char* base = SDL_GetBasePath();
    std::string root = base ? std::string(base) + kAssetFolder : std::string(kAssetFolder);
    SDL_free(base);
    return root;
}

}  // namespace

int main(int, char**) {
    // Before any thread: the picture decoders' threads would each keep a heap of their own.
    eng::boundHeapArenas();
    long long frames = 0;
    if (const char* f = std::getenv(kFramesVariable)) frames = std::atoll(f);
    const char* screenshot = std::getenv(kScreenshotVariable);
    const bool logToStderr = std::getenv(kLogVariable) != nullptr;
    if (logToStderr) eng::setLogSink(eng::stderrLogSink());

    // The splash's pictures are decoded while the window makes its renderer.
    const std::string root = assetRoot();
    std::unique_ptr<eng::ImagePrefetch> splashImages;
    eng::SdlWindowOptions options;
    options.title = kWindowTitle;
    if (const char* size = std::getenv(kWindowVariable); size && *size) {
        int w = 0, h = 0;
        if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
            options.width = w;
            options.height = h;
        }
    }
    options.windowMade = [&](int w, int h) {
        splashImages = std::make_unique<eng::ImagePrefetch>(
            root, eng::computeMetrics(w, h).imageSuffix(),
            std::vector<std::string>(std::begin(shell::kSplashImages), std::end(shell::kSplashImages)));
    };
    auto backend = eng::SdlBackend::create(options);
    if (!backend) {
        SDL_Log("Sablewing cannot open its window: %s", SDL_GetError());
        return 1;
    }
    eng::SdlBackend* window = backend.get();
    eng::RuntimeSettings settings;
    settings.assetRoot = root;
    auto runtime = std::make_unique<eng::Runtime>(std::move(backend), settings);
    if (splashImages) runtime->display().textures().adopt(*splashImages);
    splashImages.reset();

    int status = 0;
    {
        shell::AppOptions appOptions;
        // Without any folder the game still runs; nothing it stores then outlives the run.
        appOptions.documentsFolder =
            eng::chooseDocumentsFolder(kFolderNames).value_or(std::filesystem::path());
        appOptions.device = eng::desktopDeviceInfo();
        if (const char* seed = std::getenv(kSeedVariable); seed && *seed)
            appOptions.seed = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10));
        shell::App app(*runtime, appOptions);
        game::registerScenes(app);
        shell::Startup startup(app, {.silenceLog = !logToStderr});
        startup.run();

        bool shotFailed = false;
        bool markFirstFrame = std::getenv(kFrameMarkVariable) != nullptr;
        auto afterFrame = [&] {
            if (markFirstFrame) {
                std::fputs("first frame\n", stdout);
                std::fflush(stdout);
                markFirstFrame = false;
            }
            if (!screenshot || !*screenshot || frames <= 0 || runtime->frame() < frames) return;
            // Drawn again without presenting, so the pixels read back are this frame's, alert included.
            SDL_Renderer* renderer = window->renderer();
            runtime->display().drawStage(renderer);
            if (runtime->overlayActive()) {
                eng::RenderContext ctx = runtime->display().rootContext(renderer);
                runtime->overlay()->draw(ctx);
            }
            int w = 0, h = 0;
            window->drawableSize(w, h);
            shotFailed = !eng::saveRendererPng(renderer, w, h, screenshot);
        };
        status = eng::runSdlLoop(*runtime, frames, afterFrame);
        if (shotFailed) status = 2;
    }
    runtime.reset();
    SDL_Quit();
    return status;
}
