#pragma once
// What a display object gets when it is drawn, and helpers to put textured or filled quads on the
// screen with SDL_RenderGeometry (both backends are SDL renderers).
#include <SDL.h>

#include "engine/core/geometry.hpp"

namespace eng {

struct RenderContext {
    SDL_Renderer* renderer = nullptr;
    // Content units → window pixels (letter-box scale and offset).
    Affine screen;
    // The object's unscaled local space (0,0 at the top-left of its box, (width, height) at the
    // bottom-right) → content units. For groups: the group's own coordinates → content units.
    Affine world;
    // The parent's coordinates → content units (particles live in their parent's coordinates).
    Affine parentWorld;
    // Product of the alphas of the object and all its ancestors, 0..1.
    double alpha = 1.0;
    // Content scale of the run (units per device pixel), for objects that pick their own resolution.
    double contentScale = 1.0;

    // The object's local space → window pixels.
    Affine localToPixels() const { return screen * world; }
    Affine parentToPixels() const { return screen * parentWorld; }
};

// Draws the texture rectangle `srcPx` (texture pixels) onto the local rectangle `dst` (local units),
// taken to the screen by `toPixels`, its colour multiplied by `mul` (alpha included) and blended with
// `blend`. Nothing is drawn for a null texture, an empty rectangle or a fully transparent colour.
void drawTextureQuad(SDL_Renderer* renderer, SDL_Texture* texture, const FRect& srcPx, const FRect& dst,
                     const Affine& toPixels, const Color& mul, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);

// A filled local rectangle (a rectangle object's body).
void drawFilledQuad(SDL_Renderer* renderer, const FRect& dst, const Affine& toPixels, const Color& color);

// Channel 0..1 → 0..255, clamped.
Uint8 toByte(double v);

}  // namespace eng
