#include "tests/scenes/x_screen.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace scenes::test {

struct XScreen::Impl {
    Display* display = XOpenDisplay(nullptr);
    ~Impl() {
        if (display) XCloseDisplay(display);
    }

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

bool XScreen::findWindow(const std::string& title, int width, int height) {
    if (!open()) return false;
    Display* d = impl_->display;
    const std::optional<Window> w = impl_->search(DefaultRootWindow(d), title);
    if (!w) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, *w, &a) || a.map_state != IsViewable) return false;
    Window child = 0;
    XTranslateCoordinates(d, *w, DefaultRootWindow(d), 0, 0, &originX_, &originY_, &child);
    return a.width == width && a.height == height;
}

std::optional<ScreenPixels> XScreen::read(int width, int height) {
    if (!open()) return std::nullopt;
    Display* d = impl_->display;
    XImage* img = XGetImage(d, DefaultRootWindow(d), originX_, originY_, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!img) return std::nullopt;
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

}  // namespace scenes::test
