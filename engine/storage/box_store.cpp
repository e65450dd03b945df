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
                if (!std::isfinite(n)) logWarning("box: \"" + key + "\" is not a finite number; written as null");
                object[key] = n;  // JSON has no NaN or infinity: nlohmann writes null
                break;
            }
            case BoxValue::Kind::Boolean: object[key] = *value.asBool(); break;
            case BoxValue::Kind::Text: object[key] = *value.asString(); break;
        }
    }
    // Texts that are not valid UTF-8 are written with replacement characters rather than failing.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Entries> decodeBoxText(std::string_view text, int& dropped) {
    dropped = 0;
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    Entries entries;
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
        const Json& v = it.value();
        if (v.is_boolean()) {
            entries.emplace(it.key(), BoxValue(v.get<bool>()));
        } else if (v.is_number()) {
            entries.emplace(it.key(), BoxValue(v.get<double>()));
        } else if (v.is_string()) {
            entries.emplace(it.key(), BoxValue(v.get<std::string>()));
        } else {
            ++dropped;
        }
    }
    return entries;
}

// --- Box ---

Box::Box(fs::path folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {}

fs::path Box::filePath() const { return folder_ / (name_ + kBoxFileSuffix); }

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
        entries_.emplace(std::string(key), std::move(value));
}

bool Box::setIfAbsent(std::string_view key, BoxValue value) {
    if (has(key)) return false;
    entries_.emplace(std::string(key), std::move(value));
    return true;
}

bool Box::remove(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

bool Box::save() const {
    if (!memoryOnlyReason_.empty()) {
        logWarning("box: \"" + name_ + "\" is not saved: " + memoryOnlyReason_);
        return false;
    }
    return writeFileAtomically(filePath(), encodeBoxText(entries_));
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
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(file, ec).type();
    if (type == fs::file_type::not_found) return;  // never saved: an empty box
    // Unreadable is not empty: a file that is there but cannot be read (no permission, not a file, a
    // failing disk) may hold every choice made so far, so it is left as it is and nothing of this run
    // is saved over it.
    std::optional<std::string> text;
    if (type != fs::file_type::none) text = readWholeFile(file);
    if (!text) {
        keepInMemoryOnly(file.filename().string() + " is there but cannot be read; it is left as it is");
        return;
    }
    int dropped = 0;
    if (auto entries = decodeBoxText(*text, dropped)) {
        entries_ = std::move(*entries);
        if (dropped > 0)
            logWarning("box: " + std::to_string(dropped) + " entr" + (dropped == 1 ? "y" : "ies") + " of " +
                       file.filename().string() + " dropped for their kind");
        return;
    }
    // Unreadable as a box: keep it aside under the first free name and start empty.
    for (int n = 1;; ++n) {
        fs::path aside = file;
        aside += kCorruptFileInfix + std::to_string(n);
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(file, aside, ec);
        if (ec)
            logError("box: " + file.filename().string() + " is damaged and cannot be set aside: " + ec.message());
        else
            logWarning("box: " + file.filename().string() + " is damaged; kept as " + aside.filename().string() +
                       ", the box starts empty");
        return;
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
