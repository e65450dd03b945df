// Documents-folder files and key-value boxes: byte-exact texts, refused names, atomic replacement that
// survives interrupted writes, damaged box files kept aside, links and oversized files never read,
// saves of two copies on one folder that keep each other's choices, odd entries dropped, exact doubles.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/storage/box_store.hpp"
#include "engine/storage/documents_folder.hpp"
#include "engine/util/log.hpp"
#include "tests/engine_services/service_fixtures.hpp"

namespace {

namespace fs = std::filesystem;
using eng::BoxStore;
using eng::BoxValue;
using eng::DocumentsFolder;
using services_test::readBytes;
using services_test::TempFolder;
using services_test::writeBytes;

constexpr const char* kSettings = "settings";
// The preference folder's names, as the game gives them.
constexpr eng::FolderNames kFolderNames{"Sablewing", "sablewing"};
constexpr const char* kSettingsFile = "settings.json";
constexpr const char* kRatingFile = "rating.data";

// Collects log lines for the lifetime of the object.
struct LogCapture {
    std::vector<std::string> lines;
    eng::ScopedLogSink sink{[this](eng::LogLevel, std::string_view m) { lines.emplace_back(m); }};
};

std::vector<std::string> folderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DocumentsFolder, TextsComeBackByteForByte) {
    TempFolder tmp;
    DocumentsFolder docs(tmp.path());
    EXPECT_FALSE(docs.readTextFile(kRatingFile).has_value());
    const std::string texts[] = {
        "0", "10", "2\n", "", "line\r\nnext", std::string("a\0b", 3), "\xe4\xb8\xad\xff"};
    for (const std::string& text : texts) {
        ASSERT_TRUE(docs.writeTextFile(kRatingFile, text));
        EXPECT_EQ(docs.readTextFile(kRatingFile), text);
    }
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(folderNames(tmp.path()), std::vector<std::string>{kRatingFile});
}

TEST(DocumentsFolder, NamesThatLeaveTheFolderAreRefused) {
    TempFolder tmp;
    fs::create_directory(tmp / "docs");
    DocumentsFolder docs(tmp / "docs");
    writeBytes(tmp / "outside", "keep");
    LogCapture log;
    const std::string names[] = {
        "", ".", "..", "../outside", "/tmp/x", "a/b", "a\\b", std::string("a\0b", 3), "sub/"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        log.lines.clear();
        EXPECT_FALSE(docs.writeTextFile(name, "x"));
        EXPECT_FALSE(docs.readTextFile(name).has_value());
        EXPECT_EQ(log.lines.size(), 2u);
    }
    EXPECT_EQ(readBytes(tmp / "outside"), "keep");
    EXPECT_TRUE(fs::is_empty(tmp / "docs"));
    // A name with dots inside is an ordinary name.
    EXPECT_TRUE(docs.writeTextFile("a..b", "y"));
    EXPECT_EQ(docs.readTextFile("a..b"), "y");
}

