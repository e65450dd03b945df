/*
 * Draws through SDL's software renderer into a 32-bit surface in memory, which pixel and savePng
 * read back. Both flush the renderer first, because SDL queues draw commands and the surface lacks
 * them until they run.
 */
#include "engine/core/backend/headless/headless_backend.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/util/log.hpp"

namespace eng {

HeadlessBackend::HeadlessBackend(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // ARGB8888: the format SDL's blitters have their fast blending paths for.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // With no surface both pointers stay null, so ok() is false and the readers below return
    // early.
    if (!surface_) {
        logError(std::string("headless surface: ") + SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) logError(std::string("headless renderer: ") + SDL_GetError());
}

HeadlessBackend::~HeadlessBackend() {
    // The renderer draws into the surface, so it must go first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void HeadlessBackend::drawableSize(int& w, int& h) const {
    w = surface_ ? surface_->w : 1;
    h = surface_ ? surface_->h : 1;
}

void HeadlessBackend::poll(std::vector<RawInput>&) {}

Rgba HeadlessBackend::pixel(int px, int py) const {
    if (!surface_ || px < 0 || py < 0 || px >= surface_->w || py >= surface_->h) return {};
    if (renderer_) SDL_RenderFlush(renderer_);
    // Rows lie pitch bytes apart, which can exceed width × 4. With a pitch of 400, pixel (2, 1)
    // starts at byte 408.
    const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + py * surface_->pitch + px * 4;
    Uint32 v = 0;
    std::memcpy(&v, p, 4);
    Rgba c;
    SDL_GetRGBA(v, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool HeadlessBackend::savePng(const std::string& path) const {
    if (!surface_) return false;
    if (renderer_) SDL_RenderFlush(renderer_);
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        logWarning("cannot save " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
