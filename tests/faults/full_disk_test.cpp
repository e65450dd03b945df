// The game on a disk that is full: a documents folder on a small tmpfs, filled up, then played on (the
// title, its settings panel, a puzzle, going to the background, closing). Saves are refused, the game
// goes on with what it holds, and the file last saved stays whole; once there is room again, the next
// launch saves as usual. Mounting needs root (as the tests run here and in CI); where it is not
// permitted these tests are skipped, saying so.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/storage/box_store.hpp"
#include "engine/util/log.hpp"
#include "shell/scene_names.hpp"
#include "shell/settings.hpp"
#include "tests/faults/fault_support.hpp"
#include "tests/faults/launch.hpp"
#include "tests/support/game_fixture.hpp"

namespace {

namespace fs = std::filesystem;
namespace settings = shell::settings;
using faults::launchOn;
using faults::readBytes;
using faults::SmallDisk;
using faults::toTitle;

// Counts the writes the documents folder refused.
struct RefusedWrites {
    int count = 0;
    eng::ScopedLogSink sink{[this](eng::LogLevel, std::string_view m) {
        if (m.find("documents: cannot write") != std::string_view::npos) ++count;
    }};
};

// A parent's choices, as the settings panel stores them.
void choose(eng::Box& box) {
    box.set(settings::kNumberOfPieces, 20);
    box.set(settings::kBackHelp, false);
    box.set(settings::kOutline, false);
    box.set(settings::kStarCount, 7);
}

// How many of the choices the box lacks.
int choicesLost(const eng::Box& box) {
    return (box.getNumber(settings::kNumberOfPieces) != 20.0) + (box.getBool(settings::kBackHelp) != false) +
           (box.getBool(settings::kOutline) != false) + (box.getNumber(settings::kStarCount) != 7.0);
}

// What a child and a parent do in one launch: the settings panel opened, the count changed and the panel
// closed (which saves), a puzzle entered from the title (the title saves on leaving) and left, the game
// sent to the background and closed (both save).
void play(shell::test::Game& game) {
    ASSERT_TRUE(game.tapObject("settingsButton"));
    game.runMs(600);
    ASSERT_TRUE(game.tapObject("piecesPanel"));
    game.tap(34, 269);  // the back arrow
    game.runMs(600);
    ASSERT_TRUE(game.enter(shell::puzzleSceneName(4)));
    game.pressBack();
    game.runMs(100);
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.currentScene(), shell::kTitleScene);
    game.harness().lifecycle(eng::RawInput::Kind::Background);
    game.runFrames(1);
    game.harness().lifecycle(eng::RawInput::Kind::Foreground);
    game.harness().lifecycle(eng::RawInput::Kind::QuitRequested);
    game.runFrames(1);
}

TEST(FullDisk, TheGamePlaysOnAndTheLastSavedFileStaysWhole) {
    SmallDisk disk("size=64k");
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const fs::path file = disk.path() / "settings.json";
    {
        shell::test::Game game(launchOn(disk.path()));
        ASSERT_TRUE(toTitle(game));
        choose(game.settings());
        ASSERT_TRUE(game.settings().save());
    }
    const std::optional<std::string> saved = readBytes(file);
    ASSERT_TRUE(saved.has_value());
    ASSERT_GT(disk.fill(), 0u);

    RefusedWrites refused;
    int launches = 0, lost = 0;
    for (int launch = 1; launch <= 3; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch) + " on the full disk");
        shell::test::Game game(launchOn(disk.path()));
        ++launches;
        ASSERT_TRUE(toTitle(game));
        lost += choicesLost(game.settings());
        play(game);
        EXPECT_EQ(readBytes(file), saved) << "the file last saved stays as it was";
        EXPECT_EQ(faults::namesIn(disk.path()),
                  (std::vector<std::string>{"filler", "rating.data", "settings.json"}));
    }
    EXPECT_GE(refused.count, 3 * 5)
        << "start-up, the panel, the title, the background and the close each tried";

    disk.free();
    {
        shell::test::Game game(launchOn(disk.path()));
        ++launches;
        ASSERT_TRUE(toTitle(game));
        play(game);
    }
    eng::BoxStore store(disk.path());
    lost += choicesLost(store.openBox("settings")) - 1;  // the count was changed on the panel, on purpose
    EXPECT_EQ(store.openBox("settings").getNumber(settings::kNumberOfPieces), 24.0) << "20, then one step";
    std::printf("full disk: %d launches, %d of them on the full disk; saves refused: %d; values lost: %d\n",
                launches, launches - 1, refused.count, lost);
    EXPECT_EQ(lost, 0);
}

// A damaged file on a full disk: what can be read of it is used, and the file stays where it is until a
// save can write its replacement, which then keeps it aside.
TEST(FullDisk, DamagedFileStaysUntilItsReplacementCanBeWritten) {
    SmallDisk disk("size=64k");
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const fs::path file = disk.path() / "settings.json";
    const std::string damaged =
        R"({"backhelp":false,"numberofpieces":20,"outline":false,"starcount":7,"marg)";
    ASSERT_TRUE(faults::writeBytes(file, damaged));
    disk.fill();
    {
        shell::test::Game game(launchOn(disk.path()));
        ASSERT_TRUE(toTitle(game));
        EXPECT_EQ(choicesLost(game.settings()), 0);
    }
    EXPECT_EQ(readBytes(file), damaged);
    EXPECT_FALSE(fs::exists(disk.path() / "settings.json.corrupt-1"));
    disk.free();
    {
        shell::test::Game game(launchOn(disk.path()));
        ASSERT_TRUE(toTitle(game));
    }
    EXPECT_EQ(readBytes(disk.path() / "settings.json.corrupt-1"), damaged);
    eng::BoxStore store(disk.path());
    EXPECT_EQ(choicesLost(store.openBox("settings")), 0);
}

// No file names left (every inode taken): the temporary file of a save cannot be made; the same holds.
TEST(FullDisk, NoNamesLeft) {
    SmallDisk disk("size=1m,nr_inodes=16");
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const fs::path file = disk.path() / "settings.json";
    {
        shell::test::Game game(launchOn(disk.path()));
        ASSERT_TRUE(toTitle(game));
        choose(game.settings());
        ASSERT_TRUE(game.settings().save());
    }
    const std::optional<std::string> saved = readBytes(file);
    ASSERT_GT(disk.fillInodes(), 0);
    {
        shell::test::Game game(launchOn(disk.path()));
        ASSERT_TRUE(toTitle(game));
        EXPECT_EQ(choicesLost(game.settings()), 0);
        play(game);
    }
    EXPECT_EQ(readBytes(file), saved);
    disk.freeInodes();
    {
        shell::test::Game game(launchOn(disk.path()));
        ASSERT_TRUE(toTitle(game));
    }
    EXPECT_EQ(choicesLost(eng::BoxStore(disk.path()).openBox("settings")), 0);
}

}  // namespace
