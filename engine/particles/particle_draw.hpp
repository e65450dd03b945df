#pragma once
// Drawing an emitter's particles with an SDL_Renderer: each particle is a textured quad, turned and
// scaled about its reference point, placed in the emitter's parent coordinates and taken to the
// screen by the parent's transform. Runs of particles that share an image go out in one
// SDL_RenderGeometry call.
#include <SDL.h>

#include <vector>

#include "engine/particles/particle_sim.hpp"

namespace eng {

// x' = a·x + c·y + tx, y' = b·x + d·y + ty: a point of the particles' coordinates in pixels.
struct ParticleTransform {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;
};

// How a type's image becomes a texture on the renderer; null draws nothing for that type.
using ParticleTextureOf = SDL_Texture* (*)(const ParticleTypeData& type, SDL_Renderer* renderer);

// Which SDL blend mode a particle blend uses on this renderer. "substract" subtracts the particle
// from what lies beneath where the renderer can do it, and blends normally where it cannot.
SDL_BlendMode sdlBlendFor(ParticleBlend blend);
SDL_BlendMode subtractiveBlendMode();

class ParticleDrawer {
  public:
    // Draws the particles, their opacity multiplied by parentAlpha. Returns the number drawn.
    std::size_t draw(SDL_Renderer* renderer, const std::vector<Particle>& particles,
                     const ParticleTransform& toPixels, double parentAlpha, ParticleTextureOf textureOf);

  private:
    void flush(SDL_Renderer* renderer, SDL_Texture* texture, ParticleBlend blend);

    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace eng
