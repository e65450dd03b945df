#pragma once
// The X server's screen, read back: a window found by its title, and the pixels it shows; and the
// windows mapped on it. Xlib stays behind this header (its macros clash with other headers).
//
// A protocol error (a window that vanished between being found and being looked at, a read past the
// screen's edge) fails the call that met it and is told by lastError(); it never ends the test.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace scenes::test {

struct ScreenPixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // row by row, 3 bytes a pixel
};

class XScreen {
  public:
    XScreen();  // the display named by DISPLAY
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;
    bool open() const;

    // Finds a mapped window of that title and size; true when there is one. Its corner on the screen
    // is then originX(), originY().
    bool findWindow(const std::string& title, int width, int height);
    int originX() const { return originX_; }
    int originY() const { return originY_; }
    // The window found last, and its size now (none once it is gone).
    unsigned long windowId() const { return window_; }
    std::optional<std::pair<int, int>> windowSize();
    // The size of the screen.
    std::pair<int, int> screenSize() const;
    // Destroys the window found, as another program may; true when the server took the request.
    bool destroyWindow();

    // What the screen shows over the window found.
    std::optional<ScreenPixels> read(int width, int height);

    // The last protocol error met, as the X library words it ("" for none).
    const std::string& lastError() const { return lastError_; }

  private:
    struct Impl;
    // True when no protocol error came since the last call (every request made is answered first).
    bool noError();
    std::unique_ptr<Impl> impl_;
    int originX_ = 0, originY_ = 0;
    unsigned long window_ = 0;
    std::string lastError_;
};

// The top-level windows mapped and destroyed on the display named by DISPLAY from the moment this is
// made: it listens to the root window's substructure, as a window manager does.
class XWindowWatch {
  public:
    XWindowWatch();
    ~XWindowWatch();
    XWindowWatch(const XWindowWatch&) = delete;
    XWindowWatch& operator=(const XWindowWatch&) = delete;
    bool open() const;

    // Takes in what the server has told so far.
    void update();
    // The windows mapped, in order (a window mapped twice is there twice), and those destroyed.
    const std::vector<unsigned long>& mapped() const { return mapped_; }
    const std::vector<unsigned long>& destroyed() const { return destroyed_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<unsigned long> mapped_, destroyed_;
};

}  // namespace scenes::test
