// The game binary as a process on an X server of its own (Xvfb): the one window it maps at start; the
// settings panel's choices kept when the process is told to end (a kill, Ctrl+C, a closed terminal, one
// after the other) or when its window or its display goes away under it; a window made far larger than
// the screen by another program; one malloc arena for all its threads.
// The scenes are told by their pictures, matched against what the headless runtime draws (see
// window_game.hpp).
//
// SABLEWING_GAME names the game binary, SABLEWING_GAME_PRELOAD (optional) what to preload into it (the
// sanitizer builds). No X server is needed around the test: each test starts its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime.hpp"
#include "tests/scenes/title_support.hpp"
#include "tests/scenes/window_game.hpp"

namespace {

using namespace std::chrono_literals;
using scenes::test::Picture;
using scenes::test::TitleGame;

constexpr std::uint32_t kSeed = 1;

// The choices made on the panel, and how the settings file holds them: the piece count once round
// (9 → 12), the background help and the outline switched off. The defaults are 9, on and on.
constexpr const char* kChoiceTaps[] = {"piecesPanel", "backHelpPanel", "outlinePanel"};
const nlohmann::json kChosen = {{"numberofpieces", 12}, {"backhelp", false}, {"outline", false}};

struct Road {
    std::map<std::string, Picture> pictures;
    std::map<std::string, shell::test::Point> places;  // where the controls are, in content units
};

// What the headless game draws on the way: the splash, the title, the panel open, the choices made.
const Road& road() {
    static const Road r = [] {
        Road road;
        shell::test::GameOptions o;
        o.seed = kSeed;
        {
            shell::test::GameOptions s = o;
            s.splash = true;
            TitleGame t(s);
            t.game.runMs(2200);  // the face has faded in
            road.pictures["splash"] = scenes::test::drawnBy(t.game.harness());
        }
        TitleGame t(o);
        EXPECT_TRUE(t.enterTitle());
        road.pictures["title"] = scenes::test::drawnBy(t.game.harness());
        road.places["settingsButton"] = scenes::test::centre(t, "settingsButton");
        EXPECT_TRUE(t.game.tapObject("settingsButton"));
        t.game.runMs(1000);
        EXPECT_TRUE(t.title()->settingsPanelOpen());
        road.pictures["panel"] = scenes::test::drawnBy(t.game.harness());
        for (const char* name : kChoiceTaps) {
            road.places[name] = scenes::test::centre(t, name);
            EXPECT_TRUE(t.game.tapObject(name));
        }
        t.game.runMs(1000);
        road.pictures["panel, choices made"] = scenes::test::drawnBy(t.game.harness());
        TitleGame p(o);
        EXPECT_TRUE(p.enterTitle());
        road.places["thumbnail1"] = scenes::test::centre(p, "thumbnail1");
        EXPECT_TRUE(p.openPuzzleAt(road.places["thumbnail1"].x));
        road.pictures["puzzle1"] = scenes::test::drawnBy(p.game.harness());
        return road;
    }();
    return r;
}

// The settings file the game keeps in its documents folder, as it stands on disk.
nlohmann::json savedSettings(const eng::test::TempDir& documents) {
    std::ifstream in(documents.path() / "Sablewing" / "sablewing" / "settings.json");
    if (!in) return nlohmann::json::object();
    return nlohmann::json::parse(in, nullptr, false);
}

// The heaps of glibc's malloc arenas other than the main one in a process's memory map: each is
// reserved as 64 MiB (HEAP_MAX_SIZE on 64-bit systems) at an address that is a multiple of 64 MiB, with
// no access, and made readable and writable from its start as it grows. So: an anonymous read-write
// mapping starting on a 64 MiB boundary, followed at once by an anonymous inaccessible one that ends on
// the next. Thread stacks, the mappings of large blocks and the main heap have other sizes, places or
// names. Each heap found, as its two lines of the maps; none when the maps cannot be read.
std::optional<std::vector<std::string>> mallocArenaHeaps(pid_t pid) {
    constexpr std::uint64_t kHeapMax = 64ull << 20;
    struct Mapping {
        std::uint64_t start = 0, end = 0;
        std::string perms, line;
        bool anonymous = false;
    };
    std::vector<Mapping> maps;
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string range, offset, device, inode, path;
        Mapping m;
        fields >> range >> m.perms >> offset >> device >> inode >> path;
        const std::size_t dash = range.find('-');
        if (dash == std::string::npos) continue;
        m.start = std::stoull(range.substr(0, dash), nullptr, 16);
        m.end = std::stoull(range.substr(dash + 1), nullptr, 16);
        m.anonymous = inode == "0" && (path.empty() || path.rfind("[anon:", 0) == 0);
        m.line = line;
        maps.push_back(m);
    }
    if (maps.empty()) return std::nullopt;
    std::vector<std::string> heaps;
    for (std::size_t i = 0; i + 1 < maps.size(); ++i) {
        const Mapping& used = maps[i];
        const Mapping& reserved = maps[i + 1];
        if (used.anonymous && used.perms == "rw-p" && used.start % kHeapMax == 0 && reserved.anonymous &&
            reserved.perms == "---p" && reserved.start == used.end && reserved.end == used.start + kHeapMax)
            heaps.push_back(used.line + " | " + reserved.line);
    }
    return heaps;
}

