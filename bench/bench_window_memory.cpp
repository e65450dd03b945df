// The game's private memory as a user's machine holds it: the game binary in a real X11 window (on the
// X server of $DISPLAY; without one the program runs itself again under xvfb-run), played with the X
// server's own pointer and key events. For each window size it reads the memory on the title 10 s after
// the start, then after each of a number of visits title → puzzle 1 → title (a tap on the first
// thumbnail, Escape to leave), and checks the figures against their targets. Memory is Private_Dirty of
// /proc/<pid>/smaps_rollup (every page the system holds for the game alone, the libraries'
// copied-on-write pages included), with the anonymous pages beside it.
//
//   bench_window_memory [--visits=N] [--size=WxH]... [--software] [--breakdown] [--env=NAME=value]...
//                       [--game=PATH]
//
// --size: the window (default 960x640, the 2x tier, and 1440x960, the 4x tier); --software: SDL's
// software renderer instead of the GL one; --breakdown: the mappings that hold the most private pages,
// on the title at 10 s; --env: passed to the game (MALLOC_ARENA_MAX=1, say); --game: another build of
// the game binary (its assets beside it) in place of this build's. A target missed is told by a line
// that says MISSED, as the other benchmarks tell theirs in their figures; the exit status is 2 when the
// game could not be played, else 0.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/private_memory.hpp"
#include "shell/scene_names.hpp"
#include "tests/scenes/window_game.hpp"
#include "tests/support/game_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using scenes::test::Picture;

constexpr std::uint32_t kSeed = 1;
constexpr double kThumbnailY = 155;
constexpr auto kTitleReadAt = 10s;       // after the start
constexpr auto kSettleAfterReturn = 3s;  // the crossfade, the purge after it, a few idle frames
constexpr auto kSettleInPuzzle = 1s;

// The targets, MB. The title's figures are held to theirs at the 2x tier only (at the 4x tier its
// pictures alone take 85 MB); the growth at every size.
constexpr double kTitleTarget2x = 50, kGrowthTarget = 5, kTitleAfterVisitsTarget = 60;

struct Options {
    int visits = 20;
    std::vector<std::pair<int, int>> sizes;
    bool software = false;
    bool breakdown = false;
    std::vector<std::string> env;
    std::string game = SABLEWING_GAME_BINARY;
};

struct Reading {
    double privateMb = 0, anonymousMb = 0;
};

std::optional<Reading> read(pid_t pid) {
    const long dirty = bench::privateDirtyKb(pid), anonymous = bench::rollupKb(pid, "Anonymous");
    if (dirty < 0 || anonymous < 0) return std::nullopt;
    return Reading{dirty / 1024.0, anonymous / 1024.0};
}

// The title and puzzle 1 as the headless runtime draws them, and where thumbnail 1 stands.
struct References {
    std::map<std::string, Picture> pictures;
    double thumbnailX = 0;
};

std::optional<References> references() {
    References r;
    shell::test::GameOptions o;
    o.seed = kSeed;
    shell::test::Game game(o);
    if (!game.enter(shell::kTitleScene)) return std::nullopt;
    game.runMs(600);  // the banner has faded in
    r.pictures["title"] = scenes::test::drawnBy(game.harness());
    r.thumbnailX = game.find("thumbnail1")->x();
    game.tap(r.thumbnailX, kThumbnailY);
    game.runMs(100);
    if (!game.settle() || game.currentScene() != shell::puzzleSceneName(1)) return std::nullopt;
    r.pictures["puzzle1"] = scenes::test::drawnBy(game.harness());
    return r;
}

std::string mb(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.1f", v);
    return s;
}

