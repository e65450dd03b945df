// 500 living particles: one frame's update, and one frame's update plus drawing with SDL's software
// renderer at the default window size (960×640, 2 pixels a unit). The update is to stay within 1 ms.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <set>

#include "engine/particles/particle_draw.hpp"
#include "engine/particles/particle_world.hpp"

namespace {

using namespace eng;

class BenchView : public EmitterView {
public:
    explicit BenchView(double x, double y) : x_(x), y_(y) {}
    double viewX() const override { return x_; }
    double viewY() const override { return y_; }
    double viewRotation() const override { return 0.0; }
    ParticleArea visibleArea() const override { return {}; }
    void destroyView() override { delete this; }

private:
    double x_, y_;
};

class BenchHost : public ParticleHost {
public:
    explicit BenchHost(SDL_Renderer* r) : renderer_(r) {}
    EmitterView* makeEmitterView(ParticleEmitter&, double x, double y) override { return new BenchView(x, y); }
    std::shared_ptr<void> loadImage(const ParticleProperties&) override {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 220, 120, 200));
        SDL_Texture* t = renderer_ ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
        SDL_FreeSurface(s);
        if (!t) return {};
        return std::shared_ptr<void>(t, [](void* p) { SDL_DestroyTexture(static_cast<SDL_Texture*>(p)); });
    }

private:
    SDL_Renderer* renderer_;
};

SDL_Texture* textureOf(const ParticleTypeData& t, SDL_Renderer*) { return static_cast<SDL_Texture*>(t.image.get()); }

// A splat-like type that never dies and bounces about inside the screen, so the count stays at 500.
ParticleProperties everlasting() {
    ParticleProperties p;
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
    p.lifeTime = 1e12;
    p.useEmitterRotation = false;
    return p;
}

struct Scene {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    BenchHost host{renderer};
    std::unique_ptr<ParticleWorld> world = std::make_unique<ParticleWorld>(host, 42u);
    ParticleDrawer drawer;

    Scene() {
        world->newEmitter("E1", 240, 160, 0, false, false);
        world->newEmitter("E3", 300, 120, 0, false, false);
        world->newParticleType("Dust", everlasting());
        ParticleProperties splat = everlasting();
        splat.blendMode = "add";
        world->newParticleType("Splat", splat);
        world->attach("E1", "Dust", 250, 500, 0);
        world->attach("E3", "Splat", 250, 500, 0);
        world->start("E1", true);
        world->start("E3", true);
        world->update();
    }
    ~Scene() {
        world.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

void BM_Update500(benchmark::State& state) {
    Scene scene;
    if (scene.world->liveParticles() != 500) state.SkipWithError("expected 500 particles");
    for (auto _ : state) scene.world->update();
    state.counters["particles"] = static_cast<double>(scene.world->liveParticles());
}
BENCHMARK(BM_Update500)->Unit(benchmark::kMicrosecond);

void BM_UpdateAndDraw500(benchmark::State& state) {
    Scene scene;
    if (!scene.renderer) state.SkipWithError("no software renderer");
    const ParticleTransform toPixels{2, 0, 0, 2, 0, 0};
    for (auto _ : state) {
        scene.world->update();
        std::size_t drawn = 0;
        for (const char* name : {"E1", "E3"})
            drawn += scene.drawer.draw(scene.renderer, scene.world->findEmitter(name)->particles, toPixels, 1.0,
                                       textureOf);
        SDL_RenderFlush(scene.renderer);
        benchmark::DoNotOptimize(drawn);
    }
}
BENCHMARK(BM_UpdateAndDraw500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
