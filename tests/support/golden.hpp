#pragma once
// Golden images: what the headless backend draws, compared with a picture kept in tests/golden/.
//
//   EXPECT_TRUE(eng::test::matchesGolden(harness, "title-en"));
//
// A pixel matches when every channel is within `tolerance` of the golden one; the picture matches when
// at most `maxMismatchFraction` of its pixels do not. On a mismatch (or a missing golden) the drawn
// picture and a diff image go to <build>/golden-out/ and the result says where. With
// SABLEWING_UPDATE_GOLDENS=1 in the environment (`make goldens`) the drawn picture replaces the golden
// one instead; look at the pictures before committing them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.hpp"

namespace eng::test {

struct GoldenTolerance {
    int tolerance = 8;                   // per channel, 0..255
    double maxMismatchFraction = 0.002;  // of all pixels
};

::testing::AssertionResult matchesGolden(Harness& harness, const std::string& name, GoldenTolerance tol = {});

// Where the golden pictures live in the source tree.
std::string goldenDir();

}  // namespace eng::test
