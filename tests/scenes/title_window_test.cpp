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

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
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

constexpr std::uint32_t kSeed = 1;  // the game's and the references' random seed

// Where a piece waits in the tray and where its home is, in content units.
struct PieceRoad {
    double trayX, trayY, homeX, homeY;
};

struct Road {
    std::map<std::string, Picture> pictures;
    std::vector<PieceRoad> pieces;  // of puzzle 1, dealt with the seed
};

Picture drawn(TitleGame& t) {
    return scenes::test::drawnBy(t.game.harness());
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

class WindowPlay : public testing::Test {
  protected:
    void SetUp() override {
        const char* binary = std::getenv("SABLEWING_GAME");
        ASSERT_TRUE(binary && *binary) << "SABLEWING_GAME names the game binary";
        ASSERT_TRUE(screen_.open()) << "no X server (run under xvfb-run)";
        road_ = references();
        ASSERT_FALSE(road_.pieces.empty());
        game_.emplace(binary, docs_.str(), kSeed);
        ASSERT_TRUE(game_->started());
        watch_.emplace(screen_, *game_);
        watch_->pictures() = road_.pictures;
        ASSERT_TRUE(waitFor([&] { return screen_.findWindow(); }, 15s))
            << "the game's window never showed; last X error: " << screen_.lastXError();
    }
    void TearDown() override { EXPECT_EQ(screen_.failedCommands(), std::vector<std::string>{}); }

    bool waitForScene(const std::string& scene, std::chrono::milliseconds limit) {
        return watch_->waitForScene(scene, limit);
    }
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        return watch_->waitFor(done, limit);
    }
    bool staysOn(const std::string& scene, std::chrono::milliseconds span) {
        return watch_->staysOn(scene, span);
    }
    const std::vector<std::string>& seen() const { return watch_->seen(); }

    eng::test::TempDir docs_;
    scenes::test::Screen screen_;
    Road road_;
    std::optional<scenes::test::GameProcess> game_;
    std::optional<scenes::test::SceneWatch> watch_;
};

TEST_F(WindowPlay, SplashTitlePuzzleSolvedBackAndTheParentsHold) {
    // The splash, then the title.
    ASSERT_TRUE(waitForScene("title", 12s)) << "scenes seen: " << testing::PrintToString(seen());
    ASSERT_FALSE(seen().empty());
    EXPECT_EQ(seen().front(), "splash");

    // The strip dragged on the background, then a tap on its first thumbnail opens puzzle 1.
    screen_.drag(240, 40, 200, 40, 4);
    ASSERT_TRUE(waitForScene("title, strip moved", 3s)) << testing::PrintToString(seen());
    screen_.tap(50, 155);
    ASSERT_TRUE(waitForScene("puzzle1", 5s)) << testing::PrintToString(seen());

    // All nine pieces dragged from the tray to their homes: the puzzle is finished and celebrated.
    for (const PieceRoad& r : road_.pieces) {
        screen_.drag(r.trayX, r.trayY, r.homeX, r.homeY, 10);
        std::this_thread::sleep_for(300ms);
    }
    ASSERT_TRUE(waitForScene("puzzle1 finished", 5s)) << testing::PrintToString(seen());
    const std::optional<Picture> before = screen_.read();
    std::this_thread::sleep_for(500ms);
    const std::optional<Picture> after = screen_.read();
    ASSERT_TRUE(before && after);
    EXPECT_GT(scenes::test::largestChange(*before, *after), 20) << "stars fall and ponies walk";

    // The back arrow: the title again, with the strip where it was.
    screen_.tap(443, 295);
    ASSERT_TRUE(waitForScene("title, strip moved", 5s)) << testing::PrintToString(seen());

    // A short tap on the parents' button opens nothing; a hold of four seconds opens the parents' screen.
    screen_.tap(407, 278);
    EXPECT_TRUE(staysOn("title, strip moved", 5s)) << testing::PrintToString(seen());
    screen_.press(407, 278);
    std::this_thread::sleep_for(4s);
    screen_.release();
    EXPECT_TRUE(waitForScene("credits2", 4s)) << testing::PrintToString(seen());

    EXPECT_EQ(game_->stop(), 0) << "the game ends in order when its window is closed";
    std::printf("scenes seen: %s\n", testing::PrintToString(seen()).c_str());
}

}  // namespace
