/*
 * Plays the game through a real X server: it starts the server and the game as child processes,
 * sends pointer and key input with xdotool, and recognises scenes from screen pixels. Screen
 * captures and headless renderings are both reduced to the same grid of averaged blocks, so the
 * two can be compared by colour distance. Scene waiting polls the screen and stops early once the
 * game process has ended. The process classes hold a child's pid until it has been waited for,
 * then set it to -1, which later calls take as nothing left to signal.
 */
#include "tests/scenes/window_game.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <thread>

// POSIX leaves this declaration to the program; it stands outside the namespace so that it names
// the C library's variable.
extern char** environ;

namespace scenes::test {

using namespace std::chrono_literals;

// Averages each kBlock square into three numbers, red, green and blue, appended row by row;
// comparisons rely on that order. Only every second pixel is read in both directions, so a block
// of 8 would take 4 x 4 = 16 samples.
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

// Mean absolute difference per colour channel, on the 0 to 255 scale. Both pictures must have the
// same, non-zero number of blocks, since the first one's size drives the loop and the division.
double difference(const Picture& a, const Picture& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.blocks.size(); ++i) sum += std::abs(a.blocks[i] - b.blocks[i]);
    return sum / static_cast<double>(a.blocks.size());
}

// The maximum over single channels, so movement in one small spot shows here even where the mean
// of the whole picture would hide it.
double largestChange(const Picture& a, const Picture& b) {
    double most = 0;
    for (std::size_t i = 0; i < a.blocks.size(); ++i)
        most = std::max(most, std::abs(a.blocks[i] - b.blocks[i]));
    return most;
}

Picture drawnBy(eng::test::Harness& harness) {
    harness.render();
    return fromPixels([&](int x, int y) { return harness.backend().pixel(x, y); });
}

// --- Screen ---

std::optional<Picture> Screen::read() {
    const std::optional<ScreenPixels> p = pixels();
    if (!p) return std::nullopt;
    // (x, y) on the kWindowW x kWindowH grid, read at the same place of a window of any size.
    return fromPixels([&](int x, int y) {
        // Multiplying before dividing keeps the precision in whole numbers, and the result stays
        // below width_: in a window twice kWindowW wide, x = 10 reads column 20.
        const std::size_t px = static_cast<std::size_t>(x) * static_cast<std::size_t>(width_) / kWindowW;
        const std::size_t py = static_cast<std::size_t>(y) * static_cast<std::size_t>(height_) / kWindowH;
        const std::uint8_t* c = &p->rgb[(py * static_cast<std::size_t>(width_) + px) * 3];
        return eng::Rgba{c[0], c[1], c[2], 255};
    });
}

void Screen::moveTo(double x, double y) {
    xdotool("mousemove --sync " + at(x, y));
}

void Screen::press(double x, double y) {
    moveTo(x, y);
    xdotool("mousedown 1");
}

void Screen::release() {
    xdotool("mouseup 1");
}

void Screen::tap(double x, double y) {
    press(x, y);
    std::this_thread::sleep_for(80ms);
    release();
}

void Screen::drag(double x0, double y0, double x1, double y1, int steps) {
    press(x0, y0);
    for (int i = 1; i <= steps; ++i) {
        std::this_thread::sleep_for(40ms);
        // The last step lands exactly on the end point: from 240 to 200 in 4 steps the pointer
        // goes to 230, 220, 210 and 200.
        moveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
    std::this_thread::sleep_for(80ms);
    release();
}

void Screen::key(const std::string& name) {
    xdotool("key " + name);
}

// Turns content units into the screen coordinates xdotool expects. The width alone sets the scale
// for both axes; with a window twice kContentW wide, x = 50 lies 100 pixels right of the window's
// origin.
std::string Screen::at(double x, double y) const {
    const double pixelsPerUnit = static_cast<double>(width_) / kContentW;
    return std::to_string(x_.originX() + static_cast<int>(std::lround(x * pixelsPerUnit))) + " " +
           std::to_string(x_.originY() + static_cast<int>(std::lround(y * pixelsPerUnit)));
}

void Screen::resizeWindow(int width, int height) {
    xdotool("windowsize " + std::to_string(x_.windowId()) + " " + std::to_string(width) + " " +
            std::to_string(height));
}

// Blocks until the command has finished, which keeps input in order. A failure doesn't stop the
// caller; the command is kept in failed_ for a test to check at its end.
void Screen::xdotool(const std::string& args) {
    const std::string command = "xdotool " + args;
    if (std::system(command.c_str()) != 0) failed_.push_back(command);
}

// --- GameProcess ---

GameProcess::GameProcess(const std::string& binary, const std::string& documents, std::uint32_t seed,
                         const std::vector<std::string>& environment) {
    // Picks the inherited variables to leave out. LC_ALL, LC_MESSAGES and LANGUAGE go because they
    // would outrank the LANG set below. The comparison includes the equals sign, so an own LANG=
    // entry doesn't match LANGUAGE=.
    const auto replaced = [&](const std::string& v) {
        for (const char* name : {"SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "XDG_DATA_HOME=", "LANG=", "LC_ALL=",
                                 "LC_MESSAGES=", "LANGUAGE=", "LD_PRELOAD="})
            if (v.rfind(name, 0) == 0) return true;
        for (const std::string& own : environment)
            if (const std::size_t eq = own.find('=');
                eq != std::string::npos && v.compare(0, eq + 1, own, 0, eq + 1) == 0)
                return true;
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) env.emplace_back(*e);
    env.insert(env.end(), {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + documents,
                           "LANG=en_US.UTF-8", "SABLEWING_SEED=" + std::to_string(seed)});
    // The test's own LD_PRELOAD was filtered out above, so a library reaches the game only through
    // this variable or the caller's list.
    if (const char* preload = std::getenv("SABLEWING_GAME_PRELOAD"); preload && *preload)
        env.push_back(std::string("LD_PRELOAD=") + preload);
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    // These pointers refer into env's strings, so env must not change between here and the spawn.
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string program = binary;
    char* argv[] = {program.data(), nullptr};
    // The signals the tests send reach the game as a terminal's would, whatever the test was started
    // with (a shell's background job ignores SIGINT, nohup ignores SIGHUP).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without this flag the signal set above would be ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&pid_, binary.c_str(), nullptr, &attributes, argv, envp.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
}

namespace {

// Follows the shell's convention: an exit with 3 gives 3, an end by SIGTERM (15) gives 143.
int statusOf(int waited) {
    return WIFEXITED(waited) ? WEXITSTATUS(waited) : 128 + WTERMSIG(waited);
}

}  // namespace

// More than a query: it reaps a child that has ended and keeps its status. The pid is forgotten at
// once because the system may give it to another process.
bool GameProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        exitStatus_ = statusOf(status);
        return false;
    }
    return true;
}

