/*
 * Wraps Xlib so that a protocol error, which arrives asynchronously, becomes a failed return value
 * of the call that caused it. The installed handler leaves the error text in pendingError, which
 * all connections here share, and XScreen's methods collect it through noError() after their
 * requests. findWindow() has to succeed before read() means anything, since it stores the screen
 * position that read() copies from. XWindowWatch keeps a connection of its own and gathers events
 * that pile up until update() drains them.
 */
#include "tests/scenes/x_screen.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace scenes::test {

namespace {

// Xlib's default handler of protocol errors ends the process; this one notes the error for the call
// that met it.
std::string pendingError;

int noteError(Display* display, XErrorEvent* e) {
    char text[160] = {};
    XGetErrorText(display, e->error_code, text, sizeof text);
    pendingError = std::string(text) + " (request " + std::to_string(e->request_code) + ", resource 0x";
    char id[24];
    std::snprintf(id, sizeof id, "%lx)", e->resourceid);
    pendingError += id;
    return 0;
}

Display* openDisplay() {
    // Xlib has one error handler for the whole process, not one per connection, so the first
    // connection opened sets it for all.
    static std::once_flag once;
    std::call_once(once, [] { XSetErrorHandler(noteError); });
    return XOpenDisplay(nullptr);
}

}  // namespace

struct XScreen::Impl {
    Display* display = openDisplay();
    ~Impl() {
        if (display) XCloseDisplay(display);
    }

    // Depth first, the window itself before its children: the first exact title match ends the
    // search. A window that is gone yields no name and no children, and its error stays pending
    // for the caller.
    std::optional<Window> search(Window w, const std::string& title) {
        char* name = nullptr;
        if (XFetchName(display, w, &name) && name) {
            const bool found = title == name;
            XFree(name);
            if (found) return w;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        std::optional<Window> result;
        if (XQueryTree(display, w, &root, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n && !result; ++i) result = search(children[i], title);
            if (children) XFree(children);
        }
        return result;
    }
};

namespace {

// Scales one colour of a pixel to 0..255 whatever its width in bits. With mask 0xf800 and v
// 0x8000, both shift down by 11 to 31 and 16, and 16 * 255 / 31 gives 131.
std::uint8_t channel(unsigned long v, unsigned long mask) {
    if (!mask) return 0;
    while (!(mask & 1)) {
        mask >>= 1;
        v >>= 1;
    }
    return static_cast<std::uint8_t>((v & mask) * 255 / mask);
}

}  // namespace

XScreen::XScreen() : impl_(std::make_unique<Impl>()) {}
XScreen::~XScreen() = default;

bool XScreen::open() const {
    return impl_->display != nullptr;
}

// XSync waits until the server has handled the requests sent, so their errors have passed through
// noteError before the text is looked at. Taking the text also clears it, or the next call would
// fail for an old error.
bool XScreen::noError() {
    XSync(impl_->display, False);
    if (pendingError.empty()) return true;
    lastError_ = std::move(pendingError);
    pendingError.clear();
    return false;
}

bool XScreen::findWindow(const std::string& title, int width, int height) {
    if (!open()) return false;
    Display* d = impl_->display;
    // A window may vanish at any step of the search (one that its program makes anew, say): the
    // search then finds nothing this time.
    const std::optional<Window> w = impl_->search(DefaultRootWindow(d), title);
    // noError() comes first in the condition so that it runs, and clears the error, even when
    // nothing was found.
    if (!noError() || !w) return false;
    XWindowAttributes a;
    const bool shown = XGetWindowAttributes(d, *w, &a) && a.map_state == IsViewable;
    Window child = 0;
    // Translated to root coordinates because the attributes give a position relative to the
    // parent, which may be a window manager's frame.
    if (shown) XTranslateCoordinates(d, *w, DefaultRootWindow(d), 0, 0, &originX_, &originY_, &child);
    if (!noError() || !shown) return false;
    window_ = *w;
    return a.width == width && a.height == height;
}

std::optional<std::pair<int, int>> XScreen::windowSize() {
    if (!open() || !window_) return std::nullopt;
    XWindowAttributes a;
    const bool known = XGetWindowAttributes(impl_->display, window_, &a);
    if (!noError() || !known) return std::nullopt;
    return std::pair{a.width, a.height};
}

bool XScreen::destroyWindow() {
    if (!open() || !window_) return false;
    XDestroyWindow(impl_->display, window_);
    return noError();
}

std::pair<int, int> XScreen::screenSize() const {
    if (!open()) return {0, 0};
    Display* d = impl_->display;
    return {DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}

std::optional<ScreenPixels> XScreen::read(int width, int height) {
    if (!open()) return std::nullopt;
    Display* d = impl_->display;
    // Read from the root window, so anything covering the game's window is in the picture too. The
    // rectangle must lie within the screen, or the server answers with an error and no image.
    XImage* img = XGetImage(d, DefaultRootWindow(d), originX_, originY_, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!noError() || !img) {
        if (img) XDestroyImage(img);
        return std::nullopt;
    }
    ScreenPixels p{width, height, {}};
    p.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long v = XGetPixel(img, x, y);
            p.rgb.insert(p.rgb.end(), {channel(v, img->red_mask), channel(v, img->green_mask),
                                       channel(v, img->blue_mask)});
        }
    }
    XDestroyImage(img);
    return p;
}

struct XWindowWatch::Impl {
    Display* display = openDisplay();
    ~Impl() {
        if (display) XCloseDisplay(display);
    }
};

XWindowWatch::XWindowWatch() : impl_(std::make_unique<Impl>()) {
    if (!open()) return;
    XSelectInput(impl_->display, DefaultRootWindow(impl_->display), SubstructureNotifyMask);
    XSync(impl_->display, False);  // listening before anything else is asked of the server
}

XWindowWatch::~XWindowWatch() = default;

bool XWindowWatch::open() const {
    return impl_->display != nullptr;
}

void XWindowWatch::update() {
    if (!open()) return;
    Display* d = impl_->display;
    const Window root = DefaultRootWindow(d);
    XSync(d, False);
    // XNextEvent blocks on an empty queue, hence the XPending test before each one.
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        // Only the root's own children: a window manager's frames would tell their insides too.
        if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect)
            mapped_.push_back(e.xmap.window);
        if (e.type == DestroyNotify && e.xdestroywindow.event == root)
            destroyed_.push_back(e.xdestroywindow.window);
    }
}

}  // namespace scenes::test
