// Two copies of the game on one documents folder, as a double click on a launcher starts them: each
// is a process of its own (a helper that runs the game's start-up and then the settings panel's
// choices, saves and the quit it is told). Whatever one copy saved, the other's saves and quit must
// keep, and the launch counter must count every launch and never go back.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/box_store.hpp"
#include "engine/storage/documents_folder.hpp"
#include "shell/settings.hpp"
#include "tests/faults/fault_support.hpp"
#include "tests/support/game_fixture.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace settings = shell::settings;
using Clock = std::chrono::steady_clock;
using eng::BoxValue;

constexpr auto kPatience = std::chrono::seconds(60);

// One copy of the game: the helper as a child process, its standard input and output through pipes.
class Copy {
  public:
    // `patienceMs`, when given, is how long its saves wait for the folder's lock.
    explicit Copy(const fs::path& docs, std::optional<int> patienceMs = std::nullopt) {
        int in[2], out[2];
        if (::pipe(in) != 0) return;
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string program = SABLEWING_SETTINGS_COPY, folder = docs.string();
        std::string patience = patienceMs ? std::to_string(*patienceMs) : "";
        char* argv[] = {program.data(), folder.data(), patienceMs ? patience.data() : nullptr, nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~Copy() {
        if (in_ >= 0) ::close(in_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    // The next line it prints ("started", "done", "failed"); empty when it printed none in time.
    std::string nextLine() {
        const auto end = Clock::now() + kPatience;
        for (;;) {
            if (const auto nl = pending_.find('\n'); nl != std::string::npos) {
                std::string line = pending_.substr(0, nl);
                pending_.erase(0, nl + 1);
                return line;
            }
            pollfd p{out_, POLLIN, 0};
            if (Clock::now() > end) return {};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) return {};
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // Sends one command; what the copy answered.
    std::string run(const std::string& command) {
        const std::string line = command + "\n";
        if (::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "not sent";
        return nextLine();
    }
    // True when the copy quit by its own quit path and ended well.
    bool quit() {
        if (run("quit") != "done") return false;
        int status = 0;
        const bool ended = ::waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string pending_;
};

// The settings file of the folder, or nothing when it is missing or does not parse whole.
std::map<std::string, BoxValue, std::less<>> savedSettings(const fs::path& docs) {
    int dropped = 0;
    const auto entries = eng::decodeBoxText(faults::readBytes(docs / "settings.json").value_or(""), dropped);
    return entries && dropped == 0 ? *entries : std::map<std::string, BoxValue, std::less<>>{};
}

// A step of two copies: copy 0 or 1 starts, runs a command ("set …", "save") or quits.
struct Step {
    int copy;
    std::string command;  // "start", "quit" or a helper command
};

TEST(TwoCopies, NeitherUndoesWhatTheOtherSaved) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::map<std::string, BoxValue> expected;  // in the file once both have quit
    };
    const std::string pieces = settings::kNumberOfPieces, help = settings::kBackHelp;
    const Case cases[] = {
        {"the first copy quits first",
         {{0, "start"},
          {0, "set " + pieces + " 16"},
          {0, "save"},
          {1, "start"},
          {1, "set " + help + " false"},
          {1, "save"},
          {0, "quit"},
          {1, "quit"}},
         {{pieces, 16}, {help, false}, {settings::kPickedAd, 2}}},
        {"the second copy quits first",
         {{0, "start"},
          {0, "set " + pieces + " 16"},
          {0, "save"},
          {1, "start"},
          {1, "set " + help + " false"},
          {1, "save"},
          {1, "quit"},
          {0, "quit"}},
         {{pieces, 16}, {help, false}, {settings::kPickedAd, 2}}},
        {"choices left on the open panels are saved by each quit",
         {{0, "start"},
          {1, "start"},
          {0, "set " + pieces + " 16"},
          {1, "set " + help + " false"},
          {1, "quit"},
          {0, "quit"}},
         {{pieces, 16}, {help, false}, {settings::kPickedAd, 2}}},
        {"the same choice in both: the one saved last holds",
         {{0, "start"},
          {1, "start"},
          {0, "set " + pieces + " 16"},
          {0, "save"},
          {1, "set " + pieces + " 20"},
          {1, "save"},
          {0, "quit"},
          {1, "quit"}},
         {{pieces, 20}, {help, true}, {settings::kPickedAd, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::test::TempDir docs;
        std::unique_ptr<Copy> copies[2];
        for (const Step& s : c.steps) {
            SCOPED_TRACE("copy " + std::to_string(s.copy) + ": " + s.command);
            std::unique_ptr<Copy>& copy = copies[s.copy];
            if (s.command == "start") {
                copy = std::make_unique<Copy>(docs.path());
                ASSERT_EQ(copy->nextLine(), "started");
            } else if (s.command == "quit") {
                ASSERT_TRUE(copy->quit());
            } else {
                ASSERT_EQ(copy->run(s.command), "done");
            }
        }
        const auto saved = savedSettings(docs.path());
        for (const auto& [key, value] : c.expected) {
            const auto it = saved.find(key);
            EXPECT_TRUE(it != saved.end() && it->second == value) << key;
        }
        EXPECT_EQ(faults::namesIn(docs.path()),
                  std::vector<std::string>{"settings.json"});  // nothing left beside it
    }
}

// Copies started all at once (a launcher clicked again and again) each count their launch.
TEST(TwoCopies, LaunchesAtOnceAreEachCounted) {
    constexpr int kCopies = 4;  // below the counter's limit
    eng::test::TempDir docs;
    std::vector<std::unique_ptr<Copy>> copies;
    for (int i = 0; i < kCopies; ++i) copies.push_back(std::make_unique<Copy>(docs.path()));
    for (auto& copy : copies) ASSERT_EQ(copy->nextLine(), "started");
    for (auto& copy : copies) ASSERT_TRUE(copy->quit());
    const auto saved = savedSettings(docs.path());
    ASSERT_TRUE(saved.count(settings::kPickedAd));
    EXPECT_EQ(saved.at(settings::kPickedAd), BoxValue(kCopies));
}

// A copy whose save is slow (a disk that takes seconds to flush) holds the folder's lock past the
// other's patience, with its temporary file open. The other copy, starting meanwhile, goes on without
// the lock: its save must leave that temporary alone, so the slow save still goes through, and both
// launches are counted. The slow copy is a process of its own that takes the lock, makes its temporary
// as every save does, waits to be told to go on, then writes the file as it is then with one more
// launch counted, and renames it into place.
TEST(TwoCopies, ACopyThatWaitedOutTheLockLeavesTheOthersSaveAlone) {
    eng::test::TempDir docs;
    const fs::path file = docs.path() / "settings.json";
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t slow = ::fork();
    ASSERT_GE(slow, 0);
    if (slow == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        const eng::FolderLock lock(docs.path());
        eng::TemporaryFile tmp(file);
        const std::string name = tmp.path().filename().string() + "\n";
        bool ok = lock.held() && tmp.opened() &&
                  ::write(ready[1], name.data(), name.size()) == static_cast<ssize_t>(name.size());
        char c = 0;
        ok = ok && ::read(go[0], &c, 1) == 1;
        int dropped = 0;
        auto entries = eng::decodeBoxText(faults::readBytes(file).value_or("{}"), dropped);
        ok = ok && entries.has_value();
        if (ok) {
            const double launches = (*entries)[settings::kPickedAd].asNumber().value_or(0);
            (*entries)[settings::kPickedAd] = launches + 1;
            ok = tmp.finish(eng::encodeBoxText(*entries)) && tmp.replaceTarget();
        }
        ::_exit(ok ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(go[0]);
    std::string held;
    for (char c = 0; ::read(ready[0], &c, 1) == 1 && c != '\n';) held += c;
    ::close(ready[0]);
    ASSERT_FALSE(held.empty()) << "the slow copy could not take the lock and make its temporary";

    Copy other(docs.path(), 20);
    EXPECT_EQ(other.nextLine(), "started");  // its start-up save went on without the lock
    EXPECT_TRUE(fs::exists(docs.path() / held)) << "the slow copy's temporary " << held << " was removed";
    EXPECT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(slow, &status, 0), slow);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the slow copy's save failed";
    EXPECT_TRUE(other.quit());

    const auto saved = savedSettings(docs.path());
    const auto launches = saved.find(settings::kPickedAd);
    ASSERT_NE(launches, saved.end());
    EXPECT_EQ(launches->second, BoxValue(2));
    EXPECT_EQ(faults::namesIn(docs.path()), std::vector<std::string>{"settings.json"});
}

}  // namespace
