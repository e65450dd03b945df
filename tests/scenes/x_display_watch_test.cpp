// The real window's watch over its X connection (x_display_watch.hpp), in a process of its own on an X
// server of its own: the X errors that do not tell of its window gone go on to the handler that was
// there before, as they did without the watch. (The window destroyed from outside:
// GameOnItsOwnServer.LosingItsWindowOrDisplayWithThePanelOpenItKeepsTheChoices.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/backend/sdl/sdl_backend.hpp"
#include "tests/scenes/window_game.hpp"

// Last: Xlib's macros reach nothing else.
#include <SDL_syswm.h>

namespace {

std::vector<unsigned long> resourcesOfErrorsSeen;

int noteError(Display*, XErrorEvent* e) {
    resourcesOfErrorsSeen.push_back(e->resourceid);
    return 0;
}

// Requests failing on resources of the window's own connection that are not the window: another
// window and a pixmap, both gone. Each error reaches the handler set before the window, once.
int errorsOnOtherResources() {
    XSetErrorHandler(noteError);
    eng::SdlWindowOptions o;
    o.software = true;
    auto backend = eng::SdlBackend::create(o);
    if (!backend) return 2;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(backend->window(), &info) || info.subsystem != SDL_SYSWM_X11) return 2;
    Display* d = info.info.x11.display;
    const Window window = info.info.x11.window;
    const Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(d, other);
    XMapWindow(d, other);  // BadWindow
    const Pixmap pixmap = XCreatePixmap(d, window, 8, 8, static_cast<unsigned>(DefaultDepth(d, 0)));
    XFreePixmap(d, pixmap);
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    XGetGeometry(d, pixmap, &root, &x, &y, &w, &h, &border, &depth);  // BadDrawable
    XSync(d, False);
    const std::vector<unsigned long> expected{other, pixmap};
    if (resourcesOfErrorsSeen == expected) return 0;
    std::fprintf(stderr, "errors seen on %zu resources, expected 2\n", resourcesOfErrorsSeen.size());
    return 3;
}

// In a child process forked from this one (the window and its handlers stay there), on this one's server.
TEST(XDisplayWatch, OtherErrorsGoToTheHandlerThatWasThereBefore) {
    scenes::test::XServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    EXPECT_EXIT(
        {
            setenv("DISPLAY", server.display().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            std::_Exit(errorsOnOtherResources());
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
