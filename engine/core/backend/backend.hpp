#pragma once
// The seam between the engine and the platform. Both backends are SDL renderers: `sdl` (a real window)
// and `headless` (SDL's software renderer into a surface, scripted input).
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/input/keys.hpp"
#include "engine/core/input/touch.hpp"

namespace eng {

// One input event from the platform, in window pixels of the drawable (HiDPI aware).
struct RawInput {
    enum class Kind {
        Pointer,        // the one touch: phase, px, py
        Key,            // keyName, keyPhase
        FocusLost,      // the window lost the input focus
        Background,     // going to the background (minimised)
        Foreground,     // back from the background
        QuitRequested,  // the window was closed
        Resized,        // new drawable size w×h
    };
    Kind kind = Kind::Pointer;
    TouchPhase phase = TouchPhase::Began;
    double px = 0.0, py = 0.0;
    std::string keyName;
    KeyPhase keyPhase = KeyPhase::Down;
    int w = 0, h = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual SDL_Renderer* renderer() = 0;
    // The drawable size in pixels.
    virtual void drawableSize(int& w, int& h) const = 0;
    // Appends the platform's pending events in arrival order.
    virtual void poll(std::vector<RawInput>& out) = 0;
    // Shows the drawn frame.
    virtual void present() = 0;
    // A short name for logs and reports ("sdl:opengl", "headless:software"…).
    virtual std::string name() const = 0;
};

// Key name for an SDL keycode: "back" for Escape and AC_Back, "volumeUp", "volumeDown", else the
// lower-case SDL name ("" for keys without one).
std::string keyNameFor(SDL_Keycode key);

}  // namespace eng
