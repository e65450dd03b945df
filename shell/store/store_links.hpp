#pragma once
// Store and web links made from the store settings. Every value taken from a setting is percent-encoded
// where it is placed; where a link writes the spaces of a name in a particular form ("+", "%20", or left
// as they are), that form is kept.
#include <optional>
#include <string>
#include <string_view>

#include "shell/store/store_config.hpp"

namespace shell {

// How a space inside an encoded value is written.
enum class SpaceForm { percent20, plus, asIs };

// Percent-encodes one value for a path segment or a query value: letters, digits and "-._~" stay, every
// other byte becomes %XX (upper-case hex); a space takes `spaces`.
std::string percentEncodeValue(std::string_view value, SpaceForm spaces = SpaceForm::percent20);

// Percent-encodes a whole web address from a setting: the characters that may stand in an address
// (unreserved and reserved ones, and "%") stay, anything else (spaces, control bytes, non-ASCII bytes,
// quotes, angle brackets ...) becomes %XX.
std::string percentEncodeAddress(std::string_view address);

// The game's own page in the store of the first flag that is true, tested in the order googleapp,
// samsungapp, windowsapp, nookapp, amazonapp, appleapp. Absent under nookapp (it has no such page),
// under otherapp and with no flag set.
std::optional<std::string> rateLink(const StoreFlags& flags, const StoreSettings& settings);

// The store's page of the maker's other apps, in the order googleapp, samsungapp, windowsapp, amazonapp,
// appleapp; absent otherwise.
std::optional<std::string> moreAppsLink(const StoreFlags& flags, const StoreSettings& settings);

// What the title's promotion banner opens, in the order nookapp (nothing), googleapp (the promoted app's
// page), windowsapp, samsungapp, amazonapp, appleapp (the maker's apps, as moreAppsLink gives them);
// absent under nookapp, otherapp and with no flag set.
std::optional<std::string> promotionLink(const StoreFlags& flags, const StoreSettings& settings);

// The maker's website, opened in the browser.
std::string websiteLink(const StoreSettings& settings);

// The illustrator's website, opened in the browser.
std::string illustratorLink(const StoreSettings& settings);

// "market://details?id=" followed by a package identifier.
std::string marketDetailsLink(std::string_view packageId);

}  // namespace shell
