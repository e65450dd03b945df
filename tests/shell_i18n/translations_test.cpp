/*
 * Checks the shared table of screen texts against the keys in use, in both directions, and then
 * looks at the texts themselves. keysInUse() supplies the expected keys, while hasNonAscii() and
 * isCleanUtf8() judge one text at a time. Two lookups differ on a miss: find() gives no value,
 * text() gives back the English key. Completeness is therefore tested with find(), since text()
 * would hide a gap.
 */
#include "shell/i18n/translations.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "shell/i18n/language.hpp"
#include "shell/i18n/translation_keys.hpp"
#include "shell/store/store_config.hpp"

namespace {

using shell::translationCodes;

std::vector<std::string> keysInUse() {
    std::vector<std::string> keys(shell::fixedTranslationKeys.begin(), shell::fixedTranslationKeys.end());
    // The credits key is a prefix plus this build's about-page address, so it joins the fixed keys
    // here. Without it the exact comparison of key sets would fail.
    keys.push_back(shell::fullCreditsKey());
    return keys;
}

bool hasNonAscii(std::string_view text) {
    // The cast matters where char is signed: 0xC3, the first byte of "é", would be negative there
    // and fail the comparison.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Well-formed UTF-8 with no control characters: a broken byte or a stray line end in the data shows up as
// a box or a wrong line on screen.
bool isCleanUtf8(std::string_view text) {
    // Each pass reads a lead byte, works out how many bytes follow and jumps over the whole
    // character. For "é" (0xC3 0xA9) extra becomes 1, 0xA9 passes as a continuation byte and i
    // moves on by 2. An empty text passes, so emptiness needs its own check.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (c < 0x20 || c == 0x7F) return false;
        if (c < 0x80)
            extra = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        // A character cut off at the end stops here, before the loop can read past the view: a
        // lone 0xC3 gives 0 + 1 >= 1.
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

TEST(TranslationTable, HoldsEveryKeyInUseForAllEighteenCodes) {
    const shell::TranslationTable& table = shell::translations();
    const std::vector<std::string> keys = keysInUse();
    for (const std::string& key : keys) {
        for (std::string_view code : translationCodes) {
            const auto text = table.find(key, code);
            // An ASSERT, because the lines below dereference the optional.
            ASSERT_TRUE(text.has_value()) << "missing \"" << key << "\" in " << code;
            EXPECT_FALSE(text->empty()) << "\"" << key << "\" in " << code;
            EXPECT_TRUE(isCleanUtf8(*text)) << "\"" << key << "\" in " << code;
        }
        // The English text of an entry is its key.
        EXPECT_EQ(table.text(key, "en"), key);
    }
    // Nothing else: every entry is a key some screen looks up.
    const std::set<std::string> inUse(keys.begin(), keys.end());
    const std::vector<std::string> held = table.keys();
    EXPECT_EQ(std::set<std::string>(held.begin(), held.end()), inUse);
}

TEST(TranslationTable, TextsAreInTheirOwnLanguage) {
    const shell::TranslationTable& table = shell::translations();
    // Languages written in another script: a text left in English would show up here.
    for (std::string_view code : {"ru", "ja", "ko", "zh-Hant", "zh-Hans", "ar"}) {
        for (const std::string& key : keysInUse()) {
            // A missing entry fails here too, as text() would return the English key.
            EXPECT_TRUE(hasNonAscii(table.text(key, code))) << "\"" << key << "\" in " << code;
        }
    }
    // The two Chinese scripts are written apart (a few short texts happen to agree).
    int sameChinese = 0;
    for (const std::string& key : keysInUse()) {
        if (table.text(key, "zh-Hant") == table.text(key, "zh-Hans")) ++sameChinese;
    }
    EXPECT_LE(sameChinese, 4);
    EXPECT_EQ(table.text("Settings", "zh-Hans"), "设置");
    EXPECT_EQ(table.text("Settings", "de"), "Einstellungen");
    // "pt-PT" and "pt" hold separate texts; neither stands in for the other.
    EXPECT_EQ(table.text("Settings", "pt-PT"), "Definições");
    EXPECT_EQ(table.text("Settings", "pt"), "Ajustes");
}

TEST(TranslationTable, FullCreditsLineEndsWithTheAboutPageAddress) {
    const std::string address(shell::storeSettings(shell::buildStoreFlavour()).aboutPageAddress);
    const std::string key = shell::fullCreditsKey();
    EXPECT_EQ(key, std::string(shell::fullCreditsKeyPrefix) + address);
    for (std::string_view code : translationCodes) {
        const std::string text = shell::translations().text(key, code);
        // Guards the subtraction below: a text shorter than the address would wrap the unsigned
        // size and make substr throw.
        ASSERT_GE(text.size(), address.size());
        EXPECT_EQ(text.substr(text.size() - address.size()), address) << code;
    }
    // Another build's address makes its own key.
    const shell::TranslationTable other("example.org/team");
    EXPECT_EQ(other.text("Full credits at: example.org/team", "fr"),
              "Tous les crédits sur : example.org/team");
}

TEST(TranslationTable, MissingKeyOrCodeGivesTheEnglishKey) {
    const shell::TranslationTable& table = shell::translations();
    EXPECT_EQ(table.text("Not a key", "fr"), "Not a key");
    // Codes must match exactly: an unknown, empty or upper-case code falls back to the key.
    EXPECT_EQ(table.text("Save", "pl"), "Save");
    EXPECT_EQ(table.text("Save", ""), "Save");
    EXPECT_EQ(table.text("Save", "FR"), "Save");
    EXPECT_EQ(table.text("save", "fr"), "save");
    EXPECT_EQ(table.text("", "fr"), "");
    EXPECT_FALSE(table.find("Save", "zh").has_value());
    // Shows that "Save" does have a French text, so the "FR" result above comes from the code's
    // case.
    EXPECT_EQ(table.text("Save", "fr"), "Enregistrer");
}

}  // namespace
