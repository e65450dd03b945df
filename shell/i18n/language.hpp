#pragma once
// The game's language: chosen once at launch from the device locale, then kept by the `App` for the
// whole run (`App::language()`, set by start-up through `App::setRunValues`). It is always one of the
// seventeen codes in `selectableLanguages`.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view androidPlatformName = "Android";
inline constexpr std::string_view fallbackLanguage = "en";

// The codes the game can run in.
inline constexpr std::array<std::string_view, 17> selectableLanguages = {
    "en", "es", "fr", "it", "ru", "ja", "ko", "zh-Hant", "zh-Hans",
    "de", "sv", "nb", "fi", "da", "pt", "ar", "nl"};

// The locale fields of the device, each possibly absent ("Linux", "ios", "zh", "zh-Hant_TW" ...).
struct DeviceLocale {
    std::optional<std::string> platformName;
    std::optional<std::string> platformIdentifier;
    std::optional<std::string> languageCode;
    std::optional<std::string> localeIdentifier;
};

// The language code the locale asks for, before it is checked against the languages we have: on Android
// the identifiers "zh_CN" and "zh_TW" stand for simplified and traditional Chinese; elsewhere the locale's
// language code is taken; a plain "zh" then takes its script from the identifier ("zh-Hant_TW",
// "zh_Hans_CN"), when it has one. Absent when the device gives no language code.
std::optional<std::string> localeLanguageCode(const DeviceLocale& locale);

// The language used for a code: the code itself when we have texts for it, "pt" for "pt-PT" and "pt-BR",
// "en" for anything else and for no code. Comparisons are exact.
std::string verifiedLanguage(std::optional<std::string_view> code);

// Sets `language` (the application's language code) to the locale's code, still unchecked; start-up
// then calls verifyTextLang().
void resolveLanguage(std::string& language, const DeviceLocale& locale);

// Turns `language` into the language used (see verifiedLanguage).
void verifyTextLang(std::string& language);

}  // namespace shell
