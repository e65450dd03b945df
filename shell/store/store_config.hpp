#pragma once
// The store settings of every build flavour, in one place: the identifiers, names and addresses that only
// a store or our own web presence knows. The schemes, paths and query keys of the links made from them are
// fixed in store_links.cpp; nothing else in the game spells out one of these values.
//
// Addresses (fields ending in Address or Link) are whole web addresses; every other field is a bare value
// that the link builders percent-encode where they place it.
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace shell {

// The store a build is made for (fixed at build time; see SABLEWING_STORE in the top CMakeLists.txt).
enum class StoreFlavour { googleapp, appleapp, amazonapp, nookapp, samsungapp, windowsapp, otherapp };

// The seven flavour flags that start-up sets; at most one is true.
struct StoreFlags {
    bool otherapp = false;
    bool nookapp = false;
    bool amazonapp = false;
    bool appleapp = false;
    bool googleapp = false;
    bool samsungapp = false;
    bool windowsapp = false;
};

struct StoreSettings {
    // This game in the stores.
    std::string_view gamePackageId;       // store package identifier (Google, Samsung, Amazon)
    std::string_view gameWindowsStoreId;  // Windows store application identifier, a GUID 8-4-4-4-12
    std::string_view gameAppleShortLink;  // short web link to this game's page in the Apple store

    // The maker and the stores' pages of the maker.
    std::string_view publisherName;  // words separated by spaces
    std::string_view samsungSellerId;
    std::string_view amazonWebAddress;    // scheme and host of the Amazon store's web pages
    std::string_view amazonAppsCategory;  // the Amazon store's category number of apps
    std::string_view makerAppsAppleShortLink;
    std::string_view makerWebsiteAddress;
    std::string_view illustratorWebsiteAddress;
    std::string_view aboutPageAddress;  // shown at the end of the parents' screen's last credits line

    // The title banner's promoted app, and the Nook store's product pages of the maker's other apps.
    std::string_view promotedAppPackageId;
    std::array<std::string_view, 2> nookBannerProducts;  // 13 digits each
    std::array<std::string_view, 6> nookIconProducts;    // 13 digits each

    // The alternative parents' screen rates another app of ours.
    std::string_view altRatedAppPackageId;
    std::string_view altRatedAppAppleShortLink;
};

// Values shared by every flavour; a flavour that needs its own value of a field changes it below.
inline constexpr StoreSettings commonStoreSettings{
    .gamePackageId = "com.hollentor.sablewing",
    .gameWindowsStoreId = "5c3e9a71-2b8d-4f06-a1e4-7d92c0b6f358",
    .gameAppleShortLink = "https://apple.co/sablewing",
    .publisherName = "Hollentor Studio",
    .samsungSellerId = "hollentorstudio",
    .amazonWebAddress = "https://www.amazon.com",
    .amazonAppsCategory = "2350149011",
    .makerAppsAppleShortLink = "https://apple.co/hollentor",
    .makerWebsiteAddress = "https://www.hollentor.com",
    .illustratorWebsiteAddress = "https://www.marrowick.com",
    .aboutPageAddress = "www.hollentor.com/about",
    .promotedAppPackageId = "com.hollentor.ponyparade",
    .nookBannerProducts = {"2940147520118", "2940147520125"},
    .nookIconProducts = {"2940147520132", "2940147520149", "2940147520156", "2940147520163", "2940147520170",
                         "2940147520187"},
    .altRatedAppPackageId = "com.hollentor.ponyparade",
    .altRatedAppAppleShortLink = "https://apple.co/ponyparade",
};

// The settings of one flavour.
constexpr StoreSettings storeSettings(StoreFlavour flavour) {
    StoreSettings s = commonStoreSettings;
    switch (flavour) {
        case StoreFlavour::amazonapp:
            s.gamePackageId = "com.hollentor.sablewing.amazon";
            break;
        case StoreFlavour::samsungapp:
            s.gamePackageId = "com.hollentor.sablewing.samsung";
            break;
        default:
            break;
    }
    return s;
}

// The flags start-up sets for a flavour: exactly that one flag is true.
constexpr StoreFlags storeFlagsFor(StoreFlavour flavour) {
    StoreFlags f;
    switch (flavour) {
        case StoreFlavour::googleapp:
            f.googleapp = true;
            break;
        case StoreFlavour::appleapp:
            f.appleapp = true;
            break;
        case StoreFlavour::amazonapp:
            f.amazonapp = true;
            break;
        case StoreFlavour::nookapp:
            f.nookapp = true;
            break;
        case StoreFlavour::samsungapp:
            f.samsungapp = true;
            break;
        case StoreFlavour::windowsapp:
            f.windowsapp = true;
            break;
        case StoreFlavour::otherapp:
            f.otherapp = true;
            break;
    }
    return f;
}

// Every flavour with its name, in the order of the enumeration.
inline constexpr std::array<std::pair<StoreFlavour, std::string_view>, 7> kStoreFlavourNames = {{
    {StoreFlavour::googleapp, "googleapp"},
    {StoreFlavour::appleapp, "appleapp"},
    {StoreFlavour::amazonapp, "amazonapp"},
    {StoreFlavour::nookapp, "nookapp"},
    {StoreFlavour::samsungapp, "samsungapp"},
    {StoreFlavour::windowsapp, "windowsapp"},
    {StoreFlavour::otherapp, "otherapp"},
}};

// "googleapp" -> StoreFlavour::googleapp, and so on; absent for any other name.
constexpr std::optional<StoreFlavour> storeFlavourFromName(std::string_view name) {
    for (const auto& [flavour, flavourName] : kStoreFlavourNames)
        if (name == flavourName) return flavour;
    return std::nullopt;
}

// StoreFlavour::googleapp -> "googleapp", and so on.
constexpr std::string_view storeFlavourName(StoreFlavour flavour) {
    for (const auto& [f, name] : kStoreFlavourNames)
        if (f == flavour) return name;
    return {};
}

// The flavour this build was configured for (googleapp when the configured name is unknown).
StoreFlavour buildStoreFlavour();

}  // namespace shell
