// The README's screenshots, taken from the game binary itself in a real window on an X server (run it
// under xvfb-run): the title, a puzzle half solved, its celebration and the parents' screen. The game is
// played through the X server's pointer events as a child would play it; each picture is taken once
// the screen shows what the headless runtime draws for that moment (the same game code, the same seed),
// so a picture of the wrong moment is never written. The pictures are the window's 960 x 640 pixels
// halved to 480 x 320.
//   readme_screenshots <sablewing binary> <folder>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "puzzle/puzzle_scene.hpp"
#include "shell/scene_names.hpp"
#include "tests/puzzle/play_support.hpp"
#include "tests/scenes/window_game.hpp"
#include "tests/support/game_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using scenes::test::Picture;

constexpr std::uint32_t kSeed = 1;
constexpr int kPuzzle = 5, kPieces = 12, kPlacedInTheHalf = 6;
constexpr const char* kSettings = R"({"numberofpieces":12})";
// A drag of the title's background that brings thumbnail 5 into view, and where it then stands.
constexpr double kStripDragFrom = 470, kStripDragTo = 10, kStripY = 40;
constexpr double kBackArrowX = 443, kBackArrowY = 295;
constexpr double kParentsX = 407, kParentsY = 278;

struct Drag {
    double x0, y0, x1, y1;
};

struct Road {
    std::map<std::string, Picture> pictures;
    double thumbnailX = 0;
    std::vector<Drag> pieces;  // each piece from where a touch takes it to its home, in order
};

// The headless twin plays the road first: what each moment looks like, where the thumbnail stands and
// where each piece is picked up.
std::optional<Road> playHeadless() {
    Road road;
    eng::test::TempDir docs;
    std::ofstream(docs.path() / "settings.json") << kSettings;
    shell::test::GameOptions o;
    o.seed = kSeed;
    o.documentsFolder = docs.str();
    shell::test::Game game(o);
    auto drawn = [&] { return scenes::test::drawnBy(game.harness()); };
    if (!game.enter(shell::kTitleScene)) return std::nullopt;
    game.runMs(600);  // the banner has faded in
    road.pictures["title"] = drawn();
    game.drag(kStripDragFrom, kStripY, kStripDragTo, kStripY, 10);
    road.thumbnailX = game.find("thumbnail" + std::to_string(kPuzzle))->x();
    road.pictures["title, strip moved"] = drawn();
    game.tap(road.thumbnailX, 155);
    game.runMs(100);
    game.settle();
    const auto* scene =
        dynamic_cast<puzzle::PuzzleScene*>(game.app().registry().instance(game.currentScene()));
    if (!scene || scene->puzzleNumber() != kPuzzle || scene->state().setup.numberOfPieces != kPieces)
        return std::nullopt;
    road.pictures["puzzle"] = drawn();
    puzzle::test::ScenePeer peer{*const_cast<puzzle::PuzzleScene*>(scene)};
    for (int placed = 0; placed < kPieces; ++placed) {
        const int k = puzzle::test::trayPiece(peer);
        const auto p = k ? puzzle::test::touchPointOf(peer, k) : std::nullopt;
        if (!p) return std::nullopt;
        const Drag d{p->x, p->y, p->x + peer.state().setup.homeX[k] - peer.image(k).x(),
                     p->y + peer.state().setup.homeY[k] - peer.image(k).y()};
        road.pieces.push_back(d);
        game.drag(d.x0, d.y0, d.x1, d.y1, 10);
        game.runMs(300);
        if (placed + 1 == kPlacedInTheHalf) {
            game.runMs(1500);
            road.pictures["half solved"] = drawn();
        }
    }
    if (!scene->state().celebration.puzzleComplete) return std::nullopt;
    game.runMs(1000);
    road.pictures["celebration"] = drawn();
    game.tap(kBackArrowX, kBackArrowY);
    game.runMs(200);
    game.settle();
    game.touch(eng::TouchPhase::Began, kParentsX, kParentsY);
    game.runFrames(101);
    game.touch(eng::TouchPhase::Ended, kParentsX, kParentsY);
    game.runFrames(1);
    game.settle();
    if (game.currentScene() != shell::kCreditsScene) return std::nullopt;
    road.pictures["parents' screen"] = drawn();
    return road;
}

