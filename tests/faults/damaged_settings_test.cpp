// The whole game started on settings files damaged in every way a disk, a crash or a hand can damage
// them: empty, cut at every byte, zero-filled, with trailing garbage, with values of the wrong JSON type,
// with numbers no double holds, with bytes that are no UTF-8. Every launch must reach the title, keep
// every value that is still whole and usable in the file, give the rest their defaults, save a file
// that holds only usable values, and keep the damaged file aside without overwriting one kept earlier.
// Links and oversized files in their place are kept aside unread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/box_store.hpp"
#include "shell/scene_names.hpp"
#include "shell/settings.hpp"
#include "tests/faults/fault_support.hpp"
#include "tests/faults/launch.hpp"
#include "tests/support/game_fixture.hpp"

namespace {

namespace fs = std::filesystem;
namespace settings = shell::settings;
using eng::BoxValue;
using faults::readBytes;
using faults::writeBytes;

// One entry of a settings file as it stands in the text: its key and its value's text.
struct Entry {
    std::string key;
    std::string value;
    std::string text() const { return "\"" + key + "\":" + value; }
};

// A parent's choices and the game's counters, none of them a default.
const std::vector<std::pair<std::string, BoxValue>>& choices() {
    static const std::vector<std::pair<std::string, BoxValue>> c = {
        {settings::kAdsActive, false},    {settings::kBackHelp, false}, {settings::kMargin, 25.5},
        {settings::kNumberOfPieces, 24},  {settings::kOutline, false},  {settings::kPickedAd, 3},
        {settings::kPuzzlePlace, -420.5}, {settings::kStarCount, 41},   {settings::kStarted, true}};
    return c;
}

// The entries of the choices, in the order and form the game writes them.
std::vector<Entry> goodEntries() {
    std::vector<Entry> entries;
    for (const auto& [key, value] : choices()) {
        const std::string one = eng::encodeBoxText({{key, value}});  // {"key":value}
        entries.push_back({key, one.substr(one.find(':') + 1, one.size() - one.find(':') - 2)});
    }
    return entries;
}

std::string join(const std::vector<Entry>& entries) {
    std::string text = "{";
    for (std::size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i].text();
    return text + "}";
}

// The box's value of an entry read on its own: absent when the entry is no JSON or holds no number,
// boolean or text.
std::optional<BoxValue> readOnItsOwn(const Entry& e) {
    const nlohmann::json j = nlohmann::json::parse("{" + e.text() + "}", nullptr, false);
    if (j.is_discarded() || !j.is_object() || j.size() != 1) return std::nullopt;
    const nlohmann::json& v = j.begin().value();
    if (v.is_boolean()) return BoxValue(v.get<bool>());
    if (v.is_number()) return BoxValue(v.get<double>());
    if (v.is_string()) return BoxValue(v.get<std::string>());
    return std::nullopt;
}

// Whether the game can use a stored value (the rules start-up and the scenes read them by).
bool usable(const std::string& key, const BoxValue& v) {
    const auto n = v.asNumber();
    if (key == settings::kNumberOfPieces)
        return n && (*n == 9 || *n == 12 || *n == 16 || *n == 20 || *n == 24);
    if (key == settings::kMargin) return n && std::isfinite(*n) && *n > 0;
    if (key == settings::kBackHelp || key == settings::kOutline || key == settings::kAdsActive)
        return v.isBool();
    if (key == settings::kPickedAd) return n && std::isfinite(*n) && *n >= 0 && std::floor(*n) == *n;
    if (key == settings::kPuzzlePlace) return n && std::isfinite(*n);
    if (key == settings::kStarted) return v.isBool();
    return true;  // "starcount", a count the game keeps but never judges, and keys of no setting
}

// Whether a launch must keep the file aside: it is no whole JSON object, holds an entry the box cannot
// hold (null, array, object), or holds a setting the game cannot use.
bool mustBeKeptAside(const std::string& bytes) {
    if (bytes.find('\0') != std::string::npos || !nlohmann::json::accept(bytes)) return true;
    const nlohmann::json j = nlohmann::json::parse(bytes);
    if (!j.is_object()) return true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const Entry e{it.key(), it.value().dump()};
        const std::optional<BoxValue> v = readOnItsOwn(e);
        if (!v || !usable(it.key(), *v)) return true;
    }
    return false;
}

