// The game killed at random moments while it writes its settings: a helper runs the game's start-up
// (which saves the defaults) and then saves the settings over and over, and is killed with SIGKILL at
// a random moment, a hundred times in a row on one documents folder. After every kill the folder must
// hold a whole settings file of usable values, no older than the last save that went through, and the
// next launch must start and save on it as usual.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/box_store.hpp"
#include "shell/scene_names.hpp"
#include "shell/settings.hpp"
#include "tests/faults/fault_support.hpp"
#include "tests/faults/launch.hpp"
#include "tests/faults/settings_sequence.hpp"
#include "tests/support/game_fixture.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace settings = shell::settings;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 100;

// The writer helper as a child process whose standard output comes back through a pipe.
class Writer {
  public:
    explicit Writer(const fs::path& docs) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string program = SABLEWING_SETTINGS_WRITER, folder = docs.string();
        char* argv[] = {program.data(), folder.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Writer() {
        kill();
        if (out_ >= 0) ::close(out_);
    }
    bool started() const { return pid_ > 0; }

    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    // Reads what the helper printed until `until` holds for the lines so far or the limit passes.
    template <class Pred>
    void readUntil(Pred until, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (!until(lines_) && Clock::now() < end) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0 && !readSome()) break;
        }
    }
    // Everything it printed; only once it is dead (it never stops by itself).
    const std::vector<std::string>& allLines() {
        while (readSome()) {
        }
        return lines_;
    }

  private:
    bool readSome() {
        char buffer[4096];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t nl; (nl = pending_.find('\n')) != std::string::npos; pending_.erase(0, nl + 1))
            lines_.push_back(pending_.substr(0, nl));
        return true;
    }
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
    std::vector<std::string> lines_;
};

// What one run of the helper got through before it died.
struct RunRecord {
    bool startedUp = false;      // start-up (and its save) was over
    std::int64_t lastSave = -1;  // the number of the last save that went through
    int saves = 0;
};

RunRecord recordOf(const std::vector<std::string>& lines) {
    RunRecord r;
    for (const std::string& l : lines) {
        if (l.rfind("started ", 0) == 0) {
            r.startedUp = true;
            r.lastSave = std::stoll(l.substr(8));
        } else if (!l.empty() && l[0] != 'f') {
            r.lastSave = std::stoll(l);
            ++r.saves;
        } else {
            ADD_FAILURE() << "a save failed: " << l;
        }
    }
    return r;
}

// The values of the folder's settings file that do not match the save `confirmed` or the one after it
// (which may have been on its way when the kill came). -1 when the file is not there.
int valuesLost(const fs::path& docs, std::int64_t confirmed, bool& damaged) {
    const std::optional<std::string> text = faults::readBytes(docs / "settings.json");
    if (!text) return -1;
    int dropped = 0;
    const auto entries = eng::decodeBoxText(*text, dropped);
    if (!entries || dropped) {
        damaged = true;
        return 6;
    }
    eng::Box box(docs, "check");
    for (const auto& [k, v] : *entries) box.set(k, v);
    const auto s = box.getNumber(settings::kStarCount);
    if (!s || std::floor(*s) != *s || *s < static_cast<double>(confirmed) ||
        *s > static_cast<double>(confirmed) + 1)
        return 6;
    const faults::SavedChoices c = faults::choicesOfSave(static_cast<std::int64_t>(*s));
    int lost = 0;
    lost += box.getNumber(settings::kNumberOfPieces) != c.numberOfPieces;
    lost += box.getBool(settings::kBackHelp) != c.backHelp;
    lost += box.getBool(settings::kOutline) != c.outline;
    lost += box.getNumber(settings::kMargin) != c.margin;
    const auto place = box.getNumber(settings::kPuzzlePlace);
    lost += place != c.puzzlePlace && place != settings::kDefaultPuzzlePlace;  // start-up puts it back
    // The rest is start-up's and must be usable.
    EXPECT_EQ(box.getBool(settings::kStarted), true);
    EXPECT_EQ(box.getBool(settings::kAdsActive), true);
    const auto picked = box.getNumber(settings::kPickedAd);
    EXPECT_TRUE(picked && *picked >= 1 && *picked <= settings::kPickedAdLimit);
    return lost;
}

TEST(KilledWhileSaving, AHundredKillsInARowOnOneFolder) {
    // How long a start-up takes here and how fast saves follow, so that the kills fall over both.
    std::chrono::duration<double, std::milli> startUp{}, perSave{};
    {
        eng::test::TempDir scratch;
        Writer w(scratch.path());
        ASSERT_TRUE(w.started());
        const auto t0 = Clock::now();
        w.readUntil([](const std::vector<std::string>& l) { return !l.empty(); }, std::chrono::seconds(60));
        const auto t1 = Clock::now();
        w.readUntil([](const std::vector<std::string>& l) { return l.size() > 40; },
                    std::chrono::seconds(60));
        const auto t2 = Clock::now();
        w.kill();
        ASSERT_GT(w.allLines().size(), 40u) << "the writer never got going";
        startUp = t1 - t0;
        perSave = (t2 - t1) / 40;
    }
    const double windowMs = startUp.count() + 60 * perSave.count();

    eng::test::TempDir docs;
    std::mt19937 rng(testing::UnitTest::GetInstance()->random_seed());
    std::uniform_real_distribution<double> moment(0, windowMs);
    std::int64_t confirmed = -1;  // the last save known to have gone through
    int duringStartUp = 0, temporariesLeft = 0, damagedFiles = 0, lost = 0, totalSaves = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        Writer w(docs.path());
        ASSERT_TRUE(w.started());
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(moment(rng)));
        w.kill();
        const RunRecord r = recordOf(w.allLines());
        duringStartUp += !r.startedUp;
        totalSaves += r.saves;
        if (r.startedUp) {
            // The helper goes on from what the folder held: never from an older save.
            EXPECT_GE(r.lastSave, confirmed);
            confirmed = r.lastSave;
        }
        bool damaged = false;
        const int l = valuesLost(docs.path(), std::max<std::int64_t>(confirmed, 0), damaged);
        if (l < 0) {
            EXPECT_LT(confirmed, 0) << "the settings file is gone after a save went through";
        } else {
            EXPECT_EQ(l, 0);
            lost += l;
        }
        damagedFiles += damaged;
        for (const std::string& name : faults::namesIn(docs.path())) {
            temporariesLeft += name.find(".tmp") != std::string::npos;
            EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;
        }
    }
    // The game starts on the folder as the kills left it, with the values of the last save.
    {
        shell::test::Game game(faults::launchOn(docs.path()));
        EXPECT_TRUE(faults::toTitle(game));
        bool damaged = false;
        EXPECT_EQ(valuesLost(docs.path(), std::max<std::int64_t>(confirmed, 0), damaged), 0);
    }
    std::printf(
        "killed while saving: %d kills in a row on one folder (%d during start-up, the rest among %d saves "
        "that went through; a start-up takes %.0f ms here, a save %.2f ms), temporary files left by a "
        "kill: %d, damaged files: %d, values lost: %d\n",
        kKills, duringStartUp, totalSaves, startUp.count(), perSave.count(), temporariesLeft, damagedFiles,
        lost);
    EXPECT_EQ(damagedFiles, 0);
    EXPECT_EQ(lost, 0);
}

}  // namespace
