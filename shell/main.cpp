// Sablewing's entry point: opens the window, builds a first picture and runs the loop.
//
// For the window smoke test: SABLEWING_FRAMES=<n> runs n frames and exits; SABLEWING_SCREENSHOT=<path>
// saves what the window shows after the last frame as PNG.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/backend/headless/headless_backend.hpp"
#include "engine/core/backend/sdl/sdl_backend.hpp"
#include "engine/core/runtime.hpp"

namespace {

constexpr const char* kFramesVariable = "SABLEWING_FRAMES";
constexpr const char* kScreenshotVariable = "SABLEWING_SCREENSHOT";
constexpr const char* kAssetFolder = "assets";

std::string assetRoot() {
    char* base = SDL_GetBasePath();
    std::string root = base ? std::string(base) + kAssetFolder : std::string(kAssetFolder);
    SDL_free(base);
    return root;
}

// A stand-in picture until the start-up sequence takes over: sky, ground and a turning star.
void buildPicture(eng::Runtime& rt) {
    eng::Display& d = rt.display();
    const double ox = d.screenOriginX(), oy = d.screenOriginY();
    auto sky = d.newRect(nullptr, ox, oy, d.contentWidth() - 2 * ox, d.contentHeight() - 2 * oy);
    sky->setAnchor(0, 0);
    sky->setFillColor(0.55, 0.78, 0.95);
    auto ground = d.newRect(nullptr, ox, 240, d.contentWidth() - 2 * ox, 80 - oy);
    ground->setAnchor(0, 0);
    ground->setFillColor(0.45, 0.75, 0.35);
    auto star = d.newRect(nullptr, 240, 140, 60, 60);
    star->setFillColor(1.0, 0.85, 0.2);
    rt.to(star, {.rotation = 360.0}, 4000);
}

}  // namespace

int main(int, char**) {
    long long frames = 0;
    if (const char* f = std::getenv(kFramesVariable)) frames = std::atoll(f);
    const char* screenshot = std::getenv(kScreenshotVariable);

    eng::SdlWindowOptions options;
    auto backend = eng::SdlBackend::create(options);
    if (!backend) {
        SDL_Log("Sablewing cannot open its window: %s", SDL_GetError());
        return 1;
    }
    eng::SdlBackend* window = backend.get();
    eng::RuntimeSettings settings;
    settings.assetRoot = assetRoot();
    auto runtime = std::make_unique<eng::Runtime>(std::move(backend), settings);
    buildPicture(*runtime);

    const int status = eng::runSdlLoop(*runtime, frames);
    if (screenshot && *screenshot) {
        // Drawn again without presenting, so the pixels read back are this frame's.
        runtime->display().drawStage(window->renderer());
        int w = 0, h = 0;
        window->drawableSize(w, h);
        if (!eng::saveRendererPng(window->renderer(), w, h, screenshot)) return 2;
    }
    runtime.reset();
    SDL_Quit();
    return status;
}
