// Device information on the desktop: the locale texts the platform gives, read into the language code
// and the locale identifier the game resolves its language from.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/device/device_info.hpp"
#include "tests/engine_services/service_fixtures.hpp"

namespace {

using eng::LocaleInfo;
using services_test::EnvGuard;

using Opt = std::optional<std::string>;

// Checks how locale texts become a language code and an identifier, first from plain strings, then
// from SDL entries, then from environment variables, and last through the full desktop device
// information. Each test walks a table of inputs and expected results, where nullopt means that no
// language was found. The environment tests set their variables before the call under test,
// because the values are read during that call.
struct LocaleCase {
    const char* text;
    Opt language;
    Opt identifier;
};

TEST(DeviceLocale, ParsesPosixAndBcp47Texts) {
    // The encoding after a dot and the modifier after an at sign are dropped, and letter case is
    // normalised: PT_br gives pt_BR. A script is joined with a hyphen and a region with an
    // underscore, so sr_Latn_RS becomes sr-Latn_RS. A region is two letters or three digits:
    // es_419 keeps its region, while en_USA falls back to en. For Chinese without a script the
    // region picks one, but a script in the text wins, so zh-Hans-HK stays Hans although zh_HK
    // gives Hant.
    const LocaleCase cases[] = {
        {"pt_BR.UTF-8", "pt", "pt_BR"},
        {"en_US", "en", "en_US"},
        {"en-GB", "en", "en_GB"},
        {"de_DE@euro", "de", "de_DE"},
        {"ja_JP.eucJP@mod", "ja", "ja_JP"},
        {"nb_NO.UTF-8", "nb", "nb_NO"},
        {"fr", "fr", "fr"},
        {"PT_br", "pt", "pt_BR"},
        {"es_419", "es", "es_419"},
        {"sr_Latn_RS", "sr", "sr-Latn_RS"},
        {"fil_PH", "fil", "fil_PH"},
        {"en_", "en", "en"},
        {"en_USA", "en", "en"},
        // Chinese carries its script, so the game finds it after the first three characters.
        {"zh_TW.UTF-8", "zh", "zh-Hant_TW"},
        {"zh_HK", "zh", "zh-Hant_HK"},
        {"zh_MO", "zh", "zh-Hant_MO"},
        {"zh_CN.GB18030", "zh", "zh-Hans_CN"},
        {"zh_SG", "zh", "zh-Hans_SG"},
        {"zh", "zh", "zh-Hans"},
        {"zh_Hant_HK", "zh", "zh-Hant_HK"},
        {"zh-Hans-HK", "zh", "zh-Hans_HK"},
        {"zh-hant-tw", "zh", "zh-Hant_TW"},
        // No language at all.
        {"C", std::nullopt, std::nullopt},
        {"POSIX", std::nullopt, std::nullopt},
        {"C.UTF-8", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {".UTF-8", std::nullopt, std::nullopt},
        {"x", std::nullopt, std::nullopt},
        {"english", std::nullopt, std::nullopt},
        {"12_34", std::nullopt, std::nullopt},
        {"_US", std::nullopt, std::nullopt},
        {"e$_US", std::nullopt, std::nullopt},
        {"\xc3\xa9t_FR", std::nullopt, std::nullopt},
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.text);
        LocaleInfo got = eng::parseLocale(c.text);
        EXPECT_EQ(got.language, c.language);
        EXPECT_EQ(got.identifier, c.identifier);
    }
}

// SDL hands over language and country separately, and the country may be null. Null and empty both
// mean no region, a country field such as Hant_HK may bring the script along, and a missing
// language gives no identifier even when a country is present.
TEST(DeviceLocale, ReadsSdlLocaleEntries) {
    struct Case {
        const char* language;
        const char* country;
        Opt identifier;
    };
    const Case cases[] = {
        {"zh", "TW", "zh-Hant_TW"},   {"zh", "CN", "zh-Hans_CN"},    {"zh", "Hant_HK", "zh-Hant_HK"},
        {"pt", "BR", "pt_BR"},        {"en", nullptr, "en"},         {"de", "", "de"},
        {"C", nullptr, std::nullopt}, {nullptr, "US", std::nullopt},
    };
    for (const Case& c : cases) {
        // Building a std::string from a null pointer is undefined, so null fields are replaced
        // before the trace text is made.
        SCOPED_TRACE(std::string(c.language ? c.language : "(none)") + "/" +
                     (c.country ? c.country : "(none)"));
        SDL_Locale locale{c.language, c.country};
        EXPECT_EQ(eng::localeFromSdl(locale).identifier, c.identifier);
    }
}

// The first variable with a non-empty value settles the result, even when that value names no
// language: C in LC_ALL gives nothing although LANG holds de_DE. Empty strings count as unset and
// the search moves on.
TEST(DeviceLocale, EnvironmentFollowsThePosixPrecedence) {
    struct Case {
        const char* what;
        Opt lcAll, lcMessages, lang;
        Opt identifier;
    };
    const Case cases[] = {
        {"LANG alone", std::nullopt, std::nullopt, "pt_BR.UTF-8", "pt_BR"},
        {"LC_ALL first", "fr_FR.UTF-8", "it_IT", "de_DE", "fr_FR"},
        {"LC_MESSAGES before LANG", std::nullopt, "it_IT", "de_DE", "it_IT"},
        {"empty values are skipped", "", "", "zh_HK.UTF-8", "zh-Hant_HK"},
        {"C decides", "C", std::nullopt, "de_DE", std::nullopt},
        {"nothing set", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvGuard env;
        // All three are set in every case, the absent ones to nullopt, so that values from the
        // machine running the tests cannot decide the result.
        env.set("LC_ALL", c.lcAll);
        env.set("LC_MESSAGES", c.lcMessages);
        env.set("LANG", c.lang);
        EXPECT_EQ(eng::localeFromEnvironment().identifier, c.identifier);
    }
}

TEST(DeviceInfo, DesktopReportsLinuxAndItsLocale) {
    struct Case {
        Opt lang;
        Opt language, identifier;
    };
    const Case cases[] = {
        {"pt_BR.UTF-8", "pt", "pt_BR"},
        {"zh_TW.UTF-8", "zh", "zh-Hant_TW"},
        {"C", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang.value_or("(unset)"));
        EnvGuard env;
        // LC_ALL and LC_MESSAGES would outrank LANG, so they are cleared to leave LANG as the one
        // input that varies.
        env.set("LANGUAGE", std::nullopt);
        env.set("LC_ALL", std::nullopt);
        env.set("LC_MESSAGES", std::nullopt);
        env.set("LANG", c.lang);
        eng::DeviceInfo info = eng::desktopDeviceInfo();
        // The platform fields are checked in every case, so a missing locale must not disturb
        // them.
        EXPECT_EQ(info.platformName, "Linux");
        EXPECT_EQ(info.platformIdentifier, "linux");
        EXPECT_FALSE(info.platformVersion.has_value());
        EXPECT_EQ(info.localeLanguage, c.language);
        EXPECT_EQ(info.localeIdentifier, c.identifier);
    }
}

}  // namespace
