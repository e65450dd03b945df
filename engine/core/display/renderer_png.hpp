#pragma once
// A picture of what a renderer shows, saved as PNG: the window's screenshot as well as the test
// backend's.
#include <SDL.h>

#include <string>

namespace eng {

// Saves what a renderer shows (SDL_RenderReadPixels, w × h pixels) as PNG; false (and a log line) on
// failure.
bool saveRendererPng(SDL_Renderer* renderer, int w, int h, const std::string& path);

}  // namespace eng
