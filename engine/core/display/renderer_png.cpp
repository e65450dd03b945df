/*
 * Copies a renderer's pixels into a temporary surface and writes that surface to a PNG file.
 */
#include "engine/core/display/renderer_png.hpp"

#include <SDL_image.h>

#include "engine/util/log.hpp"

namespace eng {

bool saveRendererPng(SDL_Renderer* renderer, int w, int h, const std::string& path) {
    if (!renderer || w <= 0 || h <= 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    if (ok) ok = IMG_SavePNG(s, path.c_str()) == 0;
    // The error text is read before the surface is freed, ahead of any further SDL call that could
    // replace it.
    if (!ok) logWarning("cannot save " + path + ": " + SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
