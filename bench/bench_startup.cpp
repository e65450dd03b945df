// From process start to the first drawn frame of the splash: the whole game binary, started fresh each
// time with its assets present, is timed until it reports its first frame (it then runs on to its
// exit, which is not counted).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Seconds from the spawn to the first line on the child's standard output; negative on failure.
double timeToFirstFrame(const std::string& binary, const std::vector<std::string>& env) {
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double seconds = -1;
    if (spawned == 0) {
        char c = 0;
        while (read(out[0], &c, 1) == 1) {
            if (c == '\n') {
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                break;
            }
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) seconds = -1;
    }
    close(out[0]);
    return seconds;
}

void startToFirstFrame(benchmark::State& state, const char* videoDriver) {
    const std::string binary = SABLEWING_GAME_BINARY;
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "sablewing-bench-startup";
    std::filesystem::create_directories(data);
    const std::vector<std::string> env = {std::string("SDL_VIDEODRIVER=") + videoDriver, "SDL_AUDIODRIVER=dummy",
                                          "SABLEWING_FRAMES=1", "SABLEWING_FRAME_MARK=1",
                                          "XDG_DATA_HOME=" + data.string()};
    for (auto _ : state) {
        const double s = timeToFirstFrame(binary, env);
        if (s < 0) {
            state.SkipWithError("the game did not run");
            break;
        }
        state.SetIterationTime(s);
    }
    std::filesystem::remove_all(data);
}

}  // namespace

// The default renderer: SDL's GL renderer on Mesa through the offscreen video driver.
BENCHMARK_CAPTURE(startToFirstFrame, offscreen_gl, "offscreen")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
// SDL's software renderer.
BENCHMARK_CAPTURE(startToFirstFrame, software, "dummy")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
