/*
 * Turns the constant translation rows into a sorted map from English key to an array of texts, and
 * answers lookups in it. A lookup finds the row by key and then the column by the code's position
 * in translationCodes, so the texts of a row must stand in the same order as the codes. The
 * credits row carries the about-page address in its key as well as its texts, so a caller has to
 * ask for it by fullCreditsKey().
 */
#include "shell/i18n/translations.hpp"

#include <algorithm>

#include "shell/i18n/language.hpp"
#include "shell/i18n/translation_data.hpp"
#include "shell/store/store_config.hpp"

namespace shell {

namespace {

std::optional<std::size_t> codeIndex(std::string_view code) {
    const auto it = std::find(translationCodes.begin(), translationCodes.end(), code);
    if (it == translationCodes.end()) return std::nullopt;
    return static_cast<std::size_t>(it - translationCodes.begin());
}

}  // namespace

std::string fullCreditsKey() {
    return std::string(fullCreditsKeyPrefix) +
           std::string(storeSettings(buildStoreFlavour()).aboutPageAddress);
}

TranslationTable::TranslationTable(std::string_view aboutPageAddress) {
    for (const TranslationRow& row : translationRows) {
        const bool credits = row.key == fullCreditsKeyPrefix;
        std::string key(row.key);
        if (credits) key += aboutPageAddress;
        Texts texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            texts[i] = std::string(row.texts[i]);
            if (credits) texts[i] += aboutPageAddress;
        }
        // When two rows share a key, emplace keeps the first and drops the later one.
        entries_.emplace(std::move(key), std::move(texts));
    }
}

std::optional<std::string_view> TranslationTable::find(std::string_view key, std::string_view code) const {
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) return std::nullopt;
    const auto index = codeIndex(code);
    if (!index) return std::nullopt;
    // The view points into the map's own string, so it stays valid only while the table lives.
    return std::string_view(entry->second[*index]);
}

std::string TranslationTable::text(std::string_view key, std::string_view code) const {
    const auto found = find(key, code);
    return std::string(found ? *found : key);
}

std::vector<std::string> TranslationTable::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [key, texts] : entries_) out.push_back(key);
    return out;
}

const TranslationTable& translations() {
    // Built on the first call and then shared, so the views that find() gives from this table last
    // until the program exits.
    static const TranslationTable table(storeSettings(buildStoreFlavour()).aboutPageAddress);
    return table;
}

}  // namespace shell
