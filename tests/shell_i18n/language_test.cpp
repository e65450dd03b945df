#include "shell/i18n/language.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using shell::DeviceLocale;
using Opt = std::optional<std::string>;

struct LocaleCase {
    Opt platform;
    Opt code;
    Opt identifier;
    std::string expected;
};

void PrintTo(const LocaleCase& c, std::ostream* os) {
    auto show = [](const Opt& o) { return o ? "\"" + *o + "\"" : std::string("absent"); };
    *os << "{platform " << show(c.platform) << ", code " << show(c.code) << ", identifier "
        << show(c.identifier) << " -> " << c.expected << "}";
}

// Resolution as start-up runs it: the locale steps, then verifyTextLang on the code it hands to the App.
std::string resolved(const LocaleCase& c) {
    std::string language = "en";
    shell::resolveLanguage(language, DeviceLocale{c.platform, std::nullopt, c.code, c.identifier});
    shell::verifyTextLang(language);
    return language;
}

class LanguageResolution : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageResolution, GivesTheLanguageUsed) {
    const LocaleCase& c = GetParam();
    EXPECT_EQ(resolved(c), c.expected);
}

const Opt android = "Android";
const Opt desktop = "Linux";
const Opt ios = "iPhone OS";
const Opt none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageResolution,
    ::testing::Values(
        // Android names Chinese by its identifier alone.
        LocaleCase{android, "zh", "zh_CN", "zh-Hans"}, LocaleCase{android, "zh", "zh_TW", "zh-Hant"},
        LocaleCase{android, none, "zh_CN", "zh-Hans"}, LocaleCase{android, "en", "zh_TW", "zh-Hant"},
        LocaleCase{android, "zh", "zh_HK", "en"}, LocaleCase{android, "zh", "zh-Hant_HK", "zh-Hant"},
        LocaleCase{android, "de", "de_DE", "de"}, LocaleCase{android, "fr", none, "fr"},
        LocaleCase{android, none, none, "en"},
        // Only the exact platform name and identifiers count.
        LocaleCase{"android", "zh", "zh_CN", "en"}, LocaleCase{desktop, "zh", "zh_CN", "en"},
        LocaleCase{android, "zh", "zh-CN", "en"}, LocaleCase{android, "zh", "zh_cn", "en"},
        // Chinese script from the identifier, on any platform.
        LocaleCase{desktop, "zh", "zh-Hant_TW", "zh-Hant"}, LocaleCase{ios, "zh", "zh_Hant_HK", "zh-Hant"},
        LocaleCase{desktop, "zh", "zh-Hans_CN", "zh-Hans"}, LocaleCase{none, "zh", "zh_Hans_SG", "zh-Hans"},
        LocaleCase{desktop, "zh", "zh_SG", "en"}, LocaleCase{desktop, "zh", "zh-hant_TW", "en"},
        LocaleCase{desktop, "zh", "zh-Latn_CN", "en"},
        // Short identifiers have no script, and nothing past their end is read.
        LocaleCase{desktop, "zh", "zh-Han", "en"}, LocaleCase{desktop, "zh", "zh", "en"},
        LocaleCase{desktop, "zh", "", "en"}, LocaleCase{desktop, "zh", none, "en"},
        LocaleCase{desktop, "zh", "zh-Hant", "zh-Hant"},
        // A script in the identifier does not change a code other than "zh".
        LocaleCase{desktop, "en", "zh-Hant_TW", "en"}, LocaleCase{desktop, "ja", "zh-Hans_CN", "ja"},
        // Codes taken as they are.
        LocaleCase{desktop, "en", "en_US", "en"}, LocaleCase{desktop, "es", "es_MX", "es"},
        LocaleCase{desktop, "fr", "fr_CA", "fr"}, LocaleCase{desktop, "it", "it_IT", "it"},
        LocaleCase{desktop, "ru", "ru_RU", "ru"}, LocaleCase{desktop, "ja", "ja_JP", "ja"},
        LocaleCase{desktop, "ko", "ko_KR", "ko"}, LocaleCase{desktop, "de", "de_AT", "de"},
        LocaleCase{desktop, "sv", "sv_SE", "sv"}, LocaleCase{desktop, "nb", "nb_NO", "nb"},
        LocaleCase{desktop, "fi", "fi_FI", "fi"}, LocaleCase{desktop, "da", "da_DK", "da"},
        LocaleCase{desktop, "pt", "pt_BR", "pt"}, LocaleCase{desktop, "ar", "ar_EG", "ar"},
        LocaleCase{desktop, "nl", "nl_BE", "nl"}, LocaleCase{desktop, "zh-Hans", none, "zh-Hans"},
        LocaleCase{desktop, "zh-Hant", none, "zh-Hant"},
        // Both Portuguese variants run in "pt"; "pt-PT" is never the language.
        LocaleCase{ios, "pt-PT", "pt_PT", "pt"}, LocaleCase{ios, "pt-BR", "pt_BR", "pt"},
        LocaleCase{ios, "pt_PT", "pt_PT", "en"},
        // Everything else is English: unknown codes, other spellings, no code at all.
        LocaleCase{desktop, "no", "no_NO", "en"}, LocaleCase{desktop, "en-GB", "en_GB", "en"},
        LocaleCase{desktop, "FR", "FR_fr", "en"}, LocaleCase{desktop, "pl", "pl_PL", "en"},
        LocaleCase{desktop, "", "", "en"}, LocaleCase{desktop, none, "de_DE", "en"},
        LocaleCase{none, none, none, "en"}, LocaleCase{desktop, "zh-TW", "zh_TW", "en"}));

TEST(VerifyTextLang, ChecksTheCodeOnly) {
    std::string language;
    language = "nb";
    shell::verifyTextLang(language);
    EXPECT_EQ(language, "nb");
    language = "pt-PT";
    shell::verifyTextLang(language);
    EXPECT_EQ(language, "pt");
    language = "";
    shell::verifyTextLang(language);
    EXPECT_EQ(language, "en");
    // Every selectable code stays itself; the language can never leave the list.
    for (std::string_view code : shell::selectableLanguages) {
        EXPECT_EQ(shell::verifiedLanguage(code), code);
    }
    EXPECT_EQ(shell::verifiedLanguage(std::nullopt), "en");
}

}  // namespace
