// The game binary in a real window on a virtual X server, played as a child would play it: real pointer
// events of the X server (xdotool), the screen read back from the server. The road: the splash, the
// title, the strip moved, a thumbnail, the nine pieces of its puzzle dragged home, the celebration, the
// back arrow, the title with the strip where it was; then the parents' button, tapped and held. Each picture
// read back is matched against what the headless runtime draws for the scenes of the road (the same game code
// on the software renderer), so the test knows which scene is showing.
//
// Run under xvfb-run; SABLEWING_GAME names the game binary, SABLEWING_GAME_PRELOAD (optional) what to
// preload into it (the sanitizer builds).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/scenes/title_support.hpp"
#include "tests/scenes/x_screen.hpp"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using scenes::test::TitleGame;

constexpr int kWindowW = 960, kWindowH = 640;  // the game's window: 2 pixels per content unit
constexpr std::uint32_t kSeed = 1;             // the game's and the references' random seed
constexpr int kBlock = 16;                     // pictures are compared in blocks of 16 x 16 pixels
constexpr double kSameScene = 8;               // largest mean difference of a matching picture, 0..255

// A picture as block averages, RGB.
struct Picture {
    std::vector<double> blocks;
};

Picture fromPixels(const std::function<eng::Rgba(int, int)>& pixel) {
    Picture p;
    for (int by = 0; by < kWindowH / kBlock; ++by) {
        for (int bx = 0; bx < kWindowW / kBlock; ++bx) {
            double r = 0, g = 0, b = 0;
            for (int y = 0; y < kBlock; y += 2) {
                for (int x = 0; x < kBlock; x += 2) {
                    const eng::Rgba c = pixel(bx * kBlock + x, by * kBlock + y);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            }
            const double n = (kBlock / 2) * (kBlock / 2);
            p.blocks.insert(p.blocks.end(), {r / n, g / n, b / n});
        }
    }
    return p;
}

double difference(const Picture& a, const Picture& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.blocks.size(); ++i) sum += std::abs(a.blocks[i] - b.blocks[i]);
    return sum / static_cast<double>(a.blocks.size());
}

// The largest difference of one block's channel: something moved there.
double largestChange(const Picture& a, const Picture& b) {
    double most = 0;
    for (std::size_t i = 0; i < a.blocks.size(); ++i)
        most = std::max(most, std::abs(a.blocks[i] - b.blocks[i]));
    return most;
}

// Where a piece waits in the tray and where its home is, in content units.
struct PieceRoad {
    double trayX, trayY, homeX, homeY;
};

struct Road {
    std::map<std::string, Picture> pictures;
    std::vector<PieceRoad> pieces;  // of puzzle 1, dealt with the seed
};

Picture drawn(TitleGame& t) {
    t.game.harness().render();
    return fromPixels([&](int x, int y) { return t.game.harness().backend().pixel(x, y); });
}

// What the headless game draws for each scene of the road, and where the pieces of its puzzle lie.
Road references() {
    Road road;
    std::map<std::string, Picture>& refs = road.pictures;
    shell::test::GameOptions o;
    o.seed = kSeed;
    {
        shell::test::GameOptions s = o;
        s.splash = true;
        TitleGame t(s);
        t.game.runMs(2200);  // the face has faded in
        refs["splash"] = drawn(t);
    }
    {
        TitleGame t(o);
        EXPECT_TRUE(t.enterTitle());
        refs["title"] = drawn(t);
        // The strip moved by a background drag of 40 units to the left: thumbnail 1 at 50.
        t.game.drag(240, 40, 200, 40, 4);
        EXPECT_DOUBLE_EQ(t.stripX(), 50);
        refs["title, strip moved"] = drawn(t);
        EXPECT_TRUE(t.openPuzzleAt(50));
        refs["puzzle1"] = drawn(t);
        const puzzle::PuzzleScene* scene = t.puzzle();
        EXPECT_NE(scene, nullptr);
        if (!scene) return road;
        const puzzle::PuzzleState& s = scene->state();
        for (int i = 1; i <= s.setup.numberOfPieces; ++i)
            road.pieces.push_back({s.tray.trayX[i], s.tray.trayY[i], s.setup.homeX[i], s.setup.homeY[i]});
        // Each piece picked up where it waits and let go on its home: the puzzle is finished.
        for (const PieceRoad& r : road.pieces) t.game.drag(r.trayX, r.trayY, r.homeX, r.homeY, 10);
        EXPECT_TRUE(scene->state().celebration.puzzleComplete);
        t.game.runMs(1000);
        refs["puzzle1 finished"] = drawn(t);
        t.game.tap(443, 295);  // the back arrow
        t.game.runMs(200);
        EXPECT_TRUE(t.game.settle());
        EXPECT_EQ(t.game.currentScene(), "title");
        EXPECT_DOUBLE_EQ(t.stripX(), 50);
        t.touch(eng::TouchPhase::Began, 407, 278, 101);
        t.touch(eng::TouchPhase::Ended, 407, 278);
        EXPECT_TRUE(t.game.settle());
        EXPECT_EQ(t.game.currentScene(), "credits2");
        refs["credits2"] = drawn(t);
    }
    return road;
}