// What a launch leaves a key at: the value the file gave it, or the default.
BoxValue afterLaunch(const std::string& key, const std::optional<BoxValue>& kept) {
    if (key == settings::kPickedAd) {
        if (!kept) return 1;
        const double n = *kept->asNumber();
        return n >= settings::kPickedAdLimit ? n : n + 1;
    }
    if (kept) return *kept;
    if (key == settings::kNumberOfPieces) return settings::kDefaultNumberOfPieces;
    if (key == settings::kMargin) return settings::kDefaultMargin;
    if (key == settings::kStarCount) return 0;
    return true;  // the three flags
}

// One damaged file: its bytes and, for each key of the game, the value still whole in it (absent when
// the damage took the entry).
struct Damage {
    std::string kind;
    std::string bytes;
    std::map<std::string, std::optional<BoxValue>> whole;
};

// A file made of entries, some of them damaged (and so not counted as whole).
Damage fromEntries(std::string kind, const std::vector<Entry>& entries,
                   const std::vector<std::string>& damagedKeys, const std::string& after = "") {
    Damage d{std::move(kind), join(entries) + after, {}};
    for (const auto& [key, value] : choices()) d.whole[key] = std::nullopt;
    for (const Entry& e : entries) {
        if (!d.whole.count(e.key)) continue;
        if (std::find(damagedKeys.begin(), damagedKeys.end(), e.key) != damagedKeys.end()) continue;
        d.whole[e.key] = readOnItsOwn(e);
    }
    return d;
}

// The file cut to `length` bytes (then followed by `tail`): an entry is whole when its end (the comma
// or brace after it) is inside the cut.
Damage cut(std::string kind, std::size_t length, const std::string& tail = "") {
    const std::vector<Entry> entries = goodEntries();
    const std::string text = join(entries);
    Damage d{std::move(kind), text.substr(0, length) + tail, {}};
    std::size_t end = 0;
    for (const Entry& e : entries) {
        end += 1 + e.text().size();  // "{" or "," before it, then the entry; its end follows
        d.whole[e.key] = end < length ? readOnItsOwn(e) : std::nullopt;
    }
    return d;
}

// The damaged files of one kind of damage.
std::vector<Damage> damagedFiles(const std::string& kind) {
    std::vector<Damage> out;
    const std::vector<Entry> good = goodEntries();
    const std::string text = join(good);
    EXPECT_EQ(text, eng::encodeBoxText({choices().begin(), choices().end()})) << "the game's own form";
    if (kind == "cut") {
        out.push_back(cut("empty", 0));
        out.push_back(cut("only spaces", 0, " \n\t "));
        for (std::size_t n = 1; n < text.size(); ++n)
            out.push_back(cut("cut after " + std::to_string(n) + " bytes", n));
    }
    if (kind == "zeros") {
        out.push_back(cut("all zeros", 0, std::string(text.size(), '\0')));
        for (std::size_t n = 1; n < text.size(); n += 9)
            out.push_back(
                cut("zeros after " + std::to_string(n) + " bytes", n, std::string(text.size() - n, '\0')));
        out.push_back(cut("zeros in place of the closing brace", text.size() - 1, std::string(1, '\0')));
    }
    if (kind == "garbage") {
        std::mt19937 rng(16);
        std::string noise;
        for (int i = 0; i < 64; ++i) noise += static_cast<char>(rng() & 0xff);
        const std::pair<const char*, std::string> garbage[] = {
            {"a letter", "x"},
            {"braces", "}}]"},
            {"another object", "\n{\"numberofpieces\":12}"},
            {"zeros", std::string(16, '\0')},
            {"random bytes", noise},
            {"the file again", text}};
        for (const auto& [what, tail] : garbage)
            out.push_back(fromEntries(std::string("garbage after it: ") + what, good, {}, tail));
    }

    // Values of the wrong JSON type, one key at a time.
    const std::map<std::string, std::vector<std::string>> wrong = {
        {settings::kNumberOfPieces, {"\"24\"", "null", "[24]", "{\"n\":24}", "true", "24.5", "-24"}},
        {settings::kMargin, {"\"25.5\"", "null", "[]", "false", "0", "-25.5"}},
        {settings::kBackHelp, {"\"false\"", "0", "null", "[false]", "{}"}},
        {settings::kOutline, {"\"no\"", "1", "null"}},
        {settings::kAdsActive, {"\"false\"", "0.0", "{\"x\":false}"}},
        {settings::kPickedAd, {"\"3\"", "null", "true", "2.5", "-1"}},
        {settings::kStarCount, {"\"41\"", "null", "[41]"}},
        {settings::kStarted, {"\"yes\"", "1"}},
        {settings::kPuzzlePlace, {"\"-420.5\"", "null", "true"}},
    };
    // Numbers no double holds, or that no setting allows.
    const char* huge[] = {"1e400",  "-1e400",  "1e308", "-1e308", "123456789012345678901234567890",
                          "1e-400", "4.9e-324"};
    if (kind == "wrong types")
        for (const auto& [key, values] : wrong)
            for (const std::string& v : values) {
                std::vector<Entry> entries = good;
                for (Entry& e : entries)
                    if (e.key == key) e.value = v;
                out.push_back(fromEntries(key + " holds " + v, entries, {}));
            }
    if (kind == "huge numbers")
        for (const char* key : {settings::kNumberOfPieces, settings::kMargin, settings::kPickedAd,
                                settings::kStarCount, settings::kPuzzlePlace})
            for (const char* v : huge) {
                std::vector<Entry> entries = good;
                for (Entry& e : entries)
                    if (e.key == key) e.value = v;
                out.push_back(fromEntries(std::string(key) + " holds " + v, entries, {}));
            }

    if (kind != "not UTF-8") return out;
    // Bytes that are no UTF-8: in a text of the file, in a key, in a value.
    const auto withText = [&](const std::string& key, const std::string& value) {
        std::vector<Entry> entries = good;
        entries.insert(entries.begin() + 2, Entry{key, value});
        return entries;
    };
    out.push_back(fromEntries("a text with a stray byte", withText("lastscene", "\"ti\xfftle\""), {}));
    out.push_back(fromEntries("a text with an overlong sequence", withText("lastscene", "\"\xc0\xaf\""), {}));
    out.push_back(fromEntries("a text cut inside a character", withText("lastscene", "\"\xe4\xb8\""), {}));
    out.push_back(fromEntries("a key with a stray byte", withText("sc\x80ne", "1"), {}));
    for (const auto& [key, value] : choices()) {
        std::vector<Entry> entries = good;
        for (Entry& e : entries)
            if (e.key == key) e.key.insert(2, "\xfe");
        out.push_back(fromEntries(key + "'s key with a stray byte", entries, {key}));
        entries = good;
        for (Entry& e : entries)
            if (e.key == key) e.value.insert(1, "\xff");
        out.push_back(fromEntries(key + "'s value with a stray byte", entries, {key}));
    }
    return out;
}

