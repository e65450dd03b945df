#pragma once
// The X server's screen, read back: a window found by its title, and the pixels it shows. Xlib stays
// behind this header (its macros clash with other headers).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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

    // What the screen shows over the window found.
    std::optional<ScreenPixels> read(int width, int height);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int originX_ = 0, originY_ = 0;
};

}  // namespace scenes::test
