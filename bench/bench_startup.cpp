// The game binary started fresh each time, with its assets present:
//   - from process start to the first drawn frame of the splash (it then runs on to its exit, which is
//     not counted), on the offscreen GL path, SDL's software renderer, and the real X11 path;
//   - its private memory on the splash: the resident anonymous pages of its anonymous mappings (heap,
//     mmap'd blocks, stacks) from /proc/<pid>/smaps, not the pages shared libraries map (their
//     copied-on-write data included, which the game does not choose).
// The X11 cases use $DISPLAY when set, else an Xvfb of their own (as `xvfb-run` would give).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/private_memory.hpp"

extern char** environ;

namespace {

struct Child {
    pid_t pid = 0;
    int out = -1;  // the child's standard output
};

std::optional<Child> spawnWithOutput(const std::vector<std::string>& args,
                                     const std::vector<std::string>& env) {
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    Child c;
    const int spawned = posix_spawnp(&c.pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }
    c.out = out[0];
    return c;
}

// Reads the child's output up to the end of its first line; false at end of file.
bool readLine(int fd, std::string* line = nullptr) {
    char c = 0;
    while (read(fd, &c, 1) == 1) {
        if (c == '\n') return true;
        if (line) line->push_back(c);
    }
    return false;
}

bool exitedCleanly(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An X server for the X11 cases: $DISPLAY, or an Xvfb started here and stopped with the program.
class XServer {
  public:
    static XServer& get() {
        static XServer server;
        return server;
    }
    // ":N", or "" when there is none.
    const std::string& display() const { return display_; }

  private:
    XServer() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            display_ = d;
            return;
        }
        // -displayfd 1: the server writes the display number it took to our pipe once it is ready.
        auto c = spawnWithOutput(
            {"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {});
        if (!c) return;
        xvfb_ = c->pid;
        std::string number;
        if (readLine(c->out, &number) && !number.empty()) display_ = ":" + number;
        close(c->out);
    }
    ~XServer() {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
    }
    std::string display_;
    pid_t xvfb_ = 0;
};

const std::string kGame = SABLEWING_GAME_BINARY;

std::vector<std::string> gameEnv(const std::string& videoDriver, const std::filesystem::path& data) {
    std::vector<std::string> env = {"SDL_VIDEODRIVER=" + videoDriver, "SDL_AUDIODRIVER=dummy",
                                    "SABLEWING_FRAME_MARK=1", "XDG_DATA_HOME=" + data.string()};
    if (videoDriver == "x11") env.push_back("DISPLAY=" + XServer::get().display());
    return env;
}

// A documents folder of its own for each benchmark, removed afterwards.
struct DataFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "sablewing-bench-startup";
    DataFolder() { std::filesystem::create_directories(path); }
    ~DataFolder() { std::filesystem::remove_all(path); }
};

bool usable(benchmark::State& state, const std::string& videoDriver) {
    if (videoDriver == "x11" && XServer::get().display().empty()) {
        state.SkipWithError("no X display and no Xvfb to start");
        return false;
    }
    return true;
}

// Seconds from the spawn to the first line on the child's standard output; negative on failure.
double timeToFirstFrame(const std::vector<std::string>& env) {
    const auto start = std::chrono::steady_clock::now();
    auto c = spawnWithOutput({kGame}, env);
    if (!c) return -1;
    double seconds = -1;
    if (readLine(c->out))
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(c->out);
    return exitedCleanly(c->pid) ? seconds : -1;
}

void startToFirstFrame(benchmark::State& state, const char* videoDriver) {
    if (!usable(state, videoDriver)) return;
    DataFolder data;
    std::vector<std::string> env = gameEnv(videoDriver, data.path);
    env.push_back("SABLEWING_FRAMES=1");
    // One start untimed: files in the page cache, a fresh X server done with its own start-up.
    if (timeToFirstFrame(env) < 0) {
        state.SkipWithError("the game did not run");
        return;
    }
    for (auto _ : state) {
        const double s = timeToFirstFrame(env);
        if (s < 0) {
            state.SkipWithError("the game did not run");
            break;
        }
        state.SetIterationTime(s);
    }
}

// The splash shows from the first frame until 4.5 s; the face has faded in by 1.5 s.
void privateMemoryOnSplash(benchmark::State& state, const char* videoDriver) {
    if (!usable(state, videoDriver)) return;
    DataFolder data;
    std::vector<std::string> env = gameEnv(videoDriver, data.path);
    env.push_back("SABLEWING_FRAMES=60");  // 2 s, then it exits by itself
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        auto c = spawnWithOutput({kGame}, env);
        if (!c || !readLine(c->out)) {
            state.SkipWithError("the game did not run");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const long kb = bench::privateAnonymousKb(c->pid);
        close(c->out);
        if (!exitedCleanly(c->pid) || kb <= 0) {
            state.SkipWithError("the game did not run to its end");
            break;
        }
        total += kb / 1024.0;
        ++runs;
    }
    if (runs > 0) state.counters["private_MB"] = total / runs;
}

}  // namespace

// The default renderer: SDL's GL renderer on Mesa through the offscreen video driver.
BENCHMARK_CAPTURE(startToFirstFrame, offscreen_gl, "offscreen")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
// SDL's software renderer.
BENCHMARK_CAPTURE(startToFirstFrame, software, "dummy")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
// A real window on an X server (Xvfb: Mesa's GL through GLX), as a player's desktop starts it.
BENCHMARK_CAPTURE(startToFirstFrame, x11_gl, "x11")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
// Private memory on the splash, real window: the counter private_MB (the time is the 1.5 s waited).
BENCHMARK_CAPTURE(privateMemoryOnSplash, x11_gl, "x11")->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