// The id of a process that has ended.
pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Each case leaves the folder as a write that went wrong would (or as anything else may leave the
// temporary's name), then checks that the previous file is whole and that no leftover blocks later
// writes: what can be cleared is, and what cannot (or may be another copy's live write) is left alone.
TEST(DocumentsFolder, LeftoversOfEarlierWritesNeverBlockTheNext) {
    const std::string tmpName = std::string(kRatingFile) + ".tmp";
    // Temporaries of writes of this form: of a process that is gone, of one that runs (pid 1 always
    // does), and of this process's id when no write of it has that one open (an earlier process had
    // the same id).
    const std::string ofGone = tmpName + "-" + std::to_string(goneProcess()) + "-0";
    const std::string ofRunning = tmpName + "-1-0";
    const std::string ofThisId = tmpName + "-" + std::to_string(::getpid()) + "-999999";
    const auto fullFolder = [](const fs::path& p) {
        fs::create_directory(p);
        writeBytes(p / "x", "x");
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> arrange;
        std::vector<std::string> left;  // besides the file itself
    };
    const Case cases[] = {
        {"stale temporary file from a write that died before its rename",
         [&](const fs::path& d) { writeBytes(d / tmpName, "1"); },
         {}},
        {"truncated temporary file", [&](const fs::path& d) { writeBytes(d / tmpName, ""); }, {}},
        {"empty folder in its place", [&](const fs::path& d) { fs::create_directory(d / tmpName); }, {}},
        {"link to another file",
         [&](const fs::path& d) {
             writeBytes(d / "other", "keep");
             fs::create_symlink(d / "other", d / tmpName);
         },
         {"other"}},
        {"folder with things in it", [&](const fs::path& d) { fullFolder(d / tmpName); }, {tmpName}},
        {"such folders under the next name too",
         [&](const fs::path& d) {
             fullFolder(d / tmpName);
             fullFolder(d / (tmpName + "-1"));
         },
         {tmpName, tmpName + "-1"}},
        {"temporary of a process that is gone", [&](const fs::path& d) { writeBytes(d / ofGone, "1"); }, {}},
        {"temporary of a process that runs",
         [&](const fs::path& d) { writeBytes(d / ofRunning, "1"); },
         {ofRunning}},
        {"temporary under this process's id that no write has open",
         [&](const fs::path& d) { writeBytes(d / ofThisId, "1"); },
         {}},
        {"names that only begin like a temporary's",
         [&](const fs::path& d) {
             writeBytes(d / (tmpName + "x"), "1");
             writeBytes(d / (tmpName + "-2-"), "1");
         },
         {tmpName + "-2-", tmpName + "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        DocumentsFolder docs(tmp.path());
        ASSERT_TRUE(docs.writeTextFile(kRatingFile, "2"));
        c.arrange(tmp.path());
        EXPECT_EQ(docs.readTextFile(kRatingFile), "2");
        LogCapture log;
        for (const char* text : {"10", "0"}) {
            EXPECT_TRUE(docs.writeTextFile(kRatingFile, text));
            EXPECT_EQ(docs.readTextFile(kRatingFile), text);
        }
        EXPECT_TRUE(log.lines.empty());
        std::vector<std::string> expected = c.left;
        expected.push_back(kRatingFile);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folderNames(tmp.path()), expected);
        if (fs::exists(tmp / "other")) {
            EXPECT_EQ(readBytes(tmp / "other"), "keep");
        }
    }
}

// How long a FolderLock waits, shortened for the lifetime of the object.
struct ShortLockPatience {
    ShortLockPatience() { eng::setFolderLockPatience(std::chrono::milliseconds(20)); }
    ~ShortLockPatience() { eng::setFolderLockPatience(std::chrono::seconds(3)); }
};

// A write that went on without the folder's lock (another copy held it too long) clears nothing: what
// looks stale to it may be the live temporary of a copy that went on without the lock as well. The
// next write that holds the lock clears them.
TEST(DocumentsFolder, AWriteWithoutTheLockClearsNoLeftover) {
    TempFolder tmp;
    DocumentsFolder docs(tmp.path());
    const std::string ofGone = std::string(kRatingFile) + ".tmp-" + std::to_string(goneProcess()) + "-0";
    const std::string older = std::string(kRatingFile) + ".tmp";
    writeBytes(tmp / ofGone, "1");
    writeBytes(tmp / older, "1");
    {
        const ShortLockPatience patience;
        const eng::FolderLock other(tmp.path());
        ASSERT_TRUE(other.held());
        LogCapture log;
        ASSERT_TRUE(docs.writeTextFile(kRatingFile, "2"));
        EXPECT_FALSE(log.lines.empty());  // it says it went on without the lock
    }
    EXPECT_EQ(folderNames(tmp.path()), (std::vector<std::string>{kRatingFile, older, ofGone}));
    ASSERT_TRUE(docs.writeTextFile(kRatingFile, "10"));
    EXPECT_EQ(folderNames(tmp.path()), std::vector<std::string>{kRatingFile});
    EXPECT_EQ(docs.readTextFile(kRatingFile), "10");
}

TEST(DocumentsFolder, FailedRenameLeavesNoTemporaryFile) {
    TempFolder tmp;
    DocumentsFolder docs(tmp.path());
    // A directory where the file should be: the rename over it fails.
    fs::create_directory(tmp / kRatingFile);
    writeBytes(tmp / kRatingFile / "inside", "x");
    LogCapture log;
    EXPECT_FALSE(docs.writeTextFile(kRatingFile, "1"));
    EXPECT_FALSE(docs.readTextFile(kRatingFile).has_value());
    EXPECT_FALSE(log.lines.empty());
    EXPECT_EQ(folderNames(tmp.path()), std::vector<std::string>{kRatingFile});
    EXPECT_EQ(readBytes(tmp / kRatingFile / "inside"), "x");
}

TEST(DocumentsFolder, ReadOnlyFolderRefusesWritesAndKeepsTheFile) {
    TempFolder tmp;
    DocumentsFolder docs(tmp.path());
    ASSERT_TRUE(docs.writeTextFile(kRatingFile, "1"));
    fs::permissions(tmp.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(
        services_test::asOrdinaryUser(tmp.path(), [&] { return !docs.writeTextFile(kRatingFile, "2"); }));
    fs::permissions(tmp.path(), fs::perms::owner_all);
    EXPECT_EQ(docs.readTextFile(kRatingFile), "1");
}

TEST(DocumentsFolder, GameFolderIsTheSdlPreferenceFolder) {
    TempFolder tmp;
    services_test::EnvGuard env;
    env.set("XDG_DATA_HOME", tmp.path().string());
    auto folder = eng::gameDocumentsFolder(kFolderNames);
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(fs::is_directory(*folder));
    EXPECT_EQ(fs::weakly_canonical(*folder), fs::weakly_canonical(tmp / "Sablewing" / "sablewing"));
}

// An XDG_DATA_HOME that is empty or relative counts as unset: the folder goes under HOME, never at the
// filesystem root or in the working folder; with no usable HOME either there is none.
TEST(DocumentsFolder, UnusableDataHomeCountsAsUnset) {
    struct Case {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;  // relative to the test's folder when it starts with '@'
        bool found;
    };
    const Case cases[] = {
        {"", "@home", true},
        {"data", "@home", true},
        {"./data", "@home", true},
        {std::nullopt, "@home", true},
        {"", "", false},
        {"data", "home", false},
        {std::nullopt, std::nullopt, false},
    };
    const bool rootHadIt = fs::exists("/Sablewing");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataHome.value_or("(unset)") + " / " + c.home.value_or("(unset)"));
        TempFolder tmp;
        fs::create_directory(tmp / "work");
        const fs::path previous = fs::current_path();
        fs::current_path(tmp / "work");
        services_test::EnvGuard env;
        env.set("XDG_DATA_HOME", c.dataHome);
        std::optional<std::string> home = c.home;
        if (home && home->starts_with('@')) home = (tmp / home->substr(1)).string();
        env.set("HOME", home);
        LogCapture log;
        const auto folder = eng::gameDocumentsFolder(kFolderNames);
        fs::current_path(previous);
        EXPECT_EQ(folder.has_value(), c.found);
        if (folder) {
            EXPECT_EQ(fs::weakly_canonical(*folder),
                      fs::weakly_canonical(tmp / "home" / ".local" / "share" / "Sablewing" / "sablewing"));
            EXPECT_TRUE(fs::is_directory(*folder));
        } else {
            EXPECT_FALSE(log.lines.empty());
        }
        EXPECT_TRUE(fs::is_empty(tmp / "work"));
        EXPECT_FALSE(fs::exists(tmp / "Sablewing"));
        if (!rootHadIt) {
            EXPECT_FALSE(fs::exists("/Sablewing"));
        }
        // SDL saw no XDG_DATA_HOME, but the game's environment is as it was.
        const char* after = std::getenv("XDG_DATA_HOME");
        EXPECT_EQ(after ? std::optional<std::string>(after) : std::nullopt, c.dataHome);
    }
}

// Without a preference folder the files go to a private folder of this user's in TMPDIR (or /tmp), and
// nothing planted under its name is ever used.
TEST(DocumentsFolder, FallbackIsAPrivateFolderOfThisUsers) {
    const std::string own = "sablewing-" + std::to_string(::geteuid());
    struct Case {
        const char* what;
        void (*arrange)(const fs::path& base, const fs::path& spot);
        bool usable;
    };
    const Case cases[] = {
        {"nothing there yet", [](const fs::path&, const fs::path&) {}, true},
        {"an own folder left open to others",
         [](const fs::path&, const fs::path& spot) {
             fs::create_directory(spot);
             fs::permissions(spot, fs::perms::all);
         },
         true},
        {"a link to someone's folder",
         [](const fs::path& base, const fs::path& spot) {
             fs::create_directory(base / "theirs");
             fs::create_directory_symlink(base / "theirs", spot);
         },
         false},
        {"a dangling link",
         [](const fs::path& base, const fs::path& spot) {
             fs::create_directory_symlink(base / "nowhere", spot);
         },
         false},
        {"a file", [](const fs::path&, const fs::path& spot) { writeBytes(spot, "x"); }, false},
        {"a folder of another user",
         [](const fs::path&, const fs::path& spot) {
             fs::create_directory(spot);
             if (::chown(spot.c_str(), 65534, 65534) != 0) fs::remove(spot);
         },
         ::geteuid() != 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        const fs::path spot = tmp / own;
        c.arrange(tmp.path(), spot);
        services_test::EnvGuard env;
        env.set("TMPDIR", tmp.path().string());
        LogCapture log;
        const auto folder = eng::privateFallbackFolder(kFolderNames.application);
        ASSERT_EQ(folder.has_value(), c.usable);
        if (folder) {
            EXPECT_EQ(*folder, spot);
            const auto status = fs::symlink_status(spot);
            EXPECT_EQ(status.type(), fs::file_type::directory);
            EXPECT_EQ(status.permissions(), fs::perms::owner_all);
        } else {
            EXPECT_FALSE(log.lines.empty());
        }
        if (fs::exists(tmp / "theirs")) {
            EXPECT_TRUE(fs::is_empty(tmp / "theirs"));
        }
    }
}

// A TMPDIR that is missing, empty or relative never stops the game: the documents folder does not need
// it, and the fallback then uses /tmp.
TEST(DocumentsFolder, UnusableTemporaryFolderIsNoReasonNotToStart) {
    const fs::path systemSpot = fs::path("/tmp") / ("sablewing-" + std::to_string(::geteuid()));
    const bool systemSpotWasThere = fs::exists(fs::symlink_status(systemSpot));
    for (const char* tmpdir : {"", "relative/tmp", "/nonexistent/sablewing-tmp"}) {
        SCOPED_TRACE(tmpdir);
        TempFolder tmp;
        services_test::EnvGuard env;
        env.set("TMPDIR", std::string(tmpdir));
        env.set("XDG_DATA_HOME", (tmp / "data").string());
        std::optional<fs::path> folder;
        EXPECT_NO_THROW(folder = eng::chooseDocumentsFolder(kFolderNames));
        ASSERT_TRUE(folder.has_value());
        EXPECT_EQ(fs::weakly_canonical(*folder),
                  fs::weakly_canonical(tmp / "data" / "Sablewing" / "sablewing"));

        env.set("XDG_DATA_HOME", std::string());
        env.set("HOME", std::string());
        EXPECT_NO_THROW(folder = eng::chooseDocumentsFolder(kFolderNames));
        EXPECT_EQ(folder, systemSpot);
    }
    if (!systemSpotWasThere) fs::remove(systemSpot);
}

// With no folder at all the game runs and saves nothing, and nothing lands in the working folder.
TEST(DocumentsFolder, NoFolderReadsNothingAndSavesNothing) {
    TempFolder tmp;
    const fs::path previous = fs::current_path();
    fs::current_path(tmp.path());
    writeBytes(tmp / kRatingFile, "2");
    writeBytes(tmp / kSettingsFile, R"({"numberofpieces": 16})");
    LogCapture log;
    DocumentsFolder docs{fs::path()};
    BoxStore store{fs::path()};
    EXPECT_FALSE(docs.readTextFile(kRatingFile).has_value());
    EXPECT_FALSE(docs.writeTextFile(kRatingFile, "10"));
    eng::Box& box = store.openBox(kSettings);
    EXPECT_TRUE(box.entries().empty());
    box.set("numberofpieces", 9);
    EXPECT_EQ(box.getNumber("numberofpieces"), 9.0);
    EXPECT_FALSE(box.save());
    fs::current_path(previous);
    EXPECT_EQ(readBytes(tmp / kRatingFile), "2");
    EXPECT_EQ(readBytes(tmp / kSettingsFile), R"({"numberofpieces": 16})");
    EXPECT_EQ(folderNames(tmp.path()), (std::vector<std::string>{kRatingFile, kSettingsFile}));
    EXPECT_FALSE(log.lines.empty());
}

// A damaged file gives the box what can still be read of it, and is kept aside by the next save, under
// a name no earlier kept file holds.
TEST(BoxStore, DamagedFilesKeepWhatCanBeReadAndAreKeptAsideAtTheNextSave) {
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> kept;  // the entries still read from it
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"truncated", "{\"numberofpieces\": 12, \"backh", {"numberofpieces"}},
        {"truncated in a number", "{\"numberofpieces\": 12, \"margin\": 4", {"numberofpieces"}},
        {"not JSON", "numberofpieces=12", {}},
        {"binary", std::string("\x00\xff\xfe{", 4), {}},
        {"an array", "[9, true]", {}},
        {"a number", "42", {}},
        {"a text", "\"settings\"", {}},
        {"null", "null", {}},
        {"two objects", "{\"a\":1}{\"b\":2}", {"a"}},
        {"zeros after the object", std::string("{\"a\":1}\0\0\0", 10), {"a"}},
        {"a number beyond a double", "{\"a\": 1, \"b\": 1e400, \"c\": true}", {"a", "c"}},
        {"bytes that are no UTF-8", "{\"a\": \"\xff\xfe\", \"b\": false, \"c\xc3\": 2}", {"b"}},
        {"commas and braces in texts and nested values",
         "{\"a\": \"x, \\\"}\", \"n\": [1, {\"m\": 2}], \"b\": 3, \"c\": nul",
         {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        writeBytes(tmp / kSettingsFile, c.content);
        // An earlier kept file is never overwritten: this one goes to the next number.
        writeBytes(tmp / "settings.json.corrupt-1", "earlier");
        LogCapture log;
        BoxStore store(tmp.path());
        eng::Box& box = store.openBox(kSettings);
        std::vector<std::string> kept;
        for (const auto& [key, value] : box.entries()) kept.push_back(key);
        EXPECT_EQ(kept, c.kept);
        EXPECT_FALSE(log.lines.empty());
        // Until the box is saved the damaged file stays where it is.
        EXPECT_EQ(readBytes(tmp / kSettingsFile), c.content);
        // The game's defaults then go in and save as usual; the damaged file is kept aside.
        box.set("numberofpieces", 9);
        EXPECT_TRUE(box.save());
        EXPECT_EQ(readBytes(tmp / "settings.json.corrupt-2"), c.content);
        EXPECT_EQ(readBytes(tmp / "settings.json.corrupt-1"), "earlier");
        EXPECT_EQ(BoxStore(tmp.path()).openBox(kSettings).getNumber("numberofpieces"), 9.0);
        // Once kept, later saves leave it alone.
        EXPECT_TRUE(box.save());
        EXPECT_EQ(folderNames(tmp.path()), (std::vector<std::string>{kSettingsFile, "settings.json.corrupt-1",
                                                                     "settings.json.corrupt-2"}));
    }
    // Entries read from a damaged file keep their values exactly.
    TempFolder tmp;
    writeBytes(tmp / kSettingsFile, "{\"p\": -420.5, \"t\": \"zh \\u4e2d\", \"f\": false, \"x\": ");
    BoxStore store(tmp.path());
    const eng::Box& box = store.openBox(kSettings);
    EXPECT_EQ(box.getNumber("p"), -420.5);
    EXPECT_EQ(box.getString("t"), "zh \xe4\xb8\xad");
    EXPECT_EQ(box.getBool("f"), false);
    EXPECT_EQ(box.entries().size(), 3u);
}

// A save that cannot write (a full disk) keeps the damaged file where it is, to be read again on the
// next start; the save after it keeps it aside.
TEST(BoxStore, DamagedFileStaysWhileItsReplacementCannotBeWritten) {
    TempFolder tmp;
    const std::string damaged = "{\"numberofpieces\": 24, \"backhelp\": fa";
    writeBytes(tmp / kSettingsFile, damaged);
    BoxStore store(tmp.path());
    eng::Box& box = store.openBox(kSettings);
    ASSERT_EQ(box.getNumber("numberofpieces"), 24.0);
    fs::permissions(tmp.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(services_test::asOrdinaryUser(tmp.path(), [&] { return !box.save(); }));
    fs::permissions(tmp.path(), fs::perms::owner_all);
    EXPECT_EQ(readBytes(tmp / kSettingsFile), damaged);
    EXPECT_EQ(folderNames(tmp.path()), std::vector<std::string>{kSettingsFile});
    EXPECT_TRUE(box.save());
    EXPECT_EQ(readBytes(tmp / "settings.json.corrupt-1"), damaged);
    EXPECT_EQ(BoxStore(tmp.path()).openBox(kSettings).getNumber("numberofpieces"), 24.0);
}

// Unreadable is not empty: a box file that is there but cannot be read is never saved over, and nothing
// is set aside or left beside it.
TEST(BoxStore, UnreadableFileIsLeftAloneAndNeverSavedOver) {
    const std::string choices = R"({"numberofpieces": 16, "backhelp": false, "starcount": 41})";
    struct Case {
        const char* what;
        void (*arrange)(const fs::path& file, const std::string& choices);
    };
    const Case cases[] = {
        {"no permission to read it",
         [](const fs::path& file, const std::string& text) {
             writeBytes(file, text);
             fs::permissions(file, fs::perms::none);
         }},
        {"a folder in its place",
         [](const fs::path& file, const std::string& text) {
             fs::create_directory(file);
             writeBytes(file / "inside", text);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        const fs::path file = tmp / kSettingsFile;
        c.arrange(file, choices);
        LogCapture log;
        // Start-up's part: open the box, put the defaults in, save.
        EXPECT_TRUE(services_test::asOrdinaryUser(tmp.path(), [&] {
            BoxStore store(tmp.path());
            eng::Box& box = store.openBox(kSettings);
            const bool startedEmpty = box.entries().empty();
            box.set("numberofpieces", 9);
            return startedEmpty && box.getNumber("numberofpieces") == 9.0 && !box.save();
        }));
        if (fs::is_directory(file)) {
            EXPECT_EQ(readBytes(file / "inside"), choices);
        } else {
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(readBytes(file), choices);
        }
        EXPECT_EQ(folderNames(tmp.path()), std::vector<std::string>{kSettingsFile});
        if (::geteuid() != 0) {
            EXPECT_FALSE(log.lines.empty());
        }
    }
}

// Things planted in a file's place that no run of the game writes: a link (to another user's file, to a
// secret, to nothing, to a folder) and a file far larger than any the game saves. None is read, none
// is written through, and each is kept aside itself (a link as a link) so its name is free again.
struct Planted {
    const char* what;
    // Puts the thing at `file`; `outside` is a folder of someone else's files to link to.
    void (*arrange)(const fs::path& file, const fs::path& outside);
    bool link;
};

// What a link may point at: a text the game would read as choices if it followed the link.
constexpr const char* kOutsideText = R"({"numberofpieces": 24, "backhelp": false})";

const Planted kPlanted[] = {
    {"a link to another user's file",
     [](const fs::path& file, const fs::path& outside) {
         writeBytes(outside / "theirs", kOutsideText);
         fs::create_symlink(outside / "theirs", file);
     },
     true},
    {"a relative link",
     [](const fs::path& file, const fs::path& outside) {
         writeBytes(outside / "theirs", kOutsideText);
         fs::create_symlink(fs::relative(outside / "theirs", file.parent_path()), file);
     },
     true},
    {"a link to nothing",
     [](const fs::path& file, const fs::path& outside) { fs::create_symlink(outside / "missing", file); },
     true},
    {"a link to a folder",
     [](const fs::path& file, const fs::path& outside) {
         fs::create_directory(outside / "folder");
         fs::create_symlink(outside / "folder", file);
     },
     true},
    {"a file of one byte over the limit",
     [](const fs::path& file, const fs::path&) {
         std::string text = kOutsideText;
         text.insert(1, eng::kMostFileBytes + 1 - text.size(), ' ');
         writeBytes(file, text);
     },
     false},
};

// Everything in `outside`, byte for byte (so a write through a link shows).
std::vector<std::pair<std::string, std::optional<std::string>>> contentsOf(const fs::path& outside) {
    std::vector<std::pair<std::string, std::optional<std::string>>> all;
    for (const std::string& name : folderNames(outside))
        all.emplace_back(name,
                         fs::is_regular_file(outside / name) ? readBytes(outside / name) : std::nullopt);
    return all;
}

TEST(BoxStore, LinksAndOversizedFilesAreNeverReadAndAreKeptAsideAtTheSave) {
    for (const Planted& p : kPlanted) {
        SCOPED_TRACE(p.what);
        TempFolder tmp, outside;
        const fs::path file = tmp / kSettingsFile;
        p.arrange(file, outside.path());
        writeBytes(tmp / "settings.json.corrupt-1", "earlier");
        const auto before = contentsOf(outside.path());
        const auto planted = fs::symlink_status(file).type();
        const auto linkTarget = p.link ? fs::read_symlink(file) : fs::path();
        LogCapture log;
        BoxStore store(tmp.path());
        eng::Box& box = store.openBox(kSettings);
        EXPECT_TRUE(box.entries().empty());
        EXPECT_TRUE(box.setAsidePending());
        EXPECT_FALSE(log.lines.empty());
        box.set("numberofpieces", 9);
        ASSERT_TRUE(box.save());
        // Nothing outside changed; the planted thing itself is kept aside, the earlier kept file stays.
        EXPECT_EQ(contentsOf(outside.path()), before);
        const fs::path aside = tmp / "settings.json.corrupt-2";
        EXPECT_EQ(fs::symlink_status(aside).type(), planted);
        if (p.link) {
            EXPECT_EQ(fs::read_symlink(aside), linkTarget);
        }
        EXPECT_EQ(readBytes(tmp / "settings.json.corrupt-1"), "earlier");
        EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
        EXPECT_EQ(BoxStore(tmp.path()).openBox(kSettings).entries(),
                  (std::map<std::string, BoxValue, std::less<>>{{"numberofpieces", 9}}));
    }
    // A file of just the limit is still the box's own.
    TempFolder tmp;
    std::string text = kOutsideText;
    text.insert(1, eng::kMostFileBytes - text.size(), ' ');
    writeBytes(tmp / kSettingsFile, text);
    BoxStore store(tmp.path());
    EXPECT_EQ(store.openBox(kSettings).getNumber("numberofpieces"), 24.0);
    EXPECT_FALSE(store.openBox(kSettings).setAsidePending());
}

// The same for "rating.data" and the documents folder's other files: the read gives nothing and keeps
// the planted thing aside at once, so the name is free and the next write makes a file of its own.
TEST(DocumentsFolder, LinksAndOversizedFilesAreNeverReadAndAreKeptAside) {
    for (const Planted& p : kPlanted) {
        SCOPED_TRACE(p.what);
        TempFolder tmp, outside;
        const fs::path file = tmp / kRatingFile;
        p.arrange(file, outside.path());
        writeBytes(tmp / "rating.data.corrupt-1", "earlier");
        const auto before = contentsOf(outside.path());
        const auto planted = fs::symlink_status(file).type();
        DocumentsFolder docs(tmp.path());
        LogCapture log;
        EXPECT_EQ(docs.readTextFile(kRatingFile), std::nullopt);
        EXPECT_FALSE(log.lines.empty());
        EXPECT_FALSE(docs.hasEntry(kRatingFile));
        EXPECT_EQ(fs::symlink_status(tmp / "rating.data.corrupt-2").type(), planted);
        EXPECT_EQ(readBytes(tmp / "rating.data.corrupt-1"), "earlier");
        ASSERT_TRUE(docs.writeTextFile(kRatingFile, "0"));
        EXPECT_EQ(docs.readTextFile(kRatingFile), "0");
        EXPECT_EQ(contentsOf(outside.path()), before);
        EXPECT_EQ(folderNames(tmp.path()),
                  (std::vector<std::string>{kRatingFile, "rating.data.corrupt-1", "rating.data.corrupt-2"}));
    }
}

using Entries = std::map<std::string, BoxValue, std::less<>>;

Entries entriesOf(const fs::path& folder) {
    return BoxStore(folder).openBox(kSettings).entries();
}

// A save that finds the file on disk unusable (put there by something else while the game runs) writes
// the whole box as this copy holds it, with what could still be read from the file on it and this
// copy's changes on top; the unusable file is kept aside.
TEST(BoxStore, ASaveThatCannotReadTheFileWholeWritesTheWholeBox) {
    struct Case {
        const char* what;
        void (*arrange)(const fs::path& file, const fs::path& outside);
        fs::file_type kept;
        int pieces;  // what the file holds after the save: the box's 16, or what the damaged file still gave
    };
    const Case cases[] = {
        {"it grew past the bound",
         [](const fs::path& file, const fs::path&) {
             writeBytes(file, readBytes(file).value_or("") + std::string(eng::kMostFileBytes, ' '));
         },
         fs::file_type::regular, 16},
        {"a link took its place",
         [](const fs::path& file, const fs::path& outside) {
             writeBytes(outside / "theirs", R"({"numberofpieces": 24})");
             fs::remove(file);
             fs::create_symlink(outside / "theirs", file);
         },
         fs::file_type::symlink, 16},
        {"it was cut short",
         [](const fs::path& file, const fs::path&) {
             writeBytes(file, R"({"numberofpieces": 20, "starcount": 41, "margin": 3)");
         },
         fs::file_type::regular, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp, outside;
        const fs::path file = tmp / kSettingsFile;
        writeBytes(
            file,
            R"({"pickedad": 2, "numberofpieces": 16, "backhelp": false, "margin": 30, "starcount": 41})");
        BoxStore store(tmp.path());
        eng::Box& box = store.openBox(kSettings);
        // Start-up counts the launch and saves; later a choice is made and a count removed, unsaved.
        ASSERT_TRUE(
            box.update([](eng::Box& b) { b.set("pickedad", b.getNumber("pickedad").value_or(0) + 1); }));
        box.set("outline", false);
        box.remove("starcount");
        c.arrange(file, outside.path());
        LogCapture log;
        ASSERT_TRUE(box.save());
        EXPECT_FALSE(log.lines.empty());
        const Entries expected = {{"backhelp", false},
                                  {"margin", 30},
                                  {"numberofpieces", c.pieces},
                                  {"outline", false},
                                  {"pickedad", 3}};
        EXPECT_EQ(entriesOf(tmp.path()), expected);
        EXPECT_EQ(box.entries(), expected);
        EXPECT_EQ(fs::symlink_status(tmp / "settings.json.corrupt-1").type(), c.kept);
        if (fs::exists(outside / "theirs")) {
            EXPECT_EQ(readBytes(outside / "theirs"), R"({"numberofpieces": 24})");
        }
    }
}

// A file near the bound comes back larger when written again (each 1 is written 1.0): the save leaves
// out the entries the game does not know, so it never writes a file it would refuse to read, and keeps
// the file that held them aside.
TEST(BoxStore, NoSaveWritesAFileTheGameWouldRefuseToRead) {
    const std::string own = R"({"numberofpieces": 16, "pickedad": 2, "backhelp": false)";
    // Foreign entries of small whole numbers after the box's own, in about `bytes` bytes.
    const auto withForeign = [&](std::size_t bytes) {
        std::string text = own;
        for (int i = 0; text.size() + 16 < bytes; ++i) {
            const std::string n = std::to_string(1000000 + i);
            text += ",\"f" + n + "\":1";
        }
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
    };
    std::string exact = withForeign(eng::kMostFileBytes);
    exact += std::string(eng::kMostFileBytes - 1 - exact.size(), ' ');
    const Case cases[] = {
        {"nine tenths of the bound", withForeign(eng::kMostFileBytes * 9 / 10) + "}"},
        {"just the bound", exact + "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.text.size(), eng::kMostFileBytes);
        TempFolder tmp;
        writeBytes(tmp / kSettingsFile, c.text);
        BoxStore store(tmp.path());
        eng::Box& box = store.openBox(kSettings);
        ASSERT_EQ(box.getNumber("f1000000"), 1.0);
        const std::string_view ownKeys[] = {"numberofpieces", "pickedad", "backhelp", "margin"};
        box.nameOwnKeys(ownKeys);
        LogCapture log;
        ASSERT_TRUE(box.update([](eng::Box& b) {
            b.set("pickedad", b.getNumber("pickedad").value_or(0) + 1);
            b.setIfAbsent("margin", 40);
        }));
        EXPECT_FALSE(log.lines.empty());
        EXPECT_LE(fs::file_size(tmp / kSettingsFile), eng::kMostFileBytes);
        const Entries expected = {
            {"backhelp", false}, {"margin", 40}, {"numberofpieces", 16}, {"pickedad", 3}};
        EXPECT_EQ(entriesOf(tmp.path()), expected);
        EXPECT_EQ(box.entries(), expected);
        // The entries left out stay on the disk, in the file kept aside.
        EXPECT_TRUE(readBytes(tmp / "settings.json.corrupt-1") == c.text);
        // Later saves go on as usual, and keep nothing more aside.
        box.set("outline", false);
        ASSERT_TRUE(box.save());
        EXPECT_EQ(entriesOf(tmp.path()).size(), 5u);
        EXPECT_EQ(folderNames(tmp.path()),
                  (std::vector<std::string>{kSettingsFile, "settings.json.corrupt-1"}));
    }
    // Should the box's own entries alone pass the bound, nothing is written at all.
    TempFolder tmp;
    writeBytes(tmp / kSettingsFile, own + "}");
    BoxStore store(tmp.path());
    eng::Box& box = store.openBox(kSettings);
    box.set("note", std::string(eng::kMostFileBytes, 'x'));
    LogCapture log;
    EXPECT_FALSE(box.save());
    EXPECT_EQ(readBytes(tmp / kSettingsFile), own + "}");
    EXPECT_EQ(folderNames(tmp.path()), std::vector<std::string>{kSettingsFile});
}

// Where the folder allows the game no hard link to the old file (as an ordinary user, one of root's
// under protected hard links), the save keeps it aside by a rename, and that rename never replaces a
// file kept earlier.
TEST(BoxStore, KeepingAsideWithoutALinkNeverReplacesAnEarlierKeptFile) {
    TempFolder tmp;
    const std::string damaged = R"({"numberofpieces": 24, "backhelp": fa)";
    writeBytes(tmp / kSettingsFile, damaged);
    writeBytes(tmp / "settings.json.corrupt-1", "earlier");
    EXPECT_TRUE(services_test::asOrdinaryUser(tmp.path(), [&] {
        BoxStore store(tmp.path());
        eng::Box& box = store.openBox(kSettings);
        box.set("margin", 30);
        return box.save();
    }));
    EXPECT_EQ(readBytes(tmp / "settings.json.corrupt-1"), "earlier");
    EXPECT_EQ(readBytes(tmp / "settings.json.corrupt-2"), damaged);
    EXPECT_EQ(entriesOf(tmp.path()), (Entries{{"margin", 30}, {"numberofpieces", 24}}));
}

// With every kept-aside name taken, keeping a file aside (at a box's save, or when the documents folder
// finds an oversized file) replaces the oldest kept file and leaves the others as they are, so the
// save still goes through.
TEST(DocumentsFolder, EveryKeptNameTakenTheOldestKeptFileGivesWay) {
    const std::string damaged = R"({"numberofpieces": 24, "backhelp": fa)";
    const std::string oversized = "2" + std::string(eng::kMostFileBytes, ' ');
    struct Case {
        const char* what;
        const char* name;
        const std::string* content;
        bool box;
    };
    const Case cases[] = {
        {"a damaged settings file at the box's save", kSettingsFile, &damaged, true},
        {"an oversized rating file at its read", kRatingFile, &oversized, false},
    };
    constexpr int kOldest = 517;
    const auto changed = [](const fs::path& p) {
        struct stat st {};
        ::lstat(p.c_str(), &st);
        return std::pair(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        const std::string aside = std::string(c.name) + ".corrupt-";
        // The one kept first is in the middle of the numbers; every other one is kept after it.
        writeBytes(tmp / (aside + std::to_string(kOldest)), "kept " + std::to_string(kOldest));
        const auto first = changed(tmp / (aside + std::to_string(kOldest)));
        do {
            writeBytes(tmp / "probe", "x");
        } while (changed(tmp / "probe") <= first);
        fs::remove(tmp / "probe");
        for (int n = 1; n <= eng::kMostKeptFiles; ++n)
            if (n != kOldest) writeBytes(tmp / (aside + std::to_string(n)), "kept " + std::to_string(n));
        writeBytes(tmp / c.name, *c.content);
        if (c.box) {
            BoxStore store(tmp.path());
            eng::Box& box = store.openBox(kSettings);
            box.set("margin", 30);
            EXPECT_TRUE(box.save());
            EXPECT_EQ(entriesOf(tmp.path()), (Entries{{"margin", 30}, {"numberofpieces", 24}}));
        } else {
            DocumentsFolder docs(tmp.path());
            EXPECT_EQ(docs.readTextFile(c.name), std::nullopt);
            EXPECT_FALSE(docs.hasEntry(c.name));
            EXPECT_TRUE(docs.writeTextFile(c.name, "0"));
        }
        EXPECT_EQ(readBytes(tmp / (aside + std::to_string(kOldest))), *c.content);
        int untouched = 0;
        for (int n = 1; n <= eng::kMostKeptFiles; ++n)
            if (n != kOldest)
                untouched += readBytes(tmp / (aside + std::to_string(n))) == "kept " + std::to_string(n);
        EXPECT_EQ(untouched, eng::kMostKeptFiles - 1);
        EXPECT_EQ(folderNames(tmp.path()).size(), static_cast<std::size_t>(eng::kMostKeptFiles) + 1);
    }
}

// Two copies of the game on one folder, each with its own store: whatever one saved, the other's later
// saves keep, and a count read and raised under update() never goes back.
TEST(BoxStore, SavesKeepWhatAnotherCopySavedMeanwhile) {
    TempFolder tmp;
    {
        BoxStore first(tmp.path());
        eng::Box& box = first.openBox(kSettings);
        box.set("pickedad", 1);
        box.set("outline", true);
        box.set("margin", 40);
        ASSERT_TRUE(box.save());
    }
    BoxStore storeA(tmp.path()), storeB(tmp.path());
    eng::Box& a = storeA.openBox(kSettings);
    eng::Box& b = storeB.openBox(kSettings);
    const auto raise = [](eng::Box& box) { box.set("pickedad", box.getNumber("pickedad").value_or(0) + 1); };
    ASSERT_TRUE(a.update(raise));
    ASSERT_TRUE(b.update(raise));  // b read 1 when it opened; the file says 2 by now
    EXPECT_EQ(b.getNumber("pickedad"), 3.0);

    a.set("numberofpieces", 16);
    ASSERT_TRUE(a.save());
    b.set("backhelp", false);
    EXPECT_TRUE(b.remove("outline"));
    ASSERT_TRUE(b.save());
    EXPECT_EQ(b.getNumber("numberofpieces"), 16.0);  // the box holds what the file holds after a save
    // Each copy quits, saving again with nothing new (a first quit, then the other).
    ASSERT_TRUE(a.save());
    ASSERT_TRUE(b.save());
    const std::map<std::string, BoxValue, std::less<>> expected = {
        {"backhelp", false}, {"margin", 40}, {"numberofpieces", 16}, {"pickedad", 3}};
    EXPECT_EQ(BoxStore(tmp.path()).openBox(kSettings).entries(), expected);
    EXPECT_EQ(a.entries(), expected);

    // The copy that saves a choice last holds it; a change that failed to save goes with the next save.
    a.set("numberofpieces", 20);
    b.set("numberofpieces", 24);
    ASSERT_TRUE(b.save());
    fs::permissions(tmp.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(services_test::asOrdinaryUser(tmp.path(), [&] { return !a.save(); }));
    fs::permissions(tmp.path(), fs::perms::owner_all);
    EXPECT_EQ(BoxStore(tmp.path()).openBox(kSettings).getNumber("numberofpieces"), 24.0);
    ASSERT_TRUE(a.save());
    EXPECT_EQ(BoxStore(tmp.path()).openBox(kSettings).getNumber("numberofpieces"), 20.0);
}

// While one copy holds the folder's lock (between its read of the file and its write), another copy's
// save waits for it, and then goes through.
TEST(BoxStore, SaveWaitsWhileAnotherCopyHoldsTheFolder) {
    TempFolder tmp;
    std::optional<eng::FolderLock> lock;
    lock.emplace(tmp.path());
    ASSERT_TRUE(lock->held());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        BoxStore store(tmp.path());
        eng::Box& box = store.openBox(kSettings);
        box.set("numberofpieces", 16);
        ::_exit(box.save() ? 0 : 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // far less than a save's patience
    EXPECT_FALSE(fs::exists(tmp / kSettingsFile));
    lock.reset();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(BoxStore(tmp.path()).openBox(kSettings).getNumber("numberofpieces"), 16.0);
}

TEST(BoxStore, EntriesOfOddKindsAreDroppedAlone) {
    TempFolder tmp;
    writeBytes(tmp / kSettingsFile,
               R"({"numberofpieces": 16, "gone1": null, "backhelp": false, "gone2": [1, 2],
                   "margin": 40.5, "gone3": {"x": 1}, "lastscene": "menu"})");
    LogCapture log;
    BoxStore reopened(tmp.path());
    eng::Box& box = reopened.openBox(kSettings);
    EXPECT_EQ(box.entries().size(), 4u);
    EXPECT_EQ(box.getNumber("numberofpieces"), 16.0);
    EXPECT_EQ(box.getBool("backhelp"), false);
    EXPECT_EQ(box.getNumber("margin"), 40.5);
    EXPECT_EQ(box.getString("lastscene"), "menu");
    EXPECT_FALSE(box.has("gone1") || box.has("gone2") || box.has("gone3"));
    EXPECT_FALSE(log.lines.empty());
    // The box cannot write them back: the save keeps the file aside first.
    const auto original = readBytes(tmp / kSettingsFile);
    EXPECT_TRUE(box.save());
    EXPECT_EQ(readBytes(tmp / "settings.json.corrupt-1"), original);
    // A good file is read in place: nothing is set aside.
    BoxStore again(tmp.path());
    EXPECT_TRUE(again.openBox(kSettings).save());
    EXPECT_EQ(folderNames(tmp.path()), (std::vector<std::string>{kSettingsFile, "settings.json.corrupt-1"}));
}

TEST(BoxStore, ValuesRoundTripExactly) {
    TempFolder tmp;
    const double numbers[] = {123.456789,
                              0.1,
                              1.0 / 3.0,
                              100,
                              9,
                              -0.0,
                              1e-300,
                              6.02214076e23,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(),
                              9007199254740993.0,
                              287.49999999999994};
    {
        BoxStore store(tmp.path());
        eng::Box& box = store.openBox(kSettings);
        for (std::size_t i = 0; i < std::size(numbers); ++i) box.set("n" + std::to_string(i), numbers[i]);
        box.set("flag", true);
        box.set("off", false);
        box.set("text", "zh-Hant \xe4\xb8\xad\xe6\x96\x87 \"quoted\"\n\ttab");
        box.set("empty", "");
        ASSERT_TRUE(box.save());
    }
    // The file is one JSON object.
    auto text = readBytes(tmp / kSettingsFile);
    ASSERT_TRUE(text && !text->empty());
    EXPECT_EQ(text->front(), '{');
    EXPECT_EQ(text->back(), '}');

    BoxStore reopened(tmp.path());
    eng::Box& box = reopened.openBox(kSettings);
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        auto n = box.getNumber("n" + std::to_string(i));
        ASSERT_TRUE(n.has_value()) << i;
        EXPECT_EQ(*n, numbers[i]) << i;
        EXPECT_EQ(std::signbit(*n), std::signbit(numbers[i])) << i;
    }
    EXPECT_EQ(box.getBool("flag"), true);
    EXPECT_EQ(box.getBool("off"), false);
    EXPECT_EQ(box.getString("text"), "zh-Hant \xe4\xb8\xad\xe6\x96\x87 \"quoted\"\n\ttab");
    EXPECT_EQ(box.getString("empty"), "");
    // Kinds are kept apart: a number is no boolean, a boolean no number.
    EXPECT_FALSE(box.getBool("n3").has_value());
    EXPECT_FALSE(box.getNumber("flag").has_value());
}

TEST(BoxStore, OneBoxPerNameAndNothingPersistsWithoutSave) {
    TempFolder tmp;
    BoxStore store(tmp.path());
    eng::Box& a = store.openBox(kSettings);
    eng::Box& b = store.openBox(kSettings);
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &store.openBox("other"));

    a.set("puzzleplace", 87.25);
    EXPECT_EQ(b.getNumber("puzzleplace"), 87.25);  // read back at once, through either
    EXPECT_TRUE(a.setIfAbsent("starcount", 0));
    EXPECT_FALSE(a.setIfAbsent("starcount", 5));
    EXPECT_EQ(a.getNumber("starcount"), 0.0);
    a.set("starcount", "text now");
    EXPECT_EQ(a.getString("starcount"), "text now");
    EXPECT_FALSE(fs::exists(tmp / kSettingsFile));
    EXPECT_FALSE(BoxStore(tmp.path()).openBox(kSettings).has("puzzleplace"));

    ASSERT_TRUE(a.save());
    EXPECT_EQ(BoxStore(tmp.path()).openBox(kSettings).getNumber("puzzleplace"), 87.25);
    a.set("puzzleplace", 100);
    EXPECT_EQ(BoxStore(tmp.path()).openBox(kSettings).getNumber("puzzleplace"), 87.25);
}

TEST(BoxStore, FailedSaveLeavesThePreviousFileWhole) {
    TempFolder tmp;
    BoxStore store(tmp.path());
    eng::Box& box = store.openBox(kSettings);
    box.set("numberofpieces", 12);
    ASSERT_TRUE(box.save());
    const auto saved = readBytes(tmp / kSettingsFile);

    // A crash between write and rename left a temporary file: it is not read as the box.
    writeBytes(eng::temporaryPathFor(tmp / kSettingsFile), "{\"numberofpieces\": 24");
    EXPECT_EQ(BoxStore(tmp.path()).openBox(kSettings).getNumber("numberofpieces"), 12.0);

    // A save that cannot write (the folder has become read-only) fails: the old file stays.
    box.set("numberofpieces", 20);
    fs::permissions(tmp.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(services_test::asOrdinaryUser(tmp.path(), [&] { return !box.save(); }));
    fs::permissions(tmp.path(), fs::perms::owner_all);
    EXPECT_EQ(readBytes(tmp / kSettingsFile), saved);
    EXPECT_EQ(box.getNumber("numberofpieces"), 20.0);  // the box itself keeps what was set

    // A folder left under the temporary's name does not stop the next save.
    fs::remove(eng::temporaryPathFor(tmp / kSettingsFile));
    fs::create_directory(eng::temporaryPathFor(tmp / kSettingsFile));
    writeBytes(eng::temporaryPathFor(tmp / kSettingsFile) / "x", "x");
    EXPECT_TRUE(box.save());
    EXPECT_EQ(BoxStore(tmp.path()).openBox(kSettings).getNumber("numberofpieces"), 20.0);
}

TEST(BoxStore, BadBoxNamesLiveInMemoryOnly) {
    TempFolder tmp;
    fs::create_directory(tmp / "docs");
    BoxStore store(tmp / "docs");
    LogCapture log;
    eng::Box& box = store.openBox("../escape");
    box.set("k", 1);
    EXPECT_EQ(box.getNumber("k"), 1.0);
    EXPECT_FALSE(box.save());
    // A change run through update() still reaches the box in memory.
    EXPECT_FALSE(box.update([](eng::Box& b) { b.set("k", 2); }));
    EXPECT_EQ(box.getNumber("k"), 2.0);
    EXPECT_FALSE(fs::exists(tmp / "escape.json"));
    EXPECT_TRUE(fs::is_empty(tmp / "docs"));
}

TEST(BoxValue, KindsDoNotConvert) {
    EXPECT_TRUE(BoxValue(3).isNumber());
    EXPECT_TRUE(BoxValue(2.5f).isNumber());
    EXPECT_TRUE(BoxValue(true).isBool());
    EXPECT_TRUE(BoxValue("yes").isString());  // a literal is a text, never a boolean
    EXPECT_FALSE(BoxValue(1).asBool().has_value());
    EXPECT_EQ(BoxValue("9").asNumber(), std::nullopt);
    EXPECT_EQ(BoxValue(1), BoxValue(1.0));
    EXPECT_FALSE(BoxValue(1) == BoxValue(true));
}

}  // namespace
