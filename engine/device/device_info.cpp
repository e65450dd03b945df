/*
 * Describes the desktop device and reduces a locale text to a language code and a normalised
 * identifier. desktopDeviceInfo asks desktopLocale, which tries SDL's first entry and then the
 * environment; both routes end in parseLocale, so they follow the same rules. A locale that cannot
 * be read comes out with both fields absent.
 */
#include "engine/device/device_info.hpp"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace eng {

namespace {
constexpr const char* kDesktopPlatformName = "Linux";
constexpr const char* kDesktopPlatformIdentifier = "linux";
constexpr const char* kChinese = "zh";
constexpr const char* kTraditionalScript = "Hant";
constexpr const char* kSimplifiedScript = "Hans";
// Regions whose Chinese is written in traditional characters.
constexpr const char* kTraditionalRegions[] = {"TW", "HK", "MO"};
// Locale names that say "no language".
constexpr const char* kNeutralLocales[] = {"C", "POSIX"};
constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

// An empty view fails, so the empty part in "pt__BR" is not taken for a code. The loop reads
// unsigned char because the ctype tests are undefined for other negative values.
bool allOf(std::string_view s, int (*test)(int)) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!test(c)) return false;
    return true;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string title(std::string_view s) {
    std::string out = lower(s);
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

// The loop runs one step past the end so that the last part is pushed too: "zh-Hant-TW" gives
// three parts, an empty text one empty part. The parts are views into s and must not outlive its
// characters.
std::vector<std::string_view> splitParts(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '_' || s[i] == '-') {
            parts.push_back(s.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return parts;
}
}  // namespace

LocaleInfo parseLocale(std::string_view text) {
    // Codeset and modifier play no part: "pt_BR.UTF-8", "de_DE@euro".
    std::string_view core = text.substr(0, text.find_first_of(".@"));
    for (const char* neutral : kNeutralLocales)
        if (core == neutral) return {};
    std::vector<std::string_view> parts = splitParts(core);
    if (parts.empty() || parts[0].size() < 2 || parts[0].size() > 3 || !allOf(parts[0], std::isalpha))
        return {};
    const std::string language = lower(parts[0]);
    std::string script, region;
    std::size_t next = 1;
    // next moves on only when a four-letter script is taken, so in "pt_BR" the same part is then
    // tried as a region.
    if (next < parts.size() && parts[next].size() == 4 && allOf(parts[next], std::isalpha))
        script = title(parts[next++]);
    if (next < parts.size()) {
        std::string_view r = parts[next];
        // Three digits also pass, so "es-419" becomes "es_419"; a part of another shape is dropped
        // and the language still counts.
        if ((r.size() == 2 && allOf(r, std::isalpha)) || (r.size() == 3 && allOf(r, std::isdigit)))
            region = upper(r);
    }
    // region is already in upper case here, so "zh-tw" matches TW and gives "zh-Hant_TW".
    if (language == kChinese && script.empty()) {
        script = kSimplifiedScript;
        for (const char* t : kTraditionalRegions)
            if (region == t) script = kTraditionalScript;
    }
    std::string identifier = language;
    if (!script.empty()) identifier += "-" + script;
    if (!region.empty()) identifier += "_" + region;
    return LocaleInfo{language, identifier};
}

LocaleInfo localeFromSdl(const SDL_Locale& locale) {
    if (!locale.language) return {};
    std::string text = locale.language;
    if (locale.country && *locale.country) text += std::string("_") + locale.country;
    return parseLocale(text);
}

LocaleInfo localeFromEnvironment() {
    for (const char* name : kLocaleVariables) {
        const char* value = std::getenv(name);
        // A neutral value ends the search too: with LC_ALL=C and LANG=pt_BR the result is empty.
        if (value && *value) return parseLocale(value);
    }
    return {};
}

LocaleInfo desktopLocale() {
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        LocaleInfo found;
        // found owns its strings, so the list can be freed before it is returned. An entry that
        // parses to nothing falls through to the environment.
        if (list[0].language) found = localeFromSdl(list[0]);
        SDL_free(list);
        if (found.language) return found;
    }
    return localeFromEnvironment();
}

DeviceInfo desktopDeviceInfo() {
    DeviceInfo info;
    info.platformName = kDesktopPlatformName;
    info.platformIdentifier = kDesktopPlatformIdentifier;
    LocaleInfo locale = desktopLocale();
    info.localeLanguage = locale.language;
    info.localeIdentifier = locale.identifier;
    return info;
}

}  // namespace eng