// Those of the chosen settings that the file holds.
nlohmann::json chosenPartOf(const nlohmann::json& settings) {
    nlohmann::json part = nlohmann::json::object();
    if (!settings.is_object()) return part;
    for (const auto& [key, value] : kChosen.items())
        if (settings.contains(key)) part[key] = settings[key];
    return part;
}

class GameOnItsOwnServer : public testing::Test {
  protected:
    void SetUp() override {
        const char* binary = std::getenv("SABLEWING_GAME");
        ASSERT_TRUE(binary && *binary) << "SABLEWING_GAME names the game binary";
        binary_ = binary;
        ASSERT_FALSE(road().pictures.empty());
        server_ = std::make_unique<scenes::test::XServer>();
        ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server_->display().c_str(), 1);
        screen_.emplace();
        ASSERT_TRUE(screen_->open()) << "no connection to " << server_->display();
    }
    void TearDown() override {
        if (screen_) {
            EXPECT_EQ(screen_->failedCommands(), std::vector<std::string>{});
        }
        watch_.reset();
        game_.reset();
        screen_.reset();
        server_.reset();
    }

    // A fresh documents folder and the game started in it, its window found.
    void start() {
        docs_.emplace();
        watch_.reset();
        game_.emplace(binary_, docs_->str(), kSeed);
        ASSERT_TRUE(game_->started());
        watch_.emplace(*screen_, *game_);
        watch_->pictures() = road().pictures;
        ASSERT_TRUE(watch_->waitFor([&] { return screen_->findWindow(); }, 20s))
            << "the game's window never showed; last X error: " << screen_->lastXError();
    }

    void tap(const std::string& control) {
        const shell::test::Point p = road().places.at(control);
        screen_->tap(p.x, p.y);
    }

    // From the start to the panel open with the choices made on it, each step seen on the screen.
    void makeTheChoices() {
        start();
        ASSERT_TRUE(watch_->waitForScene("title", 20s)) << testing::PrintToString(watch_->seen());
        tap("settingsButton");
        ASSERT_TRUE(watch_->waitForScene("panel", 5s)) << testing::PrintToString(watch_->seen());
        for (const char* name : kChoiceTaps) {
            tap(name);
            std::this_thread::sleep_for(200ms);
        }
        ASSERT_TRUE(watch_->waitForScene("panel, choices made", 5s))
            << testing::PrintToString(watch_->seen());
        // Stored in the game, not yet on disk: the panel saves when it closes.
        ASSERT_NE(chosenPartOf(savedSettings(*docs_)), kChosen);
    }

    std::string binary_;
    std::unique_ptr<scenes::test::XServer> server_;
    std::optional<scenes::test::Screen> screen_;
    std::optional<eng::test::TempDir> docs_;
    std::optional<scenes::test::GameProcess> game_;
    std::optional<scenes::test::SceneWatch> watch_;
};

// The window is made once, with what its renderer needs: no window flashes up and vanishes before it.
TEST_F(GameOnItsOwnServer, MapsOneWindowAtStart) {
    scenes::test::XWindowWatch windows;
    ASSERT_TRUE(windows.open());
    start();
    ASSERT_TRUE(watch_->waitForScene("splash", 10s)) << testing::PrintToString(watch_->seen());
    std::this_thread::sleep_for(500ms);
    windows.update();
    ASSERT_EQ(windows.mapped().size(), 1u) << "windows mapped: " << testing::PrintToString(windows.mapped());
    EXPECT_EQ(windows.mapped().front(), screen_->windowId()) << "the one mapped is the one showing the game";
    EXPECT_EQ(std::count(windows.destroyed().begin(), windows.destroyed().end(), windows.mapped().front()),
              0);
}

