/*
 * Resolves the store name macro to a flavour at compile time; a build that defines none counts as
 * googleapp.
 */
#include "shell/store/store_config.hpp"

#ifndef SABLEWING_STORE_NAME
#define SABLEWING_STORE_NAME "googleapp"
#endif

namespace shell {

StoreFlavour buildStoreFlavour() {
    static constexpr std::optional<StoreFlavour> configured = storeFlavourFromName(SABLEWING_STORE_NAME);
    return configured.value_or(StoreFlavour::googleapp);
}

}  // namespace shell
