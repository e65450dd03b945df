/*
 * Turns particles into textured quads and sends them to SDL in batches. draw walks the particles
 * in their given order and collects vertices and indices; flush submits them and empties both
 * buffers whenever the texture or blend mode changes, and once more at the end. The buffers are
 * members, so their memory is reused from one call to the next.
 */
#include "engine/particles/particle_draw.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

// The mode is composed once, on the first call, and kept for the rest of the program.
SDL_BlendMode subtractiveBlendMode() {
    // destination − source × source alpha; the destination keeps its own alpha.
    static const SDL_BlendMode mode = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_REV_SUBTRACT, SDL_BLENDFACTOR_ZERO,
        SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    return mode;
}

SDL_BlendMode sdlBlendFor(ParticleBlend blend) {
    switch (blend) {
        case ParticleBlend::Add:
            return SDL_BLENDMODE_ADD;
        case ParticleBlend::Subtract:
            return subtractiveBlendMode();
        case ParticleBlend::Normal:
            break;
    }
    return SDL_BLENDMODE_BLEND;
}

void ParticleDrawer::flush(SDL_Renderer* renderer, SDL_Texture* texture, ParticleBlend blend) {
    if (vertices_.empty()) return;
    // The blend mode belongs to the texture, which other drawing may share, so the old one is put
    // back after the call. If the query fails, previous keeps plain blending.
    SDL_BlendMode previous = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &previous);
    // A renderer that cannot do the subtractive mode refuses it: such particles blend normally.
    if (SDL_SetTextureBlendMode(texture, sdlBlendFor(blend)) != 0)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    SDL_SetTextureBlendMode(texture, previous);
    vertices_.clear();
    indices_.clear();
}

std::size_t ParticleDrawer::draw(SDL_Renderer* renderer, const std::vector<Particle>& particles,
                                 const ParticleTransform& m, double parentAlpha,
                                 ParticleTextureOf textureOf) {
    if (!renderer || !textureOf || particles.empty()) return 0;
    constexpr double kDegToRad = std::numbers::pi / 180.0;
    std::size_t drawn = 0;
    const ParticleTypeData* runType = nullptr;
    SDL_Texture* runTexture = nullptr;
    ParticleBlend runBlend = ParticleBlend::Normal;
    vertices_.clear();
    indices_.clear();
    for (const Particle& p : particles) {
        if (!p.type) continue;
        const double alpha = std::clamp(p.alpha * parentAlpha, 0.0, 1.0);
        const double s = p.scale * p.scaleFactor;
        // Particles that cannot be seen are dropped before the type check, so they do not break a
        // run.
        if (alpha <= 0.0 || s <= 0.0) continue;
        // textureOf is asked only when the type differs from the last one, not for each particle.
        if (p.type.get() != runType) {
            const ParticleTypeData* t = p.type.get();
            SDL_Texture* tex = textureOf(*t, renderer);
            // Two types with the same texture and blend stay in one batch. Otherwise the collected
            // quads must go out first, with the old texture and blend, which also keeps the
            // stacking order.
            if (tex != runTexture || t->blend != runBlend) {
                if (runTexture) flush(renderer, runTexture, runBlend);
                runTexture = tex;
                runBlend = t->blend;
            }
            runType = t;
        }
        // Nothing is collected while the texture is null, so the buffers are empty when the next
        // run begins.
        if (!runTexture) continue;

        const ParticleProperties& props = p.type->props;
        const double hw = props.imageWidth * 0.5 * s;
        const double hh = props.imageHeight * 0.5 * s;
        const double ref = props.yReference * s;
        const double r = p.drawnRotation() * kDegToRad;
        const double cs = std::cos(r), sn = std::sin(r);
        // The colour channels are already on a 0 to 255 scale; alpha runs from 0 to 1 and is
        // scaled here, so 0.25 becomes 64.
        const SDL_Color color{
            static_cast<Uint8>(std::lround(p.red)), static_cast<Uint8>(std::lround(p.green)),
            static_cast<Uint8>(std::lround(p.blue)), static_cast<Uint8>(std::lround(alpha * 255.0))};
        const int base = static_cast<int>(vertices_.size());
        // Each row holds an x and y offset from the particle's position, then the texture
        // coordinates. With a height of 40, yReference 10 and scale 1, the quad runs from -30 to
        // 10, so the particle's position lies 10 below the image's centre.
        const double corners[4][4] = {
            {-hw, -hh - ref, 0, 0}, {hw, -hh - ref, 1, 0}, {hw, hh - ref, 1, 1}, {-hw, hh - ref, 0, 1}};
        for (const auto& k : corners) {
            // Turn about the reference point (clockwise on screen), place, then into pixels.
            const double lx = p.x + k[0] * cs - k[1] * sn;
            const double ly = p.y + k[0] * sn + k[1] * cs;
            SDL_Vertex v;
            v.position.x = static_cast<float>(m.a * lx + m.c * ly + m.tx);
            v.position.y = static_cast<float>(m.b * lx + m.d * ly + m.ty);
            v.color = color;
            v.tex_coord.x = static_cast<float>(k[2]);
            v.tex_coord.y = static_cast<float>(k[3]);
            vertices_.push_back(v);
        }
        // Two triangles share the corners 0 and 2; for the second quad of a batch base is 4,
        // giving 4, 5, 6 and 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
        ++drawn;
    }
    if (runTexture) flush(renderer, runTexture, runBlend);
    return drawn;
}

}  // namespace eng
