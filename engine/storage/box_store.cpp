#include "engine/storage/box_store.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/storage/documents_folder.hpp"
#include "engine/util/log.hpp"

namespace eng {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Entries = std::map<std::string, BoxValue, std::less<>>;

std::string encodeBoxText(const Entries& entries) {
    Json object = Json::object();
    for (const auto& [key, value] : entries) {
        switch (value.kind()) {
            case BoxValue::Kind::Number: {
                double n = *value.asNumber();
                if (!std::isfinite(n))
                    logWarning("box: \"" + key + "\" is not a finite number; written as null");
                object[key] = n;  // JSON has no NaN or infinity: nlohmann writes null
                break;
            }
            case BoxValue::Kind::Boolean:
                object[key] = *value.asBool();
                break;
            case BoxValue::Kind::Text:
                object[key] = *value.asString();
                break;
        }
    }
    // Texts that are not valid UTF-8 are written with replacement characters rather than failing.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// The box's value of a JSON value: numbers, booleans and texts; absent for every other kind.
std::optional<BoxValue> boxValueOf(const Json& v) {
    if (v.is_boolean()) return BoxValue(v.get<bool>());
    if (v.is_number()) return BoxValue(v.get<double>());
    if (v.is_string()) return BoxValue(v.get<std::string>());
    return std::nullopt;
}

// Reads one entry `"key": value` of a damaged text on its own; false when it cannot be read.
bool readEntry(std::string_view entry, Entries& entries) {
    std::string object = "{";
    object.append(entry);
    object += '}';
    Json parsed = Json::parse(object, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object() || parsed.size() != 1) return false;
    auto value = boxValueOf(parsed.begin().value());
    if (!value) return false;
    entries.insert_or_assign(parsed.begin().key(), std::move(*value));
    return true;
}

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

std::optional<Entries> decodeBoxText(std::string_view text, int& dropped) {
    dropped = 0;
    // JSON never holds a raw NUL, and the parser would take one for the end of the text.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    Entries entries;
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
        if (auto value = boxValueOf(it.value()))
            entries.emplace(it.key(), std::move(*value));
        else
            ++dropped;
    }
    return entries;
}

Entries salvageBoxText(std::string_view text, int& dropped) {
    dropped = 0;
    Entries entries;
    std::size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string_view::npos || text[i] != '{') return entries;
    std::size_t start = ++i;
    int depth = 0;
    bool inText = false, escaped = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inText = false;
            continue;
        }
        if (c == '"') {
            inText = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        } else if (depth == 0 && (c == ',' || c == '}')) {
            const std::string_view entry = text.substr(start, i - start);
            if (!blank(entry) && !readEntry(entry, entries)) ++dropped;
            if (c == '}') return entries;
            start = i + 1;
        }
    }
    // Cut short: the last entry has no end, so its value may be cut too.
    if (!blank(text.substr(start))) ++dropped;
    return entries;
}

namespace {

// What a box's file holds at the moment it is read.
struct BoxFile {
    bool missing = false;     // nothing under the name: an empty box
    bool unreadable = false;  // there, but it cannot be read: nothing is known of it
    bool whole = false;       // missing, or read whole as one object: `entries` are all it holds
    Entries entries;          // every entry that could be read
    std::string damage;       // why the file is to be kept aside; empty when it is sound
};

BoxFile readBoxFile(const fs::path& file) {
    BoxFile found;
    FileRead read = readFileNoFollow(file);
    switch (read.state) {
        case FileState::Missing:
            found.missing = true;
            found.whole = true;
            return found;
        case FileState::Unreadable:
            found.unreadable = true;
            return found;
        // Neither can be a file the game wrote, so nothing is read from it; it is kept aside as damaged.
        case FileState::Link:
            found.damage = "is a link; it is not read through";
            return found;
        case FileState::TooLarge:
            found.damage = "is far larger than any the game writes; it is not read";
            return found;
        case FileState::Text:
            break;
    }
    int dropped = 0;
    if (auto entries = decodeBoxText(read.text, dropped)) {
        found.entries = std::move(*entries);
        found.whole = true;
        // The box cannot write those entries back: the file that holds them is kept aside.
        if (dropped > 0)
            found.damage = "holds " + std::to_string(dropped) + " entr" + (dropped == 1 ? "y" : "ies") +
                           " of a kind the box does not hold";
        return found;
    }
    // Damaged: every entry that can still be read whole is kept.
    found.entries = salvageBoxText(read.text, dropped);
    found.damage = "is damaged; " + std::to_string(found.entries.size()) + " entries read from it, " +
                   std::to_string(dropped) + " lost";
    return found;
}

}  // namespace

// --- Box ---

