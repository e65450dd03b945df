#pragma once
// What the game may ask about the device: platform name, identifier and version, and the locale's
// language code and identifier. Every field may be absent. A plain struct, so tests and the headless
// runtime inject any device ("zh_CN" on "Android", "pt_BR", no locale at all).
//
// Texts come back exactly as given: a short locale identifier or version text is the reader's concern
// (the game reads fixed positions of them and must not run past their end).
#include <optional>
#include <string>
#include <string_view>

struct SDL_Locale;

namespace eng {

struct DeviceInfo {
    std::optional<std::string> platformName;        // "Linux", "Android"…
    std::optional<std::string> platformIdentifier;  // "linux", "ios"…
    std::optional<std::string> platformVersion;     // absent on the desktop
    std::optional<std::string> localeLanguage;      // "pt", "zh"…
    std::optional<std::string> localeIdentifier;    // "pt_BR", "zh-Hant_TW"…
};

struct LocaleInfo {
    std::optional<std::string> language;
    std::optional<std::string> identifier;
    bool operator==(const LocaleInfo&) const = default;
};

// Reads one locale text in the POSIX form ("pt_BR.UTF-8", "de_DE@euro") or the BCP 47 form
// ("zh-Hant-TW"): language "ll" in lower case, identifier "ll_CC" (region in upper case), or
// "ll-Ssss_CC" with a script. Chinese always gets its script in the identifier: one the text names
// stays; else "Hant" for TW, HK and MO and "Hans" for every other region (or none). "C", "POSIX", an
// empty text and anything without a language code of two or three letters give nothing.
LocaleInfo parseLocale(std::string_view text);

// The same for SDL's preferred locale entry (language "zh", country "TW"…).
LocaleInfo localeFromSdl(const SDL_Locale& locale);

// The locale from the environment: the first of LC_ALL, LC_MESSAGES and LANG that is set and not
// empty decides.
LocaleInfo localeFromEnvironment();

// This desktop's locale: SDL's first preferred locale, else the environment.
LocaleInfo desktopLocale();

// This desktop: name "Linux", identifier "linux", no version, and desktopLocale().
DeviceInfo desktopDeviceInfo();

}  // namespace eng
