/*
 * Draws textured and plain rectangles through an affine map to window pixels. Both draw functions
 * drop empty or invisible input first, then choose between SDL's rectangle calls for upright,
 * unmirrored maps and two triangles for the rest. Colour passes through toByte and is set on the
 * texture or renderer in the first case, or carried by the vertices in the second.
 */
#include "engine/core/display/render.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

Uint8 toByte(double v) {
    // The negated test makes NaN give 0 as well; further down, 0.5 becomes 127.5 and rounds to
    // 128.
    if (!(v > 0.0)) return 0;
    if (v >= 1.0) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0));
}

namespace {

// Maps one corner to window pixels and pairs it with its colour and texture coordinates, so SDL
// has no transform left to apply.
SDL_Vertex vertex(const Affine& m, double x, double y, SDL_Color c, float u, float v) {
    double px, py;
    m.apply(x, y, px, py);
    SDL_Vertex out;
    out.position = {static_cast<float>(px), static_cast<float>(py)};
    out.color = c;
    out.tex_coord = {u, v};
    return out;
}

}  // namespace

void drawTextureQuad(SDL_Renderer* renderer, SDL_Texture* texture, const FRect& src, const FRect& dst,
                     const Affine& toPixels, const Color& mul, SDL_BlendMode blend) {
    if (!renderer || !texture || src.w <= 0.0 || src.h <= 0.0 || dst.w <= 0.0 || dst.h <= 0.0) return;
    const SDL_Color c{toByte(mul.r), toByte(mul.g), toByte(mul.b), toByte(mul.a)};
    // An alpha below about 0.002 rounds to 0 and is skipped here too.
    if (c.a == 0) return;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return;
    SDL_SetTextureBlendMode(texture, blend);

    // An axis-aligned, unmirrored quad goes through RenderCopy, which the software renderer does much
    // faster than general triangles.
    if (toPixels.b == 0.0 && toPixels.c == 0.0 && toPixels.a > 0.0 && toPixels.d > 0.0) {
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        // SDL_RenderCopyF takes its source in whole texels, so a side under half a texel rounds to
        // 0 and the copy below is skipped.
        const SDL_Rect s{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                         static_cast<int>(std::lround(src.w)), static_cast<int>(std::lround(src.h))};
        double x0, y0, x1, y1;
        toPixels.apply(dst.x, dst.y, x0, y0);
        toPixels.apply(dst.x + dst.w, dst.y + dst.h, x1, y1);
        const SDL_FRect d{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                          static_cast<float>(y1 - y0)};
        if (s.w > 0 && s.h > 0) SDL_RenderCopyF(renderer, texture, &s, &d);
        // The modulation stays on the texture after the copy, so it goes back to neutral for the
        // next draw that uses this texture.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        return;
    }

    // SDL_RenderGeometry wants texture coordinates as fractions of the full texture: x = 32 in a
    // texture 128 pixels wide gives 0.25.
    const float u0 = static_cast<float>(src.x / tw), v0 = static_cast<float>(src.y / th);
    const float u1 = static_cast<float>((src.x + src.w) / tw), v1 = static_cast<float>((src.y + src.h) / th);
    const SDL_Vertex verts[4] = {
        vertex(toPixels, dst.x, dst.y, c, u0, v0),
        vertex(toPixels, dst.x + dst.w, dst.y, c, u1, v0),
        vertex(toPixels, dst.x + dst.w, dst.y + dst.h, c, u1, v1),
        vertex(toPixels, dst.x, dst.y + dst.h, c, u0, v1),
    };
    // The two triangles share the diagonal from the top-left to the bottom-right corner.
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, verts, 4, indices, 6);
}

void drawFilledQuad(SDL_Renderer* renderer, const FRect& dst, const Affine& toPixels, const Color& color) {
    if (!renderer || dst.w <= 0.0 || dst.h <= 0.0) return;
    const SDL_Color c{toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
    if (c.a == 0) return;
    if (toPixels.b == 0.0 && toPixels.c == 0.0 && toPixels.a > 0.0 && toPixels.d > 0.0) {
        double x0, y0, x1, y1;
        // Without rotation or skew, two opposite corners fix the whole rectangle.
        toPixels.apply(dst.x, dst.y, x0, y0);
        toPixels.apply(dst.x + dst.w, dst.y + dst.h, x1, y1);
        const SDL_FRect d{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                          static_cast<float>(y1 - y0)};
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer, &d);
        return;
    }
    // Untextured geometry blends by the renderer's draw blend mode, which the frame's clear leaves off.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const SDL_Vertex verts[4] = {
        vertex(toPixels, dst.x, dst.y, c, 0, 0),
        vertex(toPixels, dst.x + dst.w, dst.y, c, 0, 0),
        vertex(toPixels, dst.x + dst.w, dst.y + dst.h, c, 0, 0),
        vertex(toPixels, dst.x, dst.y + dst.h, c, 0, 0),
    };
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, nullptr, verts, 4, indices, 6);
}

}  // namespace eng
