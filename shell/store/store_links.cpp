/*
 * Joins fixed link prefixes with encoded store settings. The functions that take flags test them
 * in a fixed order, and the first true one decides the link; an absent result means there is
 * nothing to open. percentEncodeValue escapes the delimiters that could end a path segment or
 * query value, while percentEncodeAddress keeps them because it receives a whole address. The
 * maker-page helpers serve both moreAppsLink and promotionLink, so changing one changes both
 * results.
 */
#include "shell/store/store_links.hpp"

#include <cctype>

namespace shell {

namespace {

constexpr std::string_view marketDetailsPrefix = "market://details?id=";
constexpr std::string_view marketPublisherSearchPrefix = "market://search?q=pub:";
constexpr std::string_view samsungProductPrefix = "samsungapps://ProductDetail/";
constexpr std::string_view samsungSellerPrefix = "samsungapps://SellerDetail/";
// The identifier follows the final "app" directly, with no separator.
constexpr std::string_view windowsReviewPrefix = "zune:reviewapp?appid=app";
constexpr std::string_view windowsSearchPrefix = "zune:search?keyword=";
constexpr std::string_view windowsSearchSuffix = "&contenttype=app";
constexpr std::string_view amazonProductPath = "/gp/mas/dl/android";
constexpr std::string_view amazonProductQueryKey = "?p=";
// The query declares UTF8 and the encoder escapes bytes as it finds them, so the publisher name
// has to be UTF-8 already.
constexpr std::string_view amazonBrandSearchPath =
    "/s/ref=bl_sr_mobile-apps?_encoding=UTF8&field-brandtextbin=";
constexpr std::string_view amazonNodeKey = "&node=";

constexpr char hexDigits[] = "0123456789ABCDEF";

// Takes an unsigned char because std::isalnum is undefined for negative values other than EOF.
bool isUnreserved(unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isAddressChar(unsigned char c) {
    // Comes before isUnreserved, whose isalnum follows the C locale and could accept bytes from
    // 0x80 up as letters.
    if (c >= 0x80) return false;
    if (isUnreserved(c)) return true;
    // "%" is in the list so that an address already holding "%20" keeps it instead of turning into
    // "%2520". percentEncodeValue does escape "%".
    constexpr std::string_view reserved = ":/?#[]@!$&'()*+,;=%";
    return reserved.find(static_cast<char>(c)) != std::string_view::npos;
}

// The high four bits give the first digit and the low four the second: 0xE9 becomes "%E9". With a
// signed type the shift could give a negative index.
void appendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += hexDigits[c >> 4];
    out += hexDigits[c & 0x0F];
}

// Changes A to Z and leaves other bytes alone, so multi-byte UTF-8 characters come through intact.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

std::string percentEncodeValue(std::string_view value, SpaceForm spaces) {
    std::string out;
    // A lower bound, not the final size: an escaped byte takes three characters.
    out.reserve(value.size());
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            switch (spaces) {
                case SpaceForm::percent20:
                    out += "%20";
                    break;
                case SpaceForm::plus:
                    out += '+';
                    break;
                // The link then contains a raw space, so whoever opens it has to accept one.
                case SpaceForm::asIs:
                    out += ' ';
                    break;
            }
        } else if (isUnreserved(c)) {
            out += ch;
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

std::string percentEncodeAddress(std::string_view address) {
    std::string out;
    out.reserve(address.size());
    for (char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        if (isAddressChar(c)) {
            out += ch;
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

std::string marketDetailsLink(std::string_view packageId) {
    return std::string(marketDetailsPrefix) + percentEncodeValue(packageId);
}

std::optional<std::string> rateLink(const StoreFlags& flags, const StoreSettings& settings) {
    if (flags.googleapp) return marketDetailsLink(settings.gamePackageId);
    if (flags.samsungapp) {
        return std::string(samsungProductPrefix) + percentEncodeValue(settings.gamePackageId);
    }
    if (flags.windowsapp) {
        return std::string(windowsReviewPrefix) + percentEncodeValue(settings.gameWindowsStoreId);
    }
    // An explicit stop: with nookapp set, the amazonapp and appleapp tests below are not reached.
    if (flags.nookapp) return std::nullopt;
    if (flags.amazonapp) {
        // Two encoders in one link: the address must keep its "://", while the identifier after
        // "?p=" must not bring in delimiters of its own.
        return percentEncodeAddress(settings.amazonWebAddress) + std::string(amazonProductPath) +
               std::string(amazonProductQueryKey) + percentEncodeValue(settings.gamePackageId);
    }
    if (flags.appleapp) return percentEncodeAddress(settings.gameAppleShortLink);
    return std::nullopt;
}

namespace {

// The maker's pages in each store; the more-apps control and the promotion banner both open them.
std::string samsungSellerLink(const StoreSettings& settings) {
    return std::string(samsungSellerPrefix) + percentEncodeValue(settings.samsungSellerId);
}

std::string windowsPublisherSearchLink(const StoreSettings& settings) {
    // Lower-casing comes before encoding; the other way round it would also change the hex digits
    // of the escapes. "Hollentor Studio" gives the keyword "hollentor studio", space kept.
    return std::string(windowsSearchPrefix) +
           percentEncodeValue(lowerAscii(settings.publisherName), SpaceForm::asIs) +
           std::string(windowsSearchSuffix);
}

std::string amazonBrandSearchLink(const StoreSettings& settings) {
    return percentEncodeAddress(settings.amazonWebAddress) + std::string(amazonBrandSearchPath) +
           percentEncodeValue(settings.publisherName, SpaceForm::percent20) + std::string(amazonNodeKey) +
           percentEncodeValue(settings.amazonAppsCategory);
}

std::string appleMakerAppsLink(const StoreSettings& settings) {
    return percentEncodeAddress(settings.makerAppsAppleShortLink);
}

}  // namespace

std::optional<std::string> moreAppsLink(const StoreFlags& flags, const StoreSettings& settings) {
    if (flags.googleapp) {
        // "Hollentor Studio" becomes "Hollentor+Studio". A real plus in the name would become
        // "%2B", so the two stay distinct.
        return std::string(marketPublisherSearchPrefix) +
               percentEncodeValue(settings.publisherName, SpaceForm::plus);
    }
    if (flags.samsungapp) return samsungSellerLink(settings);
    if (flags.windowsapp) return windowsPublisherSearchLink(settings);
    if (flags.amazonapp) return amazonBrandSearchLink(settings);
    if (flags.appleapp) return appleMakerAppsLink(settings);
    // nookapp ends here too, along with otherapp and no flag at all.
    return std::nullopt;
}

std::optional<std::string> promotionLink(const StoreFlags& flags, const StoreSettings& settings) {
    if (flags.nookapp) return std::nullopt;
    // The only branch that leads to one promoted app; the store branches below open the maker's
    // pages.
    if (flags.googleapp) return marketDetailsLink(settings.promotedAppPackageId);
    if (flags.windowsapp) return windowsPublisherSearchLink(settings);
    if (flags.samsungapp) return samsungSellerLink(settings);
    if (flags.amazonapp) return amazonBrandSearchLink(settings);
    if (flags.appleapp) return appleMakerAppsLink(settings);
    return std::nullopt;
}

// Needs no flags and returns a plain string, since the address is the same setting whatever the
// store.
std::string websiteLink(const StoreSettings& settings) {
    return percentEncodeAddress(settings.makerWebsiteAddress);
}

std::string illustratorLink(const StoreSettings& settings) {
    return percentEncodeAddress(settings.illustratorWebsiteAddress);
}

}  // namespace shell
