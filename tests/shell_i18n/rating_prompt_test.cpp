/*
 * Drives the start-up rating check against a fake device and follows its state, a short text in
 * one file, from launch to launch. A test sets the file, runs the check with launch, then may
 * replay the user's choice with answer, which calls the callback stored with the latest alert. The
 * texts "0", "1" and "2" count launches, "2" means the next launch asks, and "10" ends the asking.
 * What the fake remembers between launches sits in the device, since launch builds new services
 * each time.
 */
#include "shell/store/rating_prompt.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/store/store_config.hpp"

namespace {

using shell::RatingAnswer;
using shell::StoreFlavour;

// A documents folder holding at most "rating.data", with the alert, links and review prompt recorded.
struct FakeDevice {
    // nullopt means there is no file; an empty string is a file that exists with nothing in it,
    // and the check must treat the two differently.
    std::optional<std::string> file;
    // When false, reading gives nullopt although exists still says true. That is how the check can
    // tell an unreadable file from an absent one.
    bool readable = true;
    bool writable = true;
    // Counts successful writes, so a test can also catch a rewrite that leaves the same text in
    // the file.
    int writes = 0;

    struct Alert {
        std::string title, message;
        std::vector<std::string> buttons;
        // Kept so that a test can answer after the check has returned, as a user would.
        std::function<void(const RatingAnswer&)> onAnswer;
    };
    std::vector<Alert> alerts;
    std::vector<std::string> openedLinks;
    int reviewPrompts = 0;