// The game's window on the X server: its picture, and pointer events through xdotool.
class Screen {
  public:
    bool open() const { return x_.open(); }
    bool findWindow() { return x_.findWindow("Sablewing", kWindowW, kWindowH); }

    std::optional<Picture> read() {
        const std::optional<scenes::test::ScreenPixels> p = x_.read(kWindowW, kWindowH);
        if (!p) return std::nullopt;
        return fromPixels([&](int x, int y) {
            const std::uint8_t* c = &p->rgb[(static_cast<std::size_t>(y) * kWindowW + x) * 3];
            return eng::Rgba{c[0], c[1], c[2], 255};
        });
    }

    // Pointer events at content points (the window shows 2 pixels per unit from its corner).
    void moveTo(double x, double y) { xdotool("mousemove --sync " + at(x, y)); }
    void press(double x, double y) {
        moveTo(x, y);
        xdotool("mousedown 1");
    }
    void release() { xdotool("mouseup 1"); }
    void tap(double x, double y) {
        press(x, y);
        std::this_thread::sleep_for(80ms);
        release();
    }
    void drag(double x0, double y0, double x1, double y1, int steps) {
        press(x0, y0);
        for (int i = 1; i <= steps; ++i) {
            std::this_thread::sleep_for(40ms);
            moveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        }
        std::this_thread::sleep_for(80ms);
        release();
    }
    void key(const std::string& name) { xdotool("key " + name); }

  private:
    std::string at(double x, double y) const {
        return std::to_string(x_.originX() + static_cast<int>(std::lround(x * 2))) + " " +
               std::to_string(x_.originY() + static_cast<int>(std::lround(y * 2)));
    }
    static void xdotool(const std::string& args) {
        const std::string command = "xdotool " + args;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    scenes::test::XScreen x_;
};

// The game as a child process, with its own documents folder, in English, with a fixed seed.
class GameProcess {
  public:
    GameProcess(const std::string& binary, const std::string& documents) {
        const auto replaced = [](const std::string& v) {
            for (const char* name : {"SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "XDG_DATA_HOME=", "LANG=",
                                     "LC_ALL=", "LC_MESSAGES=", "LANGUAGE=", "LD_PRELOAD="})
                if (v.rfind(name, 0) == 0) return true;
            return false;
        };
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (!replaced(*e)) env.emplace_back(*e);
        env.insert(env.end(), {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + documents,
                               "LANG=en_US.UTF-8", "SABLEWING_SEED=" + std::to_string(kSeed)});
        if (const char* preload = std::getenv("SABLEWING_GAME_PRELOAD"); preload && *preload)
            env.push_back(std::string("LD_PRELOAD=") + preload);
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string program = binary;
        char* argv[] = {program.data(), nullptr};
        if (posix_spawn(&pid_, binary.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
    }
    ~GameProcess() { stop(); }
    bool started() const { return pid_ > 0; }
    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return true;
    }
    // Asks the game to quit, as closing its window would, and gives its exit status.
    int stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid_ = -1;
        }
        return exitStatus_;
    }

  private:
    pid_t pid_ = -1;
    int exitStatus_ = -1;
};