// Writes what the window shows, halved, as PNG.
bool save(scenes::test::Screen& screen, const fs::path& file) {
    const std::optional<scenes::test::ScreenPixels> p = screen.pixels();
    if (!p) return false;
    const bool ok = eng::test::writePng(
        file.string(), scenes::test::kWindowW / 2, scenes::test::kWindowH / 2, [&](int x, int y) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const std::size_t at =
                        (static_cast<std::size_t>(2 * y + dy) * scenes::test::kWindowW + 2 * x + dx) * 3;
                    for (int c = 0; c < 3; ++c) sum[c] += p->rgb[at + c];
                }
            return eng::Rgba{static_cast<std::uint8_t>((sum[0] + 2) / 4),
                             static_cast<std::uint8_t>((sum[1] + 2) / 4),
                             static_cast<std::uint8_t>((sum[2] + 2) / 4), 255};
        });
    if (ok) std::printf("wrote %s\n", file.c_str());
    return ok;
}

int fail(const std::string& why, const std::vector<std::string>& seen = {}) {
    std::fprintf(stderr, "readme_screenshots: %s", why.c_str());
    if (!seen.empty()) {
        std::fprintf(stderr, " (scenes seen:");
        for (const auto& s : seen) std::fprintf(stderr, " \"%s\"", s.c_str());
        std::fprintf(stderr, ")");
    }
    std::fprintf(stderr, "\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: readme_screenshots <sablewing binary> <folder>   (under xvfb-run)\n");
        return 2;
    }
    const fs::path folder = argv[2];
    scenes::test::Screen screen;
    if (!screen.open()) return fail("no X server (run it under xvfb-run)");
    const std::optional<Road> road = playHeadless();
    if (!road) return fail("the headless twin could not play the road");

    eng::test::TempDir data;
    fs::create_directories(data.path() / "Sablewing" / "sablewing");
    std::ofstream(data.path() / "Sablewing" / "sablewing" / "settings.json") << kSettings;
    scenes::test::GameProcess game(argv[1], data.str(), kSeed);
    if (!game.started()) return fail("the game did not start");
    scenes::test::SceneWatch watch(screen, game);
    watch.pictures() = road->pictures;
    if (!watch.waitFor([&] { return screen.findWindow(); }, 15s))
        return fail("the game's window never showed");
    const auto reach = [&](const std::string& scene, std::chrono::milliseconds limit) {
        return watch.waitForScene(scene, limit);
    };
    fs::create_directories(folder);

    if (!reach("title", 15s) || !save(screen, folder / "title.png")) return fail("no title", watch.seen());
    screen.drag(kStripDragFrom, kStripY, kStripDragTo, kStripY, 10);
    if (!reach("title, strip moved", 5s)) return fail("the strip did not move", watch.seen());
    screen.tap(road->thumbnailX, 155);
    if (!reach("puzzle", 8s)) return fail("the puzzle did not open", watch.seen());
    for (std::size_t i = 0; i < road->pieces.size(); ++i) {
        const Drag& d = road->pieces[i];
        screen.drag(d.x0, d.y0, d.x1, d.y1, 10);
        std::this_thread::sleep_for(300ms);
        if (static_cast<int>(i) + 1 == kPlacedInTheHalf) {
            std::this_thread::sleep_for(1500ms);
            if (!reach("half solved", 5s) || !save(screen, folder / "puzzle.png"))
                return fail("the half-solved puzzle did not show", watch.seen());
        }
    }
    std::this_thread::sleep_for(1000ms);
    if (!reach("celebration", 5s) || !save(screen, folder / "celebration.png"))
        return fail("no celebration", watch.seen());
    screen.tap(kBackArrowX, kBackArrowY);
    if (!reach("title, strip moved", 5s))
        return fail("the back arrow did not lead to the title", watch.seen());
    screen.press(kParentsX, kParentsY);
    std::this_thread::sleep_for(4s);
    screen.release();
    if (!reach("parents' screen", 5s) || !save(screen, folder / "parents.png"))
        return fail("the parents' screen did not open", watch.seen());
    if (!screen.failedCommands().empty()) return fail("xdotool failed: " + screen.failedCommands().front());
    const int status = game.stop();
    return status == 0 ? 0 : fail("the game ended with status " + std::to_string(status));
}
