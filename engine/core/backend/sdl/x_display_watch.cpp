#include "engine/core/backend/sdl/x_display_watch.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <thread>

#include "engine/core/runtime.hpp"

// SDL tells the window's X identity through its window-manager header, which brings Xlib's own with it
// (the types and error codes below are Xlib's). Last, so that Xlib's macros (None, Bool, Status...)
// reach no other header. The engine does not link Xlib: its functions are looked up in the copy SDL
// has loaded.
#include <SDL_syswm.h>

namespace eng {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// GLX's errors on a drawable and on a GLX window, counted from the extension's first error code (the
// GLX protocol's numbers; its header needs the whole X protocol's).
constexpr int kGlxBadDrawable = 2;
constexpr int kGlxBadWindow = 12;

template <typename Fn>
Fn xlibFunction(const char* name) {
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return nullptr;
    auto fn = reinterpret_cast<Fn>(dlsym(x11, name));
    dlclose(x11);  // SDL holds it loaded
    return fn;
}

struct Watched {
    const Backend::DisplayLostFn* onLost = nullptr;
    std::thread::id loopThread;
    Window window = 0;
    int glxFirstError = -1;  // GLX's first error code; -1 where the server has no GLX
    decltype(&XSetIOErrorHandler) setIOErrorHandler = nullptr;
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;
    XIOErrorHandler previousIOErrorHandler = nullptr;
    XErrorHandler previousErrorHandler = nullptr;
};
Watched watched;
bool quitting = false;  // the quit path has been taken: the process ends with it

// The lost display's quit path, once, on the loop's thread, where the game's state may be touched; the
// status to end with, or none where it cannot be taken (another thread, or it is under way). Nothing on
// the way reaches X: Xlib allows no request from inside its handlers.
std::optional<int> takeTheQuitPath(const char* what) {
    if (quitting || std::this_thread::get_id() != watched.loopThread) return std::nullopt;
    quitting = true;
    std::fputs(what, stderr);
    const int status = watched.onLost && *watched.onLost ? (*watched.onLost)() : kDisplayLostStatus;
    std::fflush(nullptr);
    return status;
}

// Xlib ends the process when this returns; nothing more of the process may run either: destructors
// would reach the display that is gone. A loss found again on the way ends it at once.
int onConnectionLost(::Display*) {
    _exit(
        takeTheQuitPath("The connection to the X display was lost; ending.\n").value_or(kDisplayLostStatus));
}

// A request on the window, as a window or as a drawable (GLX's too), that the server no longer knows it
// for: another client destroyed it. Whatever the game asks of it next fails the same way.
bool tellsTheWindowGone(const XErrorEvent& e) {
    if (e.resourceid != watched.window) return false;
    if (e.error_code == BadWindow || e.error_code == BadDrawable) return true;
    return watched.glxFirstError >= 0 && (e.error_code == watched.glxFirstError + kGlxBadDrawable ||
                                          e.error_code == watched.glxFirstError + kGlxBadWindow);
}

int onProtocolError(::Display* display, XErrorEvent* e) {
    if (!tellsTheWindowGone(*e))
        return watched.previousErrorHandler ? watched.previousErrorHandler(display, e) : 0;
    if (const std::optional<int> status = takeTheQuitPath("The window was destroyed from outside; ending.\n"))
        _exit(*status);
    // The quit path is under way (what it runs met the window gone too), or another thread met it: the
    // request failed, and the loop's thread ends the process.
    return 0;
}

}  // namespace

XDisplayWatch::XDisplayWatch(SDL_Window* window, const Backend::DisplayLostFn* onLost) {
    if (watched.onLost) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    const auto setIO = xlibFunction<decltype(&XSetIOErrorHandler)>("XSetIOErrorHandler");
    const auto setError = xlibFunction<decltype(&XSetErrorHandler)>("XSetErrorHandler");
    const auto queryExtension = xlibFunction<decltype(&XQueryExtension)>("XQueryExtension");
    if (!setIO || !setError) return;
    // Asked now: the handlers may not ask the server anything.
    int glxOpcode = 0, glxFirstEvent = 0, glxFirstError = -1;
    if (!queryExtension ||
        !queryExtension(info.info.x11.display, "GLX", &glxOpcode, &glxFirstEvent, &glxFirstError))
        glxFirstError = -1;
    watched = {onLost, std::this_thread::get_id(), info.info.x11.window, glxFirstError, setIO, setError};
    watched.previousIOErrorHandler = setIO(onConnectionLost);
    watched.previousErrorHandler = setError(onProtocolError);
    watching_ = true;
}

XDisplayWatch::~XDisplayWatch() {
    if (!watching_) return;
    watched.setErrorHandler(watched.previousErrorHandler);
    watched.setIOErrorHandler(watched.previousIOErrorHandler);
    watched = {};
}

#else

XDisplayWatch::XDisplayWatch(SDL_Window*, const Backend::DisplayLostFn*) {}
XDisplayWatch::~XDisplayWatch() = default;

#endif

}  // namespace eng
