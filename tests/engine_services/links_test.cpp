// Links out of the game: only web links reach the desktop's opener; store schemes, the product pop-up
// and the review prompt do nothing here, and every call is recorded.
#include "engine/device/links.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::LinkMode;
using eng::LinkOp;
using eng::LinkOutcome;
using eng::Links;

// Checks which links would leave the game and that each request is recorded, whatever its outcome.
// A Links object takes a clock and a mode; the first test uses the recording mode, where a web
// link is reported as WouldOpen, and the second uses the opening mode with requests that must all
// be ignored.
TEST(Links, OnlyWebLinksWouldOpen) {
    double now = 0;
    Links links([&] { return now; }, LinkMode::RecordOnly);
    struct Case {
        const char* url;
        LinkOutcome outcome;
    };
    const Case cases[] = {
        {"https://www.example.com/about", LinkOutcome::WouldOpen},
        {"http://example.com/?q=a%20b", LinkOutcome::WouldOpen},
        {"HTTPS://EXAMPLE.COM", LinkOutcome::WouldOpen},
        {"market://details?id=com.example.sablewing", LinkOutcome::Ignored},
        {"market://search?q=pub:Hollentor", LinkOutcome::Ignored},
        {"samsungapps://ProductDetail/com.example.sablewing", LinkOutcome::Ignored},
        {"zune:reviewapp?appid=app00000000-0000-0000-0000-000000000000", LinkOutcome::Ignored},
        {"https://", LinkOutcome::Ignored},
        {"ftp://example.com", LinkOutcome::Ignored},
        {"www.example.com", LinkOutcome::Ignored},
        {"", LinkOutcome::Ignored},
    };
    for (const Case& c : cases) {
        // The clock moves before each call, so a time stamp taken once at construction would fail
        // the comparison below.
        now += 10;
        links.openURL(c.url);
        // Calling back() on an empty list is undefined, so the test stops here if nothing was
        // recorded.
        ASSERT_FALSE(links.records().empty());
        const eng::LinkRecord& r = links.records().back();
        EXPECT_EQ(r.op, LinkOp::OpenURL) << c.url;
        EXPECT_EQ(r.text, c.url);
        EXPECT_EQ(r.outcome, c.outcome) << c.url;
        EXPECT_EQ(r.timeMs, now);
    }
    EXPECT_EQ(links.records().size(), std::size(cases));
}

TEST(Links, StoreSchemesDoNothingEvenWhenOpening) {
    // In the opening mode a store link must still never reach the desktop's opener.
    Links links([] { return 0.0; }, LinkMode::Open);
    links.openURL("market://details?id=com.example.sablewing");
    links.openURL("samsungapps://SellerDetail/abc");
    links.openURL("zune:search?publisher=Hollentor");
    links.showStoreProduct("2940043349542");
    links.requestReview();
    ASSERT_EQ(links.records().size(), 5u);
    for (const auto& r : links.records()) EXPECT_EQ(r.outcome, LinkOutcome::Ignored) << r.text;
    // Records keep the order of the calls, so the three links fill indexes 0 to 2, the product 3
    // and the review prompt 4.
    EXPECT_EQ(links.records()[3].op, LinkOp::StoreProduct);
    EXPECT_EQ(links.records()[3].text, "2940043349542");
    EXPECT_EQ(links.records()[4].op, LinkOp::ReviewPrompt);
    links.clearRecords();
    EXPECT_TRUE(links.records().empty());
}

}  // namespace
