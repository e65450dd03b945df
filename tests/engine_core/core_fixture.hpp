#pragma once
// Shared set-up of the engine core tests: a harness over a temporary asset folder in which each test
// paints the few small pictures it needs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/harness.hpp"

namespace coretest {

using eng::Rgba;

inline const Rgba kRed{255, 0, 0, 255};
inline const Rgba kBlue{0, 0, 255, 255};
inline const Rgba kGreen{0, 255, 0, 255};
inline const Rgba kBlack{0, 0, 0, 255};
inline const Rgba kClear{0, 0, 0, 0};

class CoreTest : public ::testing::Test {
  public:
    // A runtime of w×h window pixels over this test's asset folder.
    eng::test::Harness& make(int w = 480, int h = 320) {
        eng::test::HarnessSettings s;
        s.width = w;
        s.height = h;
        s.assetRoot = assets.str();
        harness = std::make_unique<eng::test::Harness>(s);
        EXPECT_TRUE(harness->ok());
        return *harness;
    }
    eng::Runtime& rt() { return harness->rt(); }
    eng::Display& display() { return harness->display(); }

    // A picture of one colour.
    void solid(const std::string& name, int w, int h, Rgba c) {
        ASSERT_TRUE(eng::test::writePng(assets.file(name), w, h, [c](int, int) { return c; }));
    }

    eng::test::TempDir assets;
    std::unique_ptr<eng::test::Harness> harness;
};

inline bool near(const Rgba& a, const Rgba& b, int tol = 3) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tol && d(a.g, b.g) <= tol && d(a.b, b.b) <= tol;
}

inline std::string str(const Rgba& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

}  // namespace coretest
