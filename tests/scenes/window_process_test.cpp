// The game binary as a process on an X server of its own (Xvfb): the one window it maps at start.
// The scenes are told by their pictures, matched against what the headless runtime draws (see
// window_game.hpp).
//
// SABLEWING_GAME names the game binary, SABLEWING_GAME_PRELOAD (optional) what to preload into it (the
// sanitizer builds). No X server is needed around the test: each test starts its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/scenes/title_support.hpp"
#include "tests/scenes/window_game.hpp"

namespace {

using namespace std::chrono_literals;
using scenes::test::Picture;
using scenes::test::TitleGame;

constexpr std::uint32_t kSeed = 1;

struct Road {
    std::map<std::string, Picture> pictures;
};

// What the headless game draws on the way: the splash.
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
        return road;
    }();
    return r;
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
    EXPECT_EQ(std::count(windows.destroyed().begin(), windows.destroyed().end(), windows.mapped().front()), 0);
}

}  // namespace
