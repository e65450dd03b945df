// Particles drawn by SDL's software renderer into a surface: placement, opacity and blend words.
#include "engine/particles/particle_draw.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace eng {
namespace {

SDL_Texture* textureOf(const ParticleTypeData& t, SDL_Renderer*) {
    return static_cast<SDL_Texture*>(t.image.get());
}

struct Canvas {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Canvas() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void clear(Uint8 grey) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, grey, grey, grey, 255);
        SDL_RenderClear(renderer);
    }
    SDL_Color at(int x, int y) const {
        const Uint8* px = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return {px[0], px[1], px[2], px[3]};
    }
    // An opaque white square image, made here.
    std::shared_ptr<void> whiteImage() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        return std::shared_ptr<void>(t, [](void* p) { SDL_DestroyTexture(static_cast<SDL_Texture*>(p)); });
    }
};

Particle particleAt(double x, double y, double alpha, std::string_view blend, std::shared_ptr<void> image) {
    auto type = std::make_shared<ParticleTypeData>();
    type->props.imageWidth = 16;
    type->props.imageHeight = 8;
    type->props.blendMode = std::string(blend);
    type->blend = particleBlendFromWord(blend);
    type->image = std::move(image);
    Particle p;
    p.type = type;
    p.x = x;
    p.y = y;
    p.alpha = alpha;
    return p;
}

TEST(ParticleDraw, QuadSitsAtTheParticleInParentCoordinates) {
    Canvas c;
    ASSERT_NE(c.renderer, nullptr);
    c.clear(0);
    ParticleDrawer drawer;
    // The parent is drawn at 2 pixels a unit, moved by (4, 4).
    const ParticleTransform toPixels{2, 0, 0, 2, 4, 4};
    std::vector<Particle> ps{particleAt(10, 10, 1, "", c.whiteImage())};
    EXPECT_EQ(drawer.draw(c.renderer, ps, toPixels, 1.0, textureOf), 1u);
    SDL_RenderPresent(c.renderer);
    // 16×8 units about (10, 10) → pixels x 8..40, y 16..32 after the move.
    EXPECT_EQ(c.at(24, 24).r, 255);
    EXPECT_EQ(c.at(9, 17).r, 255);
    EXPECT_EQ(c.at(6, 24).r, 0);
    EXPECT_EQ(c.at(24, 14).r, 0);
    EXPECT_EQ(c.at(24, 34).r, 0);

    // Turned a quarter: now 8 wide and 16 high.
    c.clear(0);
    ps[0].rotation = 90;
    drawer.draw(c.renderer, ps, toPixels, 1.0, textureOf);
    EXPECT_EQ(c.at(24, 10).r, 255);
    EXPECT_EQ(c.at(12, 24).r, 0);
}

TEST(ParticleDraw, BlendWordsOnTheSoftwareRenderer) {
    // Grey 100 beneath a white particle at half opacity.
    struct Case {
        const char* blend;
        int expected;
    };
    const Case cases[] = {
        {"", 178},           // normal: 0.5·255 + 0.5·100
        {"add", 228},        // additive: 100 + 0.5·255
        {"substract", 178},  // no subtractive mode in this renderer: normal blending
    };
    for (const Case& k : cases) {
        Canvas c;
        c.clear(100);
        ParticleDrawer drawer;
        std::vector<Particle> ps{particleAt(32, 32, 0.5, k.blend, c.whiteImage())};
        drawer.draw(c.renderer, ps, {}, 1.0, textureOf);
        EXPECT_NEAR(c.at(32, 32).g, k.expected, 2) << k.blend;
    }
}

TEST(ParticleDraw, ParentOpacityAndInvisibleParticles) {
    Canvas c;
    c.clear(0);
    ParticleDrawer drawer;
    auto image = c.whiteImage();
    std::vector<Particle> ps{particleAt(16, 16, 1, "", image), particleAt(48, 48, 0, "", image)};
    EXPECT_EQ(drawer.draw(c.renderer, ps, {}, 0.5, textureOf), 1u);
    EXPECT_NEAR(c.at(16, 16).r, 128, 2);
    EXPECT_EQ(c.at(48, 48).r, 0);
    // A type whose image could not be loaded draws nothing and does not fail.
    std::vector<Particle> none{particleAt(16, 16, 1, "", nullptr)};
    EXPECT_EQ(drawer.draw(c.renderer, none, {}, 1.0, textureOf), 0u);
}

}  // namespace
}  // namespace eng