// With `then`, that second signal is repeated every 2 ms until the game ends; without it, the wait
// has no time limit. If the game was already reaped, the stored status is returned and nothing is
// sent.
int GameProcess::endWith(int signal, std::optional<int> then) {
    if (pid_ > 0) {
        kill(pid_, signal);
        int status = 0;
        if (then) {
            // Until it has ended (a process that has ended but is not waited for takes signals and
            // does nothing with them).
            while (waitpid(pid_, &status, WNOHANG) == 0) {
                std::this_thread::sleep_for(2ms);
                kill(pid_, *then);
            }
        } else {
            waitpid(pid_, &status, 0);
        }
        exitStatus_ = statusOf(status);
        pid_ = -1;
    }
    return exitStatus_;
}

std::optional<int> GameProcess::waitForExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (running()) {
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(50ms);
    }
    return exitStatus_;
}

// --- XServer ---

XServer::XServer(const std::string& screen) {
    // -displayfd: the server writes the display number it took to the pipe once it is ready.
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The 1 is the descriptor that the pipe's write end was duplicated onto above; the two must
    // agree.
    std::string args[] = {"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or a server that dies early would never show as end of
    // file on the pipe.
    close(out[1]);
    std::string number;
    char c = 0;
    pollfd ready{out[0], POLLIN, 0};
    // The 15 seconds apply to each byte, not to the whole number. Only a number closed by a
    // newline is accepted below: "99" and a newline give ":99", while a cut-off one leaves
    // display_ untouched.
    while (pid_ > 0 && poll(&ready, 1, 15000) == 1 && read(out[0], &c, 1) == 1 && c != '\n')
        number.push_back(c);
    close(out[0]);
    if (!number.empty() && c == '\n') display_ = ":" + number;
}

// Returns only once the server has ended, so the signal must be one that ends it. A second call
// does nothing.
void XServer::kill(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// --- SceneWatch ---

std::string SceneWatch::showing() {
    const std::optional<Picture> p = screen_.read();
    if (!p) return {};
    std::string best;
    double nearest = std::numeric_limits<double>::infinity();
    for (const auto& [name, ref] : pictures_) {
        const double d = difference(*p, ref);
        if (d < nearest) {
            nearest = d;
            best = name;
        }
    }
    if (std::getenv("SABLEWING_PLAY_TRACE")) std::printf("%s %.1f\n", best.c_str(), nearest);
    // The nearest reference alone isn't enough: in the middle of a crossfade something is still
    // nearest, so a distance above kSameScene gives an empty name, as a failed read does.
    return nearest <= kSameScene ? best : std::string();
}

// Needs two readings in a row of the wanted scene, so one passing match isn't enough. Readings of
// "puzzle1", nothing, "title", "title" succeed at the fourth and add puzzle1 and title to seen_,
// once each.
bool SceneWatch::waitForScene(const std::string& scene, std::chrono::milliseconds limit) {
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

// The limit is checked only between rounds, so a slow `done` can overrun it; with a limit of zero
// `done` isn't called.
bool SceneWatch::waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (!game_.running()) return false;
        if (done()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

bool SceneWatch::staysOn(const std::string& scene, std::chrono::milliseconds span) {
    bool stayed = true;
    // The condition is turned round to stop at the first reading that differs, an unrecognised one
    // included. The result is ignored because false means either that the time ran out or that the
    // game ended; the last line tells these apart.
    waitFor(
        [&] {
            stayed = stayed && showing() == scene;
            return !stayed;
        },
        span);
    return stayed && game_.running();
}

}  // namespace scenes::test