    // The functions capture this, so the device must stay in place and outlive the services and
    // any stored callback that uses them.
    shell::RatingServices services() {
        shell::RatingServices s;
        s.readFile = [this](std::string_view name) -> std::optional<std::string> {
            EXPECT_EQ(name, shell::ratingFileName);
            if (!readable) return std::nullopt;
            return file;
        };
        s.exists = [this](std::string_view) { return file.has_value(); };
        s.writeFile = [this](std::string_view name, std::string_view text) {
            EXPECT_EQ(name, shell::ratingFileName);
            // Refuses before touching file or writes, so a failed write leaves both as they were.
            if (!writable) return false;
            file = std::string(text);
            ++writes;
            return true;
        };
        s.showAlert = [this](std::string title, std::string message, std::vector<std::string> buttons,
                             std::function<void(const RatingAnswer&)> onAnswer) {
            alerts.push_back({std::move(title), std::move(message), std::move(buttons), std::move(onAnswer)});
        };
        s.openURL = [this](const std::string& url) { openedLinks.push_back(url); };
        s.requestReview = [this] { ++reviewPrompts; };
        return s;
    }
};

// Flags and settings come from the same flavour, so the link choice and the identifiers in it
// agree. The defaults, "linux" without a version, lead to the alert; the review prompt needs an
// iOS identifier and version.
shell::RatingContext contextFor(StoreFlavour flavour, std::optional<std::string> identifier = "linux",
                                std::optional<std::string> version = std::nullopt,
                                std::string language = "en") {
    shell::RatingContext c;
    c.flags = shell::storeFlagsFor(flavour);
    c.settings = shell::storeSettings(flavour);
    c.platformIdentifier = std::move(identifier);
    c.platformVersion = std::move(version);
    c.language = std::move(language);
    return c;
}

void launch(FakeDevice& device, const shell::RatingContext& context) {
    shell::checkRatingPrompt(device.services(), context);
}

// The assertion returns from this helper alone, not from the calling test, but it keeps back()
// from being called on an empty list.
void answer(FakeDevice& device, std::string action, int index) {
    ASSERT_FALSE(device.alerts.empty());
    device.alerts.back().onAnswer(RatingAnswer{std::move(action), index});
}

TEST(RatingPrompt, CountsThreeLaunchesThenAsks) {
    FakeDevice device;
    const auto context = contextFor(StoreFlavour::googleapp);
    launch(device, context);
    EXPECT_EQ(device.file, "1");  // created with "0", then counted
    launch(device, context);
    EXPECT_EQ(device.file, "2");
    EXPECT_TRUE(device.alerts.empty());
    // The third launch finds "2" and asks instead of counting on. A "3" would never ask, as the
    // odd content test shows.
    launch(device, context);
    ASSERT_EQ(device.alerts.size(), 1u);
    EXPECT_EQ(device.file, "2");  // nothing written until the answer
    EXPECT_EQ(device.alerts[0].title, "Enjoying Sablewing?");
    EXPECT_EQ(device.alerts[0].message,
              "Please support us and encourage continued updates by rating it on the app store");
    EXPECT_EQ(device.alerts[0].buttons,
              (std::vector<std::string>{"Rate This App", "Remind Me Later", "No, Thanks"}));
}

TEST(RatingPrompt, RemindMeLaterAsksAgainThreeLaunchesLater) {
    FakeDevice device;
    device.file = "2";
    const auto context = contextFor(StoreFlavour::googleapp);
    launch(device, context);
    answer(device, "clicked", shell::remindMeLaterButton);
    // Back to "0", not to an absent file. The next two launches write "1" and "2", and the third
    // asks again.
    EXPECT_EQ(device.file, "0");
    EXPECT_TRUE(device.openedLinks.empty());
    launch(device, context);
    EXPECT_EQ(device.file, "1");
    launch(device, context);
    EXPECT_EQ(device.file, "2");
    EXPECT_EQ(device.alerts.size(), 1u);
    launch(device, context);
    EXPECT_EQ(device.alerts.size(), 2u);
}

TEST(RatingPrompt, RatingOrDecliningEndsItForGood) {
    for (int button : {shell::rateThisAppButton, shell::noThanksButton}) {
        FakeDevice device;
        device.file = "2";
        const auto context = contextFor(StoreFlavour::googleapp);
        launch(device, context);
        answer(device, "clicked", button);
        EXPECT_EQ(device.file, "10") << button;
        // Comparing the text alone would miss a launch that writes "10" over "10", so the number
        // of writes is compared too.
        const int writes = device.writes;
        // Five launches are more than the three that a restarted count would need to ask again.
        for (int i = 0; i < 5; ++i) launch(device, context);
        EXPECT_EQ(device.file, "10");
        EXPECT_EQ(device.writes, writes);
        EXPECT_EQ(device.alerts.size(), 1u);
        EXPECT_EQ(device.openedLinks.size(), button == shell::rateThisAppButton ? 1u : 0u);
    }
}

TEST(RatingPrompt, OnlyAClickOnAButtonCounts) {
    struct Case {
        std::string action;
        int index;
    };
    // Indexes 0 and 4 fall just outside the three buttons. The other rows pair an index with an
    // action that is not exactly "clicked", so both parts of the answer must be checked.
    for (const Case& c : {Case{"cancelled", 0}, Case{"cancelled", 1}, Case{"clicked", 0}, Case{"clicked", 4},
                          Case{"Clicked", 1}, Case{"", 3}}) {
        FakeDevice device;
        device.file = "2";
        launch(device, contextFor(StoreFlavour::googleapp));
        answer(device, c.action, c.index);
        EXPECT_EQ(device.file, "2") << c.action << " " << c.index;
        EXPECT_TRUE(device.openedLinks.empty());
        // Still due: the next launch asks again.
        launch(device, contextFor(StoreFlavour::googleapp));
        EXPECT_EQ(device.alerts.size(), 2u);
    }
}

TEST(RatingPrompt, OddContentIsNeverAskAgain) {
    // The whole text must match: "2\n" and "02" are not "2". "10" is the normal end state, and the
    // other entries behave just like it.
    for (const char* content : {"10", "2\n", " 2", "02", "3", "-1", "", "abc", "1\r\n", "10\n"}) {
        FakeDevice device;
        device.file = content;
        launch(device, contextFor(StoreFlavour::googleapp));
        EXPECT_EQ(device.file, content);
        // Odd content is not tidied up or reset either; the file is left untouched.
        EXPECT_EQ(device.writes, 0);
        EXPECT_TRUE(device.alerts.empty());
        EXPECT_EQ(device.reviewPrompts, 0);
    }
}

TEST(RatingPrompt, UnreadableOrUnwritableFolder) {
    // A file that is there but cannot be read is left alone, whatever it holds: the user's "never ask
    // again" is not lost, and no prompt comes while it cannot be read.
    for (const char* held : {"2", "10"}) {
        FakeDevice unreadable;
        unreadable.file = held;
        unreadable.readable = false;
        // If the unreadable file were taken for an absent one, the first launch would already
        // write "0". Four launches also cover a full count up to the prompt.
        for (int i = 0; i < 4; ++i) launch(unreadable, contextFor(StoreFlavour::googleapp));
        EXPECT_EQ(unreadable.file, held);
        EXPECT_EQ(unreadable.writes, 0);
        EXPECT_TRUE(unreadable.alerts.empty());
    }

    // Nothing can be written: the state stays "0" for ever and the prompt never comes.
    FakeDevice readOnly;
    readOnly.writable = false;
    // With no file kept, each launch starts over from the beginning, so even six launches never
    // reach "2".
    for (int i = 0; i < 6; ++i) launch(readOnly, contextFor(StoreFlavour::googleapp));
    EXPECT_EQ(readOnly.file, std::nullopt);
    EXPECT_TRUE(readOnly.alerts.empty());

    // A failed write keeps the state it had.
    FakeDevice stuck;
    stuck.file = "1";
    stuck.writable = false;
    launch(stuck, contextFor(StoreFlavour::googleapp));
    EXPECT_EQ(stuck.file, "1");

    // Missing services are no crash.
    launch(stuck, contextFor(StoreFlavour::googleapp));
    // Calling an empty std::function throws std::bad_function_call, so the check has to test for a
    // missing service before it relies on one.
    shell::checkRatingPrompt(shell::RatingServices{}, contextFor(StoreFlavour::googleapp));
}

TEST(RatingPrompt, OtherStoreNeverAsksButStillCreatesTheFile) {
    FakeDevice fresh;
    const auto context = contextFor(StoreFlavour::otherapp);
    launch(fresh, context);
    // Created but not counted: the same first launch with googleapp leaves "1".
    EXPECT_EQ(fresh.file, "0");
    // "2" is the telling row, since it would bring up the alert in a flavour that asks.
    for (const char* content : {"0", "1", "2"}) {
        FakeDevice device;
        device.file = content;
        launch(device, context);
        EXPECT_EQ(device.file, content);
        EXPECT_TRUE(device.alerts.empty());
    }
}

TEST(RatingPrompt, RateThisAppOpensTheFlavoursStorePage) {
    struct Case {
        StoreFlavour flavour;
        // nullopt marks a flavour without a store page to open.
        std::optional<std::string> link;
    };
    // The settings are those of each flavour, so the Samsung and Amazon package names carry their
    // own suffix here.
    const Case cases[] = {
        {StoreFlavour::googleapp, "market://details?id=com.hollentor.sablewing"},
        {StoreFlavour::samsungapp, "samsungapps://ProductDetail/com.hollentor.sablewing.samsung"},
        {StoreFlavour::windowsapp, "zune:reviewapp?appid=app5c3e9a71-2b8d-4f06-a1e4-7d92c0b6f358"},
        {StoreFlavour::amazonapp,
         "https://www.amazon.com/gp/mas/dl/android?p=com.hollentor.sablewing.amazon"},
        {StoreFlavour::appleapp, "https://apple.co/sablewing"},
        {StoreFlavour::nookapp, std::nullopt},
    };
    for (const Case& c : cases) {
        FakeDevice device;
        device.file = "2";
        launch(device, contextFor(c.flavour));
        answer(device, "clicked", shell::rateThisAppButton);
        // The end state is written even where there is no link to open, so nookapp does not ask
        // again.
        EXPECT_EQ(device.file, "10");
        if (c.link) {
            EXPECT_EQ(device.openedLinks, std::vector<std::string>{*c.link});
        } else {
            EXPECT_TRUE(device.openedLinks.empty());
        }
    }
}

TEST(RatingPrompt, ReviewPromptOnlyOnIosFrom10Point3) {
    struct Case {
        std::optional<std::string> identifier;
        std::optional<std::string> version;
        bool review;
    };
    // The identifier must be exactly "ios" and the version number at least 10.3: "10.2.1" reads as
    // 10.2 and fails, "11" passes. A missing or empty version reads as 0 and falls back to the
    // alert.
    const Case cases[] = {
        {"ios", "10.3", true},         {"ios", "11", true},
        {"ios", "10.3.1", true},       {"ios", "17.4.1", true},
        {"ios", "10.2.1", false},      {"ios", "9.3.5", false},
        {"ios", std::nullopt, false},  {"ios", "", false},
        {"iOS", "12.0", false},        {"linux", "12.0", false},
        {std::nullopt, "12.0", false}, {"android", "13", false},
    };
    for (const Case& c : cases) {
        FakeDevice device;
        device.file = "2";
        launch(device, contextFor(StoreFlavour::appleapp, c.identifier, c.version));
        if (c.review) {
            EXPECT_EQ(device.reviewPrompts, 1) << c.version.value_or("none");
            // The review prompt reports no answer, so the state goes to "10" at once; the alert
            // path leaves "2" until a button is clicked.
            EXPECT_EQ(device.file, "10");
            EXPECT_TRUE(device.alerts.empty());
        } else {
            EXPECT_EQ(device.reviewPrompts, 0) << c.version.value_or("none");
            EXPECT_EQ(device.file, "2");
            EXPECT_EQ(device.alerts.size(), 1u);
        }
    }
}

TEST(RatingPrompt, VersionNumberReadsTheFirstFourCharacters) {
    struct Case {
        std::optional<std::string_view> text;
        double number;
    };
    // The first four characters must form a plain decimal number as a whole, or the result is 0.
    // "10.2.1" is cut to "10.2", but "9.3.5" is cut to "9.3.", which is no number. "1e10" fits in
    // four characters and still gives 0, because exponents are not accepted.
    const Case cases[] = {
        {"10.3", 10.3}, {"11", 11.0},  {"10.2.1", 10.2},    {"9.3.5", 0.0}, {"9.3", 9.3}, {"17.4.1", 17.4},
        {"7", 7.0},     {"", 0.0},     {std::nullopt, 0.0}, {"abc", 0.0},   {"1x", 0.0},  {"nan", 0.0},
        {"inf", 0.0},   {"1e10", 0.0}, {"10.30", 10.3},     {"9.", 9.0},    {".5", 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(shell::platformVersionNumber(c.text), c.number) << c.text.value_or("none");
    }
}

TEST(RatingPrompt, AlertSpeaksTheCurrentLanguage) {
    FakeDevice device;
    device.file = "2";
    // The services that launch builds are gone as well when answer runs, so the callback must hold
    // its own copy of the functions it calls.
    launch(device, contextFor(StoreFlavour::googleapp, "linux", std::nullopt, "de"));
    ASSERT_EQ(device.alerts.size(), 1u);
    EXPECT_EQ(device.alerts[0].title, "Gefällt dir Sablewing?");
    EXPECT_EQ(device.alerts[0].buttons,
              (std::vector<std::string>{"App bewerten", "Später erinnern", "Nein, danke"}));
    // The answer still lands after the context the check was given is gone.
    answer(device, "clicked", shell::rateThisAppButton);
    EXPECT_EQ(device.openedLinks, std::vector<std::string>{"market://details?id=com.hollentor.sablewing"});
}

}  // namespace