// One run of the game at one window size; false when it could not be played (said on stderr).
bool run(const std::string& binary, const References& refs, const Options& o, int w, int h, bool& met) {
    std::printf("\n== %d x %d, %s renderer, %d visits ==\n", w, h, o.software ? "software" : "GL", o.visits);
    std::vector<std::string> env = o.env;
    env.push_back("SABLEWING_WINDOW=" + std::to_string(w) + "x" + std::to_string(h));
    if (o.software) env.push_back("SDL_RENDER_DRIVER=software");
    eng::test::TempDir docs;
    scenes::test::Screen screen(w, h);
    const auto start = std::chrono::steady_clock::now();
    scenes::test::GameProcess game(binary, docs.str(), kSeed, env);
    if (!game.started()) {
        std::fprintf(stderr, "the game did not start\n");
        return false;
    }
    scenes::test::SceneWatch watch(screen, game);
    watch.pictures() = refs.pictures;
    const auto failed = [&](const std::string& why) {
        std::fprintf(stderr, "%s (scenes seen:", why.c_str());
        for (const std::string& s : watch.seen()) std::fprintf(stderr, " \"%s\"", s.c_str());
        std::fprintf(stderr, ")\n");
        return false;
    };
    if (!watch.waitFor([&] { return screen.findWindow(); }, 15s))
        return failed("the game's window never showed");
    if (!watch.waitForScene("title", 15s)) return failed("no title");
    std::this_thread::sleep_until(start + kTitleReadAt);
    const std::optional<Reading> first = read(game.pid());
    if (!first) return failed("its memory cannot be read");
    std::printf("title at 10 s: %s MB private (%s MB anonymous)\n", mb(first->privateMb).c_str(),
                mb(first->anonymousMb).c_str());
    const auto breakdown = [&] {
        if (!o.breakdown) return;
        std::printf("private pages by mapping (kB):\n");
        int shown = 0;
        for (const auto& [name, kb] : bench::privateDirtyByMapping(game.pid()))
            if (kb >= 256 && shown++ < 25) std::printf("  %8ld  %s\n", kb, name.c_str());
    };
    breakdown();

    std::vector<Reading> returns;
    for (int v = 1; v <= o.visits; ++v) {
        screen.tap(refs.thumbnailX, kThumbnailY);
        bool inPuzzle = watch.waitForScene("puzzle1", 10s);
        if (!inPuzzle && watch.showing() == "title") {  // a tap lost on a loaded machine
            screen.tap(refs.thumbnailX, kThumbnailY);
            inPuzzle = watch.waitForScene("puzzle1", 10s);
        }
        if (!inPuzzle) return failed("visit " + std::to_string(v) + ": no puzzle");
        // The scene manager drops a change asked for while one runs: on a busy machine the puzzle may
        // match its picture before its crossfade has ended, and the key is then asked again.
        std::this_thread::sleep_for(kSettleInPuzzle);
        screen.key("Escape");
        if (!watch.waitForScene("title", 10s)) {
            screen.key("Escape");
            if (!watch.waitForScene("title", 10s))
                return failed("visit " + std::to_string(v) + ": no title again");
        }
        std::this_thread::sleep_for(kSettleAfterReturn);
        const std::optional<Reading> r = read(game.pid());
        if (!r) return failed("its memory cannot be read");
        returns.push_back(*r);
        std::printf("  return %2d: %s MB private (%s MB anonymous)\n", v, mb(r->privateMb).c_str(),
                    mb(r->anonymousMb).c_str());
    }
    if (!returns.empty()) breakdown();
    if (!screen.failedCommands().empty()) return failed("xdotool failed: " + screen.failedCommands().front());
    if (const int status = game.stop(); status != 0 && status != 128 + 15)
        return failed("the game ended with status " + std::to_string(status));

    const auto verdict = [&](const char* what, double value, double target) {
        const bool ok = value <= target;
        met = met && ok;
        std::printf("%-46s %7s MB  target <= %s MB: %s\n", what, mb(value).c_str(), mb(target).c_str(),
                    ok ? "met" : "MISSED");
    };
    if (w == scenes::test::kWindowW && h == scenes::test::kWindowH)
        verdict("title at 10 s", first->privateMb, kTitleTarget2x);
    if (returns.size() >= 2) {
        const double growth = returns.back().privateMb - returns[1].privateMb;
        std::printf("growth from the 2nd return to the last: %s MB (anonymous %s MB)\n", mb(growth).c_str(),
                    mb(returns.back().anonymousMb - returns[1].anonymousMb).c_str());
        verdict("growth over the visits (2nd return to last)", growth, kGrowthTarget);
        if (w == scenes::test::kWindowW && h == scenes::test::kWindowH)
            verdict("title after the visits", returns.back().privateMb, kTitleAfterVisitsTarget);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it is read, into a file too
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        int w = 0, h = 0;
        if (a.rfind("--visits=", 0) == 0) {
            o.visits = std::atoi(a.c_str() + 9);
        } else if (a.rfind("--size=", 0) == 0 && std::sscanf(a.c_str() + 7, "%dx%d", &w, &h) == 2 && w > 0 &&
                   h > 0) {
            o.sizes.emplace_back(w, h);
        } else if (a == "--software") {
            o.software = true;
        } else if (a == "--breakdown") {
            o.breakdown = true;
        } else if (a.rfind("--env=", 0) == 0 && a.find('=', 6) != std::string::npos) {
            o.env.push_back(a.substr(6));
        } else if (a.rfind("--game=", 0) == 0 && a.size() > 7) {
            o.game = a.substr(7);
        } else {
            std::fprintf(
                stderr,
                "usage: %s [--visits=N] [--size=WxH]... [--software] [--breakdown] [--env=NAME=value]... "
                "[--game=PATH]\n",
                argv[0]);
            return 2;
        }
    }
    if (o.sizes.empty()) o.sizes = {{960, 640}, {1440, 960}};

    // No X server: the same program again under a virtual one large enough for every window.
    if (const char* d = std::getenv("DISPLAY"); !d || !*d) {
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                   const_cast<char*>("-s"), const_cast<char*>("-screen 0 1600x1200x24")};
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::fprintf(stderr, "no X display, and xvfb-run cannot be run\n");
        return 2;
    }
    // The headless references draw on SDL's dummy drivers, the game itself in the real window.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::optional<References> refs = references();
    if (!refs) {
        std::fprintf(stderr, "the headless twin could not open puzzle 1\n");
        return 2;
    }
    bool met = true;
    for (const auto& [w, h] : o.sizes)
        if (!run(o.game, *refs, o, w, h, met)) return 2;
    std::printf("\n%s\n", met ? "every target met" : "a target MISSED (above)");
    return 0;
}