Box::Box(fs::path folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {}

fs::path Box::filePath() const {
    return folder_ / (name_ + kBoxFileSuffix);
}

std::optional<BoxValue> Box::get(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

std::optional<double> Box::getNumber(std::string_view key) const {
    auto v = get(key);
    return v ? v->asNumber() : std::nullopt;
}

std::optional<bool> Box::getBool(std::string_view key) const {
    auto v = get(key);
    return v ? v->asBool() : std::nullopt;
}

std::optional<std::string> Box::getString(std::string_view key) const {
    auto v = get(key);
    return v ? v->asString() : std::nullopt;
}

void Box::set(std::string_view key, BoxValue value) {
    auto it = entries_.find(key);
    if (it != entries_.end())
        it->second = std::move(value);
    else
        it = entries_.emplace(std::string(key), std::move(value)).first;
    changed_.insert(it->first);
    ownKeys_.insert(it->first);
}

bool Box::setIfAbsent(std::string_view key, BoxValue value) {
    if (has(key)) return false;
    const std::string& stored = entries_.emplace(std::string(key), std::move(value)).first->first;
    changed_.insert(stored);
    ownKeys_.insert(stored);
    return true;
}

bool Box::remove(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    changed_.insert(it->first);
    entries_.erase(it);
    return true;
}

void Box::nameOwnKeys(std::span<const std::string_view> keys) {
    for (std::string_view key : keys) ownKeys_.emplace(key);
}

bool Box::save() {
    return update(nullptr);
}

bool Box::update(const std::function<void(Box&)>& change) {
    // A box that cannot be saved still takes the change, in memory.
    const auto refuse = [&](const std::string& why) {
        if (change) change(*this);
        logWarning("box: \"" + name_ + "\" is not saved: " + why);
        return false;
    };
    if (!memoryOnlyReason_.empty()) return refuse(memoryOnlyReason_);
    const fs::path file = filePath();
    const std::string shown = file.filename().string();
    const FolderLock lock(folder_);
    BoxFile now = readBoxFile(file);
    if (now.unreadable) return refuse(shown + " is there but cannot be read now; it is left as it is");
    // The file as it is now (another copy of the game may have saved since this one read it), with
    // what this copy changed since its own last save on top. A file that could not be read whole (a
    // link, one too large, a damaged one) is no account of what the box holds: then the box as this
    // copy holds it is the ground, with what could still be read from the file on it.
    Entries merged;
    if (now.whole) {
        merged = std::move(now.entries);
    } else {
        merged = entries_;
        for (auto& [key, value] : now.entries) merged.insert_or_assign(key, std::move(value));
    }
    for (const std::string& key : changed_) {
        auto it = entries_.find(key);
        if (it != entries_.end())
            merged.insert_or_assign(key, it->second);
        else
            merged.erase(key);
    }
    entries_ = std::move(merged);
    if (!now.damage.empty() && !loadDamaged_) logWarning("box: " + shown + " " + now.damage);
    if (change) change(*this);

    std::string text = encodeBoxText(entries_);
    // The game never writes a file it would refuse to read. Numbers may grow when written again (1 is
    // written 1.0), so a file near the bound can come back over it: the entries the game does not
    // know are left out, and the file that holds them is kept aside.
    bool leftOut = false;
    if (text.size() > kMostFileBytes) {
        const std::size_t before = entries_.size();
        std::erase_if(entries_, [&](const auto& entry) { return !ownKeys_.contains(entry.first); });
        text = encodeBoxText(entries_);
        leftOut = true;
        logWarning("box: " + shown + " would be larger than any file the game reads; the " +
                   std::to_string(before - entries_.size()) + " entries the game does not know are left out");
        if (text.size() > kMostFileBytes) {
            logError("box: \"" + name_ +
                     "\" is not saved: its own entries are larger than any file the game reads");
            return false;
        }
    }
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(file, ec).type();
    const bool keepAside = (asideRequested_ || !now.damage.empty() || leftOut) &&
                           (type == fs::file_type::regular || type == fs::file_type::symlink);
    if (keepAside) {
        // The file (or the link itself, never its target) goes to a kept-aside name; no file kept
        // earlier is overwritten while a name is free.
        fs::path aside;
        if (!writeFileAtomically(lock, file, text, aside)) return false;
        logWarning("box: the earlier " + shown + " is kept as " + aside.filename().string());
    } else if (!writeFileAtomically(lock, file, text)) {
        return false;
    }
    changed_.clear();
    asideRequested_ = false;
    loadDamaged_ = false;
    return true;
}

void Box::setAsideOnSave(std::string reason) {
    if (!setAsidePending())
        logWarning("box: " + name_ + kBoxFileSuffix + " " + reason + "; it is kept aside at the next save");
    asideRequested_ = true;
}

void Box::keepInMemoryOnly(std::string reason) {
    logWarning("box: \"" + name_ + "\" lives in memory only: " + reason);
    memoryOnlyReason_ = std::move(reason);
}

void Box::load() {
    if (!isPlainFileName(name_ + kBoxFileSuffix)) {
        keepInMemoryOnly("its name is not a plain file name");
        return;
    }
    if (folder_.empty()) {
        keepInMemoryOnly("there is no folder to keep it in");
        return;
    }
    const fs::path file = filePath();
    BoxFile found = readBoxFile(file);
    // Unreadable is not empty: a file that is there but cannot be read (no permission, not a file, a
    // failing disk) may hold every choice made so far, so it is left as it is and nothing of this run
    // is saved over it.
    if (found.unreadable) {
        keepInMemoryOnly(file.filename().string() + " is there but cannot be read; it is left as it is");
        return;
    }
    entries_ = std::move(found.entries);
    if (!found.damage.empty()) {
        logWarning("box: " + file.filename().string() + " " + found.damage +
                   "; it is kept aside at the next save");
        loadDamaged_ = true;
    }
}

// --- BoxStore ---

BoxStore::BoxStore(fs::path folder) : folder_(std::move(folder)) {
    if (folder_.empty()) return;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) logError("box: cannot make the folder " + folder_.string() + ": " + ec.message());
}

Box& BoxStore::openBox(std::string_view name) {
    auto it = boxes_.find(name);
    if (it != boxes_.end()) return *it->second;
    auto box = std::make_unique<Box>(folder_, std::string(name));
    box->load();
    Box& ref = *box;
    boxes_.emplace(std::string(name), std::move(box));
    return ref;
}

}  // namespace eng
