// 500 living particles on the headless runtime at the default window size (960×640, 2 pixels a unit):
// one frame's particle update alone, and the update plus drawing the stage with SDL's software renderer.
// The update is to stay within 1 ms.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/backend/headless/headless_backend.hpp"
#include "engine/core/runtime.hpp"
#include "engine/particles/particle_library.hpp"

namespace {

using namespace eng;
namespace fs = std::filesystem;

// Relative name shared by both ends: the Scene constructor saves the picture under it in the asset
// folder, and the particle types refer to it by the same name.
constexpr const char* kSplatImage = "splat.png";

// A splat-like type that never dies and bounces about inside the screen, so the count stays at 500.
ParticleProperties everlasting() {
    ParticleProperties p;
    p.imagePath = kSplatImage;
    // In units, not pixels: at 2 pixels a unit, 32 units cover the 64 pixels the Scene constructor
    // paints.
    p.imageWidth = 32;
    p.imageHeight = 32;
    p.velocityStart = 70;
    p.velocityVariation = 30;
    p.directionVariation = 360;
    p.alphaStart = 0.85;
    p.scaleStart = 0.5;
    p.scaleVariation = 0.5;
    p.rotationVariation = 360;
    p.rotationChange = 10;
    p.weight = 0.03;
    p.bounceX = true;
    p.bounceY = true;
    p.bounciness = 1.0;
    // Far beyond any run, so no particle expires and every timed update handles the same number.
    p.lifeTime = 1e12;
    p.useEmitterRotation = false;
    return p;
}

// Builds the whole setup in its constructor, outside the timed loops. The library is made on the
// runtime's display, so the runtime is created first and torn down last.
struct Scene {
    // The process id keeps benchmarks running at the same time out of each other's folder; scenes
    // made one after another in a process reuse the name, each removing the folder at its end.
    fs::path assets = fs::temp_directory_path() / ("bench_particles_" + std::to_string(::getpid()));
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<ParticleLibrary> particles;

    Scene() {
        fs::create_directories(assets);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 220, 120, 200));
        IMG_SavePNG(s, (assets / kSplatImage).string().c_str());
        SDL_FreeSurface(s);

        RuntimeSettings settings;
        settings.assetRoot = assets.string();
        // Drawing is left to explicit render() calls, so the update benchmark times no drawing.
        settings.drawEveryFrame = false;
        rt = std::make_unique<Runtime>(std::make_unique<HeadlessBackend>(960, 640), settings);
        particles = std::make_unique<ParticleLibrary>(rt->display(), nullptr, 42u);
        particles->newEmitter("E1", 240, 160, 0, false, false);
        particles->newEmitter("E3", 300, 120, 0, false, false);
        particles->newParticleType("Dust", everlasting());
        // Same motion and size as "Dust" with only the blend mode changed, so the drawing
        // benchmark covers additive blending too.
        ParticleProperties splat = everlasting();
        splat.blendMode = "add";
        particles->newParticleType("Splat", splat);
        // 250 here and 250 on the other emitter make up the 500 that both benchmarks check for.
        particles->attach("E1", "Dust", 250, 500, 0);
        particles->attach("E3", "Splat", 250, 500, 0);
        particles->start("E1", true);
        particles->start("E3", true);
        // The benchmarks check the count straight after construction, so this one untimed update
        // has to bring all 500 to life.
        particles->update();
    }
    ~Scene() {
        particles.reset();
        rt.reset();
        fs::remove_all(assets);
    }
};

void BM_Update500(benchmark::State& state) {
    Scene scene;
    // After SkipWithError the loop below runs no iterations, so a wrong count yields an error
    // instead of a misleading time.
    if (scene.particles->liveParticles() != 500) state.SkipWithError("expected 500 particles");
    for (auto _ : state) scene.particles->update();
    state.counters["particles"] = static_cast<double>(scene.particles->liveParticles());
}
BENCHMARK(BM_Update500)->Unit(benchmark::kMicrosecond);

void BM_UpdateAndDraw500(benchmark::State& state) {
    Scene scene;
    if (scene.particles->liveParticles() != 500) state.SkipWithError("expected 500 particles");
    for (auto _ : state) {
        scene.particles->update();
        scene.rt->render();
    }
    // Read once after the loop, so it is not a sum over the iterations.
    state.counters["drawn"] = static_cast<double>(scene.particles->getEmitter("E1")->lastDrawn() +
                                                  scene.particles->getEmitter("E3")->lastDrawn());
}
BENCHMARK(BM_UpdateAndDraw500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