// Ended by a signal while the settings panel is open, the game saves what was chosen on it and ends in
// order: the same for a kill, Ctrl+C and the terminal it was started from closing.
TEST_F(GameOnItsOwnServer, ToldToEndWithThePanelOpenItKeepsTheChoices) {
    const struct {
        int signal;
        const char* what;
        std::optional<int> then;  // sent again and again until the game has ended
    } cases[] = {{SIGTERM, "SIGTERM"},
                 {SIGINT, "SIGINT"},
                 {SIGHUP, "SIGHUP"},
                 // A terminal closed right after Ctrl+C: hang-ups at every stage of the shutdown.
                 {SIGTERM, "SIGTERM, then SIGHUP all through the shutdown", SIGHUP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeTheChoices();
        if (HasFatalFailure()) return;
        EXPECT_EQ(game_->endWith(c.signal, c.then), 0);
        EXPECT_EQ(chosenPartOf(savedSettings(*docs_)), kChosen);
    }
}

// The X server goes away under the game with the panel open, or another program destroys its window:
// the choices are on disk all the same, and the game ends saying so (not by a signal, nor by Xlib's
// default error handler, which ends the process on the first request that names the window gone).
TEST_F(GameOnItsOwnServer, LosingItsWindowOrDisplayWithThePanelOpenItKeepsTheChoices) {
    const struct {
        const char* what;
        std::function<void()> lose;
    } cases[] = {
        {"the window destroyed by another X client",
         [&] { EXPECT_TRUE(screen_->destroyWindow()) << screen_->lastXError(); }},
        // Last: the server is gone after it.
        {"the X server killed",
         [&] {
             // This side's own connections go first: a broken one would end the test too.
             watch_.reset();
             screen_.reset();
             server_->kill(SIGKILL);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeTheChoices();
        if (HasFatalFailure()) return;
        c.lose();
        const std::optional<int> status = game_->waitForExit(20s);
        ASSERT_TRUE(status) << "the game runs on";
        EXPECT_EQ(*status, eng::kDisplayLostStatus);
        EXPECT_EQ(chosenPartOf(savedSettings(*docs_)), kChosen);
    }
}

// Another program makes the window 32767 pixels square: the game takes it back within the screen (and
// so does not hold a drawable of that size), and runs on.
TEST_F(GameOnItsOwnServer, AWindowMadeHugeIsTakenBackWithinTheScreen) {
    start();
    ASSERT_TRUE(watch_->waitForScene("title", 20s)) << testing::PrintToString(watch_->seen());
    const auto [screenW, screenH] = screen_->screenSize();
    ASSERT_GT(screenW, 0);
    screen_->resizeWindow(32767, 32767);
    const auto within = [&] {
        const std::optional<std::pair<int, int>> size = screen_->windowSize();
        return size && size->first <= screenW && size->second <= screenH;
    };
    // The resize reaches the window before the game hears of it.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(watch_->waitFor(within, 5s))
        << "the window stays " << testing::PrintToString(screen_->windowSize());
    std::this_thread::sleep_for(1s);
    const std::optional<std::pair<int, int>> size = screen_->windowSize();
    ASSERT_TRUE(size);
    EXPECT_LE(size->first, screenW);
    EXPECT_LE(size->second, screenH);
    EXPECT_GE(size->first, 480);
    EXPECT_GE(size->second, 320);
    EXPECT_TRUE(game_->running());
    EXPECT_EQ(game_->stop(), 0);
}

// Each thread that allocates while another holds malloc's main arena would get an arena of its own
// (the GL driver's, the picture decoders'), each keeping what was freed into it: the game keeps one for
// all, from the title through a puzzle whose pictures were decoded on worker threads.
TEST_F(GameOnItsOwnServer, ItsThreadsShareOneMallocArena) {
    start();
    ASSERT_TRUE(watch_->waitForScene("title", 20s)) << testing::PrintToString(watch_->seen());
    EXPECT_EQ(mallocArenaHeaps(game_->pid()), std::vector<std::string>{}) << "on the title";
    tap("thumbnail1");
    ASSERT_TRUE(watch_->waitForScene("puzzle1", 10s)) << testing::PrintToString(watch_->seen());
    EXPECT_EQ(mallocArenaHeaps(game_->pid()), std::vector<std::string>{}) << "in puzzle 1";
    EXPECT_EQ(game_->stop(), 0);
}

}  // namespace
