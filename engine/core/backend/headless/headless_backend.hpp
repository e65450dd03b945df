#pragma once
// The test backend: SDL's software renderer drawing into a surface (no window, no video driver needed).
// Input comes only from the runtime's queue (scripted by tests); frames are stepped by the test.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/core/backend/backend.hpp"

namespace eng {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

class HeadlessBackend : public Backend {
  public:
    HeadlessBackend(int width, int height);
    ~HeadlessBackend() override;
    bool ok() const { return renderer_ != nullptr; }

    SDL_Renderer* renderer() override { return renderer_; }
    void drawableSize(int& w, int& h) const override;
    void poll(std::vector<RawInput>& out) override;
    void present() override {}
    std::string name() const override { return "headless:software"; }

    // The last drawn picture.
    SDL_Surface* surface() const { return surface_; }
    Rgba pixel(int px, int py) const;
    // Saves the picture as PNG; false on failure.
    bool savePng(const std::string& path) const;

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace eng
