#pragma once
// The game binary in a real window on an X server (Xvfb), driven by the X server's own pointer events
// (xdotool) and read back from the screen: what the window play test and the README's screenshots
// share. A scene is told by its picture: the screen is matched against pictures the headless runtime
// draws of the same scenes (the same game code on the software renderer), compared as block averages.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/backend/headless/headless_backend.hpp"
#include "tests/scenes/x_screen.hpp"
#include "tests/support/harness.hpp"

namespace scenes::test {

inline constexpr int kWindowW = 960, kWindowH = 640;  // the game's window: 2 pixels per content unit
inline constexpr int kContentW = 480;                 // content units across the window
inline constexpr int kBlock = 16;                     // pictures are compared in blocks of 16 x 16 pixels
inline constexpr double kSameScene = 8;               // largest mean difference of a matching picture, 0..255

// A picture as block averages, RGB.
struct Picture {
    std::vector<double> blocks;
};

Picture fromPixels(const std::function<eng::Rgba(int, int)>& pixel);
// The mean difference of two pictures, 0..255.
double difference(const Picture& a, const Picture& b);
// The largest difference of one block's channel: something moved there.
double largestChange(const Picture& a, const Picture& b);
// What the headless runtime draws now.
Picture drawnBy(eng::test::Harness& harness);

// The game's window on the X server: its picture, and pointer events through xdotool, at content
// points. The window is kWindowW x kWindowH (2 pixels a unit) unless told otherwise; a window of another
// size of the same shape shows width / 480 pixels a unit, and its picture is read as if it were
// kWindowW x kWindowH, so that it matches the headless runtime's pictures all the same.
class Screen {
  public:
    Screen() = default;
    Screen(int width, int height) : width_(width), height_(height) {}
    bool open() const { return x_.open(); }
    bool findWindow() { return x_.findWindow("Sablewing", width_, height_); }

    // The window's own pixels, width() x height().
    std::optional<ScreenPixels> pixels() { return x_.read(width_, height_); }
    std::optional<Picture> read();
    int width() const { return width_; }
    int height() const { return height_; }

    void moveTo(double x, double y);
    void press(double x, double y);
    void release();
    void tap(double x, double y);
    void drag(double x0, double y0, double x1, double y1, int steps);
    void key(const std::string& name);

    // Asks the X server to make the window found that size, as another program may.
    void resizeWindow(int width, int height);
    // Asks the X server to destroy the window found, as another program may (a newer xdotool's
    // `windowclose`); true when it did.
    bool destroyWindow() { return x_.destroyWindow(); }
    // The window found and its size now; the screen's size.
    unsigned long windowId() const { return x_.windowId(); }
    std::optional<std::pair<int, int>> windowSize() { return x_.windowSize(); }
    std::pair<int, int> screenSize() const { return x_.screenSize(); }

    // The xdotool commands that failed, in order; the last X protocol error met ("" for none).
    const std::vector<std::string>& failedCommands() const { return failed_; }
    const std::string& lastXError() const { return x_.lastError(); }

  private:
    std::string at(double x, double y) const;
    void xdotool(const std::string& args);

    XScreen x_;
    int width_ = kWindowW, height_ = kWindowH;
    std::vector<std::string> failed_;
};

// The game as a child process on the X server, with its own documents folder, in English, with a
// fixed random seed (SABLEWING_SEED), so that it deals its pieces as its headless twin does.
// SABLEWING_GAME_PRELOAD, when set, is preloaded into it (the sanitizer builds). `environment` adds
// NAME=value entries of its own (a window size, a renderer) in place of the caller's of those names.
class GameProcess {
  public:
    GameProcess(const std::string& binary, const std::string& documents, std::uint32_t seed,
                const std::vector<std::string>& environment = {});
    ~GameProcess() { stop(); }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool running();
    // Asks the game to quit, as closing its window would, and gives its exit status.
    int stop() { return endWith(SIGTERM); }
    // Sends the signal and waits for the game to end; its exit status (128 + the signal's number when
    // a signal ended it). With `then`, that signal follows every few milliseconds until the game has
    // ended, so that some reach it at every stage of its shutdown.
    int endWith(int signal, std::optional<int> then = std::nullopt);
    // Waits up to `limit` for the game to end by itself; its exit status, or none while it runs.
    std::optional<int> waitForExit(std::chrono::milliseconds limit);

  private:
    pid_t pid_ = -1;
    int exitStatus_ = -1;
};

// An X server of its own (Xvfb) for a test that needs a fresh one or ends it: the display number is
// the one the server took, told by the server once it is ready.
class XServer {
  public:
    explicit XServer(const std::string& screen = "1280x800x24");
    ~XServer() { kill(SIGTERM); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    // ":N", or "" when the server did not start.
    const std::string& display() const { return display_; }
    // Ends the server with the signal, and waits for it.
    void kill(int signal);

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// Tells which of the pictures the screen shows, and waits for one.
class SceneWatch {
  public:
    SceneWatch(Screen& screen, GameProcess& game) : screen_(screen), game_(game) {}
    std::map<std::string, Picture>& pictures() { return pictures_; }

    // The nearest picture within kSameScene, or "" for none (SABLEWING_PLAY_TRACE prints each read).
    std::string showing();
    // Waits until the screen shows `scene` on two reads in a row; the scenes seen on the way are noted.
    bool waitForScene(const std::string& scene, std::chrono::milliseconds limit);
    // Waits for `done` while the game runs.
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // The scene shown all through `span`.
    bool staysOn(const std::string& scene, std::chrono::milliseconds span);
    const std::vector<std::string>& seen() const { return seen_; }

  private:
    Screen& screen_;
    GameProcess& game_;
    std::map<std::string, Picture> pictures_;
    std::vector<std::string> seen_;
};

}  // namespace scenes::test