class WindowPlay : public testing::Test {
  protected:
    void SetUp() override {
        const char* binary = std::getenv("SABLEWING_GAME");
        ASSERT_TRUE(binary && *binary) << "SABLEWING_GAME names the game binary";
        ASSERT_TRUE(screen_.open()) << "no X server (run under xvfb-run)";
        road_ = references();
        ASSERT_FALSE(road_.pieces.empty());
        game_.emplace(binary, docs_.str());
        ASSERT_TRUE(game_->started());
        ASSERT_TRUE(waitFor([&] { return screen_.findWindow(); }, 15s)) << "the game's window never showed";
    }

    // Which scene the screen shows: the nearest reference within kSameScene, or "" for none.
    std::string showing() {
        const std::optional<Picture> p = screen_.read();
        if (!p) return {};
        std::string best;
        double nearest = std::numeric_limits<double>::infinity();
        for (const auto& [name, ref] : road_.pictures) {
            const double d = difference(*p, ref);
            if (d < nearest) {
                nearest = d;
                best = name;
            }
        }
        if (std::getenv("SABLEWING_PLAY_TRACE")) std::printf("%s %.1f\n", best.c_str(), nearest);
        return nearest <= kSameScene ? best : std::string();
    }

    // Waits until the screen shows `scene` on two reads in a row; the scenes seen on the way are noted.
    bool waitForScene(const std::string& scene, std::chrono::milliseconds limit) {
        std::string previous;
        return waitFor(
            [&] {
                const std::string now = showing();
                if (!now.empty() && (seen_.empty() || seen_.back() != now)) seen_.push_back(now);
                const bool steady = now == scene && previous == scene;
                previous = now;
                return steady;
            },
            limit);
    }

    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (!game_->running()) return false;
            if (done()) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // The scene shown all through `span`.
    bool staysOn(const std::string& scene, std::chrono::milliseconds span) {
        bool stayed = true;
        waitFor(
            [&] {
                stayed = stayed && showing() == scene;
                return !stayed;
            },
            span);
        return stayed && game_->running();
    }

    eng::test::TempDir docs_;
    Screen screen_;
    Road road_;
    std::optional<GameProcess> game_;
    std::vector<std::string> seen_;
};

TEST_F(WindowPlay, SplashTitlePuzzleSolvedBackAndTheParentsHold) {
    // The splash, then the title.
    ASSERT_TRUE(waitForScene("title", 12s)) << "scenes seen: " << testing::PrintToString(seen_);
    ASSERT_FALSE(seen_.empty());
    EXPECT_EQ(seen_.front(), "splash");

    // The strip dragged on the background, then a tap on its first thumbnail opens puzzle 1.
    screen_.drag(240, 40, 200, 40, 4);
    ASSERT_TRUE(waitForScene("title, strip moved", 3s)) << testing::PrintToString(seen_);
    screen_.tap(50, 155);
    ASSERT_TRUE(waitForScene("puzzle1", 5s)) << testing::PrintToString(seen_);

    // All nine pieces dragged from the tray to their homes: the puzzle is finished and celebrated.
    for (const PieceRoad& r : road_.pieces) {
        screen_.drag(r.trayX, r.trayY, r.homeX, r.homeY, 10);
        std::this_thread::sleep_for(300ms);
    }
    ASSERT_TRUE(waitForScene("puzzle1 finished", 5s)) << testing::PrintToString(seen_);
    const std::optional<Picture> before = screen_.read();
    std::this_thread::sleep_for(500ms);
    const std::optional<Picture> after = screen_.read();
    ASSERT_TRUE(before && after);
    EXPECT_GT(largestChange(*before, *after), 20) << "stars fall and ponies walk";

    // The back arrow: the title again, with the strip where it was.
    screen_.tap(443, 295);
    ASSERT_TRUE(waitForScene("title, strip moved", 5s)) << testing::PrintToString(seen_);

    // A short tap on the parents' button opens nothing; a hold of four seconds opens the parents' screen.
    screen_.tap(407, 278);
    EXPECT_TRUE(staysOn("title, strip moved", 5s)) << testing::PrintToString(seen_);
    screen_.press(407, 278);
    std::this_thread::sleep_for(4s);
    screen_.release();
    EXPECT_TRUE(waitForScene("credits2", 4s)) << testing::PrintToString(seen_);

    EXPECT_EQ(game_->stop(), 0) << "the game ends in order when its window is closed";
    std::printf("scenes seen: %s\n", testing::PrintToString(seen_).c_str());
}

}  // namespace