class DamagedSettings : public testing::TestWithParam<const char*> {};

TEST_P(DamagedSettings, TheGameStartsKeepsEveryUsableValueAndKeepsTheFileAside) {
    const std::vector<Damage> damages = damagedFiles(GetParam());
    ASSERT_FALSE(damages.empty());
    int launches = 0, titles = 0, usableWhole = 0, kept = 0, lost = 0, wronglyKept = 0, keptAside = 0,
        earlierOverwritten = 0;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.kind);
        eng::test::TempDir docs;
        writeBytes(docs.path() / "settings.json", d.bytes);
        writeBytes(docs.path() / "settings.json.corrupt-1", "kept earlier");
        ++launches;
        {
            shell::test::Game game(faults::launchOn(docs.path()));
            faults::toTitle(game);
            const bool started = game.currentScene() == shell::kTitleScene && !game.alert();
            EXPECT_TRUE(started);
            titles += started;
            const eng::Box& box = game.settings();
            for (const auto& [key, whole] : d.whole) {
                // Start-up writes these two anew at every launch.
                if (key == settings::kPuzzlePlace || key == settings::kStarted) continue;
                const bool keep = whole && usable(key, *whole);
                const BoxValue expected = afterLaunch(key, keep ? whole : std::nullopt);
                const std::optional<BoxValue> got = box.get(key);
                const bool right = got && *got == expected;
                EXPECT_TRUE(right) << key;
                usableWhole += keep;
                kept += keep && right;
                lost += keep && !right;
                wronglyKept += !keep && !right;
            }
            EXPECT_EQ(settings::puzzlePlace(box), settings::kDefaultPuzzlePlace);
            EXPECT_EQ(box.getBool(settings::kStarted), true);
        }
        // What the launch saved is a whole file of usable values, the same the game held.
        int dropped = -1;
        const auto saved = eng::decodeBoxText(readBytes(docs.path() / "settings.json").value_or(""), dropped);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(dropped, 0);
        for (const auto& [key, whole] : d.whole) {
            if (key == settings::kPuzzlePlace || key == settings::kStarted) continue;
            EXPECT_TRUE(saved->count(key) && usable(key, saved->at(key))) << key;
        }
        // The damaged file is kept aside, and the file kept earlier is as it was.
        const bool damaged = mustBeKeptAside(d.bytes);
        const std::optional<std::string> aside = readBytes(docs.path() / "settings.json.corrupt-2");
        EXPECT_EQ(aside, damaged ? std::optional<std::string>(d.bytes) : std::nullopt);
        keptAside += damaged && aside == d.bytes;
        const bool earlierIntact = readBytes(docs.path() / "settings.json.corrupt-1") == "kept earlier";
        EXPECT_TRUE(earlierIntact);
        earlierOverwritten += !earlierIntact;
        std::vector<std::string> names = {"rating.data", "settings.json", "settings.json.corrupt-1"};
        if (damaged) names.push_back("settings.json.corrupt-2");
        EXPECT_EQ(faults::namesIn(docs.path()), names);
    }
    std::printf(
        "damaged settings files (%s): %d launched, %d reached the title; values whole and usable in them: "
        "%d, "
        "kept: %d, lost: %d; unusable values kept: %d; damaged files kept aside: %d; earlier kept files "
        "overwritten: %d\n",
        GetParam(), launches, titles, usableWhole, kept, lost, wronglyKept, keptAside, earlierOverwritten);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(launches, static_cast<int>(damages.size()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedSettings,
                         testing::Values("cut", "zeros", "garbage", "wrong types", "huge numbers",
                                         "not UTF-8"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             std::string name;
                             for (const char* c = p.param; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// A damaged "rating.data" is no reason not to start either: it is left as it is and asks nothing.
TEST(DamagedRatingFile, IsLeftAloneAndTheGameStarts) {
    const std::string contents[] = {"",
                                    "2\n",
                                    std::string(4, '\0'),
                                    "\xff\xfe",
                                    "99999999999999999999",
                                    "10abc",
                                    std::string(70000, 'x')};
    for (const std::string& content : contents) {
        SCOPED_TRACE(testing::PrintToString(content.substr(0, 24)));
        eng::test::TempDir docs;
        writeBytes(docs.path() / "rating.data", content);
        for (int launch = 1; launch <= 3; ++launch) {
            shell::test::Game game(faults::launchOn(docs.path()));
            faults::toTitle(game);
            EXPECT_EQ(game.currentScene(), shell::kTitleScene);
            EXPECT_FALSE(game.alert().has_value());
        }
        EXPECT_EQ(readBytes(docs.path() / "rating.data"), content);
    }
}

}  // namespace

// A link in place of "settings.json" or "rating.data" (to another user's files, to a secret) and a
// file far larger than the game ever writes: the game starts as on a fresh folder, reads none of them,
// writes nothing through a link, and keeps each one aside itself, the link as a link.
TEST(PlantedFiles, AreKeptAsideUnreadAndTheGameStartsAfresh) {
    const std::string theirChoices = R"({"numberofpieces": 24, "backhelp": false, "pickedad": 4})";
    const std::string huge = "{\"numberofpieces\": 24, \"x\": \"" + std::string(2 << 20, 'x') + "\"}";
    struct Case {
        const char* what;
        const char* name;  // the file planted
        bool link;         // a link to `content` outside the folder, or `content` itself
        std::string content;
    };
    const Case cases[] = {
        {"settings linked to another user's", "settings.json", true, theirChoices},
        {"settings linked to a secret", "settings.json", true, "root:$6$secret:19000:0:99999:7:::\n"},
        {"settings far too large", "settings.json", false, huge},
        {"rating linked to another user's", "rating.data", true, "2"},
        {"rating far too large", "rating.data", false, "2" + std::string(2 << 20, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::test::TempDir docs, outside;
        const fs::path planted = docs.path() / c.name, theirs = outside.path() / "theirs";
        if (c.link) {
            writeBytes(theirs, c.content);
            fs::create_symlink(theirs, planted);
        } else {
            writeBytes(planted, c.content);
        }
        {
            shell::test::Game game(faults::launchOn(docs.path()));
            faults::toTitle(game);
            EXPECT_EQ(game.currentScene(), shell::kTitleScene);
            EXPECT_FALSE(game.alert().has_value());  // a "2" read through would ask for a rating
        }
        if (c.link) {
            EXPECT_EQ(readBytes(theirs), c.content);
            EXPECT_EQ(faults::namesIn(outside.path()), std::vector<std::string>{"theirs"});
        }
        const fs::path aside = docs.path() / (std::string(c.name) + ".corrupt-1");
        EXPECT_EQ(fs::symlink_status(aside).type(), c.link ? fs::file_type::symlink : fs::file_type::regular);
        if (c.link) {
            EXPECT_EQ(fs::read_symlink(aside), theirs);
        } else {
            EXPECT_EQ(fs::file_size(aside), c.content.size());
        }
        // The launch made files of its own, as on a fresh folder.
        EXPECT_EQ(fs::symlink_status(docs.path() / "settings.json").type(), fs::file_type::regular);
        EXPECT_EQ(readBytes(docs.path() / "rating.data"), "1");
        int dropped = 0;
        const auto saved = eng::decodeBoxText(readBytes(docs.path() / "settings.json").value_or(""), dropped);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->at(settings::kNumberOfPieces), BoxValue(settings::kDefaultNumberOfPieces));
        EXPECT_EQ(saved->at(settings::kPickedAd), BoxValue(1));
        std::vector<std::string> names = {"rating.data", "settings.json", aside.filename().string()};
        std::sort(names.begin(), names.end());
        EXPECT_EQ(faults::namesIn(docs.path()), names);
    }
}

// A settings file the game reads whole but that would come back larger than the bound when written
// again (small numbers under keys the game does not know, each 1 written 1.0, then start-up's
// defaults), and a file that grows past the bound or is replaced by a link while the game runs: the
// start-up save and the exit save keep every value of the game, with the launch counted once more, and
// no file the game writes is ever larger than it would itself read. What the game could not use is
// kept aside.
TEST(OversizedSettings, EverySaveKeepsTheGamesValuesAndStaysWithinTheBound) {
    const std::string own =
        R"({"adsactive3":false,"backhelp":false,"margin":25.5,"numberofpieces":24,"outline":false,)"
        R"("pickedad":2,"starcount":41)";
    // The game's values, then entries of other keys up to about `bytes` bytes.
    const auto withForeign = [&](std::size_t bytes) {
        std::string text = own;
        for (int i = 1000000; text.size() + 16 < bytes; ++i) text += ",\"f" + std::to_string(i) + "\":1";
        return text;
    };
    enum class During { Nothing, Grows, BecomesALink };
    struct Case {
        const char* what;
        std::string text;
        During during;
        fs::file_type kept;
    };
    std::string exact = withForeign(eng::kMostFileBytes);
    exact += std::string(eng::kMostFileBytes - 1 - exact.size(), ' ') + "}";
    const Case cases[] = {
        {"nine tenths of the bound", withForeign(eng::kMostFileBytes * 9 / 10) + "}", During::Nothing,
         fs::file_type::regular},
        {"just the bound", exact, During::Nothing, fs::file_type::regular},
        {"grown past the bound while the game runs", own + "}", During::Grows, fs::file_type::regular},
        {"a link put in its place while the game runs", own + "}", During::BecomesALink,
         fs::file_type::symlink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.text.size(), eng::kMostFileBytes);
        eng::test::TempDir docs, outside;
        const fs::path file = docs.path() / "settings.json";
        writeBytes(file, c.text);
        {
            shell::test::Game game(faults::launchOn(docs.path()));
            ASSERT_TRUE(faults::toTitle(game));
            EXPECT_LE(fs::file_size(file), eng::kMostFileBytes) << "what start-up saved";
            EXPECT_EQ(game.settings().getNumber(settings::kPickedAd), 3.0);
            if (c.during == During::Grows) writeBytes(file, c.text + std::string(eng::kMostFileBytes, ' '));
            if (c.during == During::BecomesALink) {
                writeBytes(outside.path() / "theirs", R"({"numberofpieces":9})");
                fs::remove(file);
                fs::create_symlink(outside.path() / "theirs", file);
            }
            game.harness().lifecycle(eng::RawInput::Kind::QuitRequested);
            game.runFrames(1);
        }
        ASSERT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
        EXPECT_LE(fs::file_size(file), eng::kMostFileBytes) << "what the exit saved";
        int dropped = 0;
        const auto saved = eng::decodeBoxText(readBytes(file).value_or(""), dropped);
        ASSERT_TRUE(saved.has_value());
        const std::map<std::string, BoxValue> values = {
            {"adsactive3", false}, {"backhelp", false}, {"margin", 25.5},  {"numberofpieces", 24},
            {"outline", false},    {"pickedad", 3},     {"starcount", 41}, {"started", true}};
        for (const auto& [key, value] : values) {
            const auto it = saved->find(key);
            EXPECT_TRUE(it != saved->end() && it->second == value) << key;
        }
        EXPECT_EQ(saved->size(), 9u) << "the game's nine keys, and no other";
        EXPECT_EQ(fs::symlink_status(docs.path() / "settings.json.corrupt-1").type(), c.kept);
        if (c.during == During::Nothing) {
            EXPECT_TRUE(readBytes(docs.path() / "settings.json.corrupt-1") == c.text)
                << "the other keys are kept";
        }
        EXPECT_EQ(faults::namesIn(docs.path()),
                  (std::vector<std::string>{"rating.data", "settings.json", "settings.json.corrupt-1"}));
    }
}
