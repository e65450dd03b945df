#pragma once
// The X connection under an SDL window, watched. When the connection breaks (the X server ended, the
// client was killed) or another X client destroys the window (what closing it from outside may do), the
// display-lost handler runs and the process ends with the status it gives (kDisplayLostStatus when it
// gives none), as Backend::setDisplayLostHandler tells; without the watch Xlib would end the process
// with its own message and status, the handler unheard. Only on SDL's X11 driver; elsewhere nothing is
// watched.
//
// Xlib's error handlers are process-wide: one watch at a time serves, the first made. The X protocol
// errors that do not tell of the window gone go on to the handler that was there before.
#include <SDL.h>

#include "engine/core/backend/backend.hpp"

namespace eng {

class XDisplayWatch {
  public:
    // `onLost` is read when a loss comes (it may be empty, or changed meanwhile) and is called only on
    // the thread that makes the watch; it must outlive the watch.
    XDisplayWatch(SDL_Window* window, const Backend::DisplayLostFn* onLost);
    // Puts back the handlers it found.
    ~XDisplayWatch();
    XDisplayWatch(const XDisplayWatch&) = delete;
    XDisplayWatch& operator=(const XDisplayWatch&) = delete;
    bool watching() const { return watching_; }

  private:
    bool watching_ = false;
};

}  // namespace eng
