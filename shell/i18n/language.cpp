/*
 * Turns the device locale into a language code in two steps over one string. resolveLanguage()
 * stores the code the locale asks for, or an empty string, and verifyTextLang() then swaps it for
 * a selectable one. Between the two calls the string may hold a code that cannot be selected, such
 * as "pt-BR".
 */
#include "shell/i18n/language.hpp"

#include <algorithm>

namespace shell {

namespace {

constexpr std::string_view androidSimplifiedChinese = "zh_CN";
constexpr std::string_view androidTraditionalChinese = "zh_TW";
constexpr std::string_view chineseCode = "zh";
constexpr std::string_view simplifiedScript = "Hans";
constexpr std::string_view traditionalScript = "Hant";
constexpr std::string_view simplifiedChinese = "zh-Hans";
constexpr std::string_view traditionalChinese = "zh-Hant";
constexpr std::string_view portuguese = "pt";
constexpr std::string_view portugalPortuguese = "pt-PT";
constexpr std::string_view brazilianPortuguese = "pt-BR";

// The script of an identifier such as "zh-Hant_TW" or "zh_Hans_CN" sits right after the three characters
// of language and separator. An identifier too short to hold one has no script.
constexpr std::size_t scriptStart = 3;
constexpr std::size_t scriptLength = 4;

std::string_view identifierScript(std::string_view identifier) {
    // "zh_CN" has 5 characters, under the 7 needed, so it yields an empty view; "zh-Hant_TW"
    // yields "Hant".
    if (identifier.size() < scriptStart + scriptLength) return {};
    return identifier.substr(scriptStart, scriptLength);
}

}  // namespace

std::optional<std::string> localeLanguageCode(const DeviceLocale& locale) {
    std::optional<std::string> code = locale.languageCode;
    if (locale.platformName && *locale.platformName == androidPlatformName && locale.localeIdentifier) {
        if (*locale.localeIdentifier == androidSimplifiedChinese) {
            code = std::string(simplifiedChinese);
        } else if (*locale.localeIdentifier == androidTraditionalChinese) {
            code = std::string(traditionalChinese);
        }
    }
    // Runs on every platform, but a code already set to "zh-Hans" or "zh-Hant" above no longer
    // equals "zh" and passes untouched.
    if (code && *code == chineseCode && locale.localeIdentifier) {
        const std::string_view script = identifierScript(*locale.localeIdentifier);
        if (script == simplifiedScript) {
            code = std::string(simplifiedChinese);
        } else if (script == traditionalScript) {
            code = std::string(traditionalChinese);
        }
    }
    return code;
}

std::string verifiedLanguage(std::optional<std::string_view> code) {
    if (!code) return std::string(fallbackLanguage);
    // Tested before the lookup because neither regional code is selectable and both would
    // otherwise become "en".
    if (*code == portugalPortuguese || *code == brazilianPortuguese) return std::string(portuguese);
    const bool known =
        std::find(selectableLanguages.begin(), selectableLanguages.end(), *code) != selectableLanguages.end();
    return std::string(known ? *code : fallbackLanguage);
}

void resolveLanguage(std::string& language, const DeviceLocale& locale) {
    language = localeLanguageCode(locale).value_or(std::string());
}

// The view passed to verifiedLanguage() points into `language` itself; this works because the
// result is a separate string, finished before the assignment overwrites the source.
void verifyTextLang(std::string& language) {
    // An empty code is what resolveLanguage leaves when the device reported none.
    language = language.empty() ? std::string(fallbackLanguage) : verifiedLanguage(language);
}

}  // namespace shell
