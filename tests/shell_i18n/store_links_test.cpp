/*
 * Checks how store and web links are put together from a flavour's flags and a set of settings.
 * The flags choose the link form, and the settings fill it in through one of two encoders: one for
 * a value placed inside a link, one for a complete address. A flavour without a link gives
 * nullopt, which some tests turn into "none" to compare plain strings. The last test checks the
 * flavour names, flags and settings themselves.
 */
#include "shell/store/store_links.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "shell/store/store_config.hpp"

namespace {

using shell::StoreFlavour;

// Settings with characters that must not reach a link raw.
constexpr shell::StoreSettings awkward = [] {
    // Starts from the common settings, so fields not set here keep their usual values.
    shell::StoreSettings s = shell::commonStoreSettings;
    // Placed raw, the slash would start a new path segment, and the ampersand and equals sign a
    // new query parameter.
    s.gamePackageId = "com.example/odd id&x=1";
    s.gameWindowsStoreId = "5c3e9a71-2b8d-4f06-a1e4-7d92c0b6f358";
    s.publisherName = "Hollentor Studio & Friends";
    s.samsungSellerId = "seller/1";
    s.amazonWebAddress = "https://www.amazon.com";
    s.amazonAppsCategory = "2350149011";
    s.gameAppleShortLink = "https://apple.co/sable wing";
    s.makerAppsAppleShortLink = "https://apple.co/hollentor";
    // Here the ampersand is part of an address, so unlike the one in publisherName it is expected
    // to stay.
    s.makerWebsiteAddress = "https://www.hollentor.com/kids & parents";
    s.illustratorWebsiteAddress = "https://www.marrowick.com/\"art\"";
    s.promotedAppPackageId = "com.example.pony parade?";
    return s;
}();

TEST(PercentEncoding, ValuesKeepOnlyUnreservedCharacters) {
    EXPECT_EQ(shell::percentEncodeValue("com.hollentor.sablewing"), "com.hollentor.sablewing");
    EXPECT_EQ(shell::percentEncodeValue("a-b_c.d~e"), "a-b_c.d~e");
    // A percent sign is encoded too, so encoding a value twice changes it again: "%" becomes
    // "%25", then "%2525".
    EXPECT_EQ(shell::percentEncodeValue("a/b?c&d=e#f%g+h"), "a%2Fb%3Fc%26d%3De%23f%25g%2Bh");
    // Works on the UTF-8 bytes: "ä" is the two bytes C3 A4 and becomes two escapes.
    EXPECT_EQ(shell::percentEncodeValue("Mär"), "M%C3%A4r");
    EXPECT_EQ(shell::percentEncodeValue("two words"), "two%20words");
    EXPECT_EQ(shell::percentEncodeValue("two words", shell::SpaceForm::plus), "two+words");
    EXPECT_EQ(shell::percentEncodeValue("two words", shell::SpaceForm::asIs), "two words");
    EXPECT_EQ(shell::percentEncodeValue(""), "");
}

TEST(PercentEncoding, AddressesKeepTheirStructure) {
    // Separators and existing escapes pass through, so "%20" does not turn into "%2520".
    // Characters that cannot stand in an address, such as spaces, quotes and non-ASCII bytes, are
    // still encoded.
    EXPECT_EQ(shell::percentEncodeAddress("https://apple.co/x?a=b&c=%20#top"),
              "https://apple.co/x?a=b&c=%20#top");
    EXPECT_EQ(shell::percentEncodeAddress("https://apple.co/sable wing\"<>"),
              "https://apple.co/sable%20wing%22%3C%3E");
    EXPECT_EQ(shell::percentEncodeAddress("https://exämple.org"), "https://ex%C3%A4mple.org");
}

TEST(RateLink, OneLinkPerFlavour) {
    // The common settings serve every flavour here, so the Samsung and Amazon links show the plain
    // package name without a flavour's own suffix.
    const shell::StoreSettings& s = shell::commonStoreSettings;
    auto link = [&](StoreFlavour f) { return shell::rateLink(shell::storeFlagsFor(f), s); };
    EXPECT_EQ(link(StoreFlavour::googleapp), "market://details?id=com.hollentor.sablewing");
    EXPECT_EQ(link(StoreFlavour::samsungapp), "samsungapps://ProductDetail/com.hollentor.sablewing");
    EXPECT_EQ(link(StoreFlavour::windowsapp), "zune:reviewapp?appid=app5c3e9a71-2b8d-4f06-a1e4-7d92c0b6f358");
    EXPECT_EQ(link(StoreFlavour::amazonapp),
              "https://www.amazon.com/gp/mas/dl/android?p=com.hollentor.sablewing");
    EXPECT_EQ(link(StoreFlavour::appleapp), "https://apple.co/sablewing");
    EXPECT_EQ(link(StoreFlavour::nookapp), std::nullopt);
    EXPECT_EQ(link(StoreFlavour::otherapp), std::nullopt);
    // With no flag set, no store matches and there is no link.
    EXPECT_EQ(shell::rateLink(shell::StoreFlags{}, s), std::nullopt);
}

TEST(RateLink, SettingsAreEncodedWhereTheyArePlaced) {
    auto link = [](StoreFlavour f) {
        return shell::rateLink(shell::storeFlagsFor(f), awkward).value_or("none");
    };
    // The package name is encoded as a value: "/" becomes %2F, the space %20, "&" %26 and "=" %3D,
    // so it stays one parameter.
    EXPECT_EQ(link(StoreFlavour::googleapp), "market://details?id=com.example%2Fodd%20id%26x%3D1");
    EXPECT_EQ(link(StoreFlavour::amazonapp),
              "https://www.amazon.com/gp/mas/dl/android?p=com.example%2Fodd%20id%26x%3D1");
    // The Apple link is a whole address, so its colon and slashes stay and the space alone is
    // encoded.
    EXPECT_EQ(link(StoreFlavour::appleapp), "https://apple.co/sable%20wing");
}

TEST(MoreAppsLink, PublisherSpacesTakeEachStoresForm) {
    auto link = [](StoreFlavour f) {
        return shell::moreAppsLink(shell::storeFlagsFor(f), awkward).value_or("none");
    };
    // The same publisher name takes three forms below: plus signs for Google, lower case with raw
    // spaces for Windows, and %20 for Amazon. The ampersand is %26 in each, since a raw one would
    // end the parameter.
    EXPECT_EQ(link(StoreFlavour::googleapp), "market://search?q=pub:Hollentor+Studio+%26+Friends");
    EXPECT_EQ(link(StoreFlavour::windowsapp),
              "zune:search?keyword=hollentor studio %26 friends&contenttype=app");
    EXPECT_EQ(link(StoreFlavour::amazonapp),
              "https://www.amazon.com/s/ref=bl_sr_mobile-apps?_encoding=UTF8&field-brandtextbin="
              "Hollentor%20Studio%20%26%20Friends&node=2350149011");
    EXPECT_EQ(link(StoreFlavour::samsungapp), "samsungapps://SellerDetail/seller%2F1");
    EXPECT_EQ(link(StoreFlavour::appleapp), "https://apple.co/hollentor");
    EXPECT_EQ(link(StoreFlavour::nookapp), "none");
    EXPECT_EQ(link(StoreFlavour::otherapp), "none");
}

TEST(WebLinks, TheWebsitesAreTheirAddressesEncoded) {
    EXPECT_EQ(shell::websiteLink(shell::commonStoreSettings), "https://www.hollentor.com");
    EXPECT_EQ(shell::illustratorLink(shell::commonStoreSettings), "https://www.marrowick.com");
    // The ampersand survives because addresses keep their separators, while the spaces around it
    // become %20.
    EXPECT_EQ(shell::websiteLink(awkward), "https://www.hollentor.com/kids%20&%20parents");
    EXPECT_EQ(shell::illustratorLink(awkward), "https://www.marrowick.com/%22art%22");
}

// The banner opens the promoted app's page on Google's store and the maker's pages elsewhere: the same
// links as the parents' screen's more-apps control, made by the same code.
TEST(PromotionLink, OneLinkPerFlavourSharingTheMakersPages) {
    // Takes the settings as a parameter, so the same flavours can be checked with both the common
    // and the awkward ones.
    auto link = [](StoreFlavour f, const shell::StoreSettings& s) {
        return shell::promotionLink(shell::storeFlagsFor(f), s).value_or("none");
    };
    const shell::StoreSettings& common = shell::commonStoreSettings;
    EXPECT_EQ(link(StoreFlavour::googleapp, common), "market://details?id=com.hollentor.ponyparade");
    EXPECT_EQ(link(StoreFlavour::windowsapp, common), "zune:search?keyword=hollentor studio&contenttype=app");
    EXPECT_EQ(link(StoreFlavour::samsungapp, common), "samsungapps://SellerDetail/hollentorstudio");
    EXPECT_EQ(link(StoreFlavour::amazonapp, common),
              "https://www.amazon.com/s/ref=bl_sr_mobile-apps?_encoding=UTF8&field-brandtextbin="
              "Hollentor%20Studio&node=2350149011");
    EXPECT_EQ(link(StoreFlavour::appleapp, common), "https://apple.co/hollentor");
    EXPECT_EQ(link(StoreFlavour::nookapp, common), "none");
    EXPECT_EQ(link(StoreFlavour::otherapp, common), "none");
    EXPECT_EQ(shell::promotionLink(shell::StoreFlags{}, common), std::nullopt);

    // The promoted app's package name is encoded as a value, so its question mark becomes %3F and
    // cannot start a second query.
    EXPECT_EQ(link(StoreFlavour::googleapp, awkward), "market://details?id=com.example.pony%20parade%3F");
    // Google is left out because its banner link leads to one app, not to the maker's list. The
    // optionals are compared whole, so the two functions must agree for each of these stores.
    for (StoreFlavour f : {StoreFlavour::windowsapp, StoreFlavour::samsungapp, StoreFlavour::amazonapp,
                           StoreFlavour::appleapp}) {
        EXPECT_EQ(shell::promotionLink(shell::storeFlagsFor(f), awkward),
                  shell::moreAppsLink(shell::storeFlagsFor(f), awkward));
    }
}

TEST(StoreConfig, FlavoursAndSettingsAreWellFormed) {
    for (const char* name :
         {"googleapp", "appleapp", "amazonapp", "nookapp", "samsungapp", "windowsapp", "otherapp"}) {
        const auto flavour = shell::storeFlavourFromName(name);
        // Stops the test here, because the flavour is dereferenced in the lines below.
        ASSERT_TRUE(flavour.has_value()) << name;
        const shell::StoreFlags f = shell::storeFlagsFor(*flavour);
        // The flags are added up as 0 or 1, so a sum of 1 means that exactly one is set.
        EXPECT_EQ(
            f.googleapp + f.appleapp + f.amazonapp + f.nookapp + f.samsungapp + f.windowsapp + f.otherapp, 1)
            << name;
        // The Windows store identifier is a GUID of 8-4-4-4-12 hexadecimal digits.
        const std::string_view guid = shell::storeSettings(*flavour).gameWindowsStoreId;
        // Must hold before the loop, which relies on the positions: 32 digits and 4 dashes make
        // 36.
        ASSERT_EQ(guid.size(), 36u);
        for (std::size_t i = 0; i < guid.size(); ++i) {
            // Each dash follows its group: 8 digits put the first at 8, and groups of four put the
            // next at 13, 18 and 23.
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            // The cast matters because std::isxdigit is undefined for negative values other than
            // EOF, which a plain char can hold.
            EXPECT_TRUE(dash ? guid[i] == '-' : std::isxdigit(static_cast<unsigned char>(guid[i])) != 0) << i;
        }
        for (std::string_view product : shell::storeSettings(*flavour).nookIconProducts) {
            EXPECT_EQ(product.size(), 13u);
            // npos means that no character other than a digit was found. An empty product list
            // passes, as the loop then does nothing.
            EXPECT_EQ(product.find_first_not_of("0123456789"), std::string_view::npos);
        }
    }
    // Names match exactly, including case, and an unknown or empty name gives nullopt instead of
    // falling back to otherapp.
    EXPECT_FALSE(shell::storeFlavourFromName("GoogleApp").has_value());
    EXPECT_FALSE(shell::storeFlavourFromName("").has_value());
}

}  // namespace
