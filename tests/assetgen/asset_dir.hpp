#pragma once
// Where the generated assets are, and a skip when they are not there.
#include <gtest/gtest.h>

#include <filesystem>

namespace assettest {

inline std::filesystem::path assetDir() {
    return std::filesystem::path(SABLEWING_ASSET_DIR);
}

inline bool haveAssets() {
    return std::filesystem::exists(assetDir() / "puzzle1@2x.jpg");
}

}  // namespace assettest

#define REQUIRE_ASSETS()                                                                                \
    do {                                                                                                \
        if (!assettest::haveAssets()) GTEST_SKIP() << "no generated assets in " << SABLEWING_ASSET_DIR; \
    } while (0)
