#pragma once
// The seam between the engine and the platform. Both backends are SDL renderers: `sdl` (a real window)
// and `headless` (SDL's software renderer into a surface, scripted input).
#include <SDL.h>

#include <functional>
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

    // Called when the display goes away under the program (the X server ended, its connection broke).
    // Nothing can be drawn or read from then on and the backend cannot return to the loop: the callback
    // runs at once, on the loop's thread, from inside whatever backend call found the loss; it does what
    // must not be lost and gives the status the process then ends with. Empty: the process just ends.
    // Backends whose display cannot go away ignore it.
    using DisplayLostFn = std::function<int()>;
    virtual void setDisplayLostHandler(DisplayLostFn fn) { (void)fn; }
};

// Key name for an SDL keycode: "back" for Escape and AC_Back, "volumeUp", "volumeDown", else the
// lower-case SDL name ("" for keys without one).
std::string keyNameFor(SDL_Keycode key);

}  // namespace eng
