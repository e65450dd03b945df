/*
 * Stores good and bad values in a settings box and checks what the typed readers make of them.
 * Each table pairs a stored value with the expected reading, so accepted values, limits and
 * defaults can be read from the rows. The readers take the box as it is, and one box serves all
 * the tables, each set() replacing the value before it.
 */
#include "shell/settings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/harness.hpp"

namespace {

using eng::BoxValue;
namespace settings = shell::settings;

// What a stored value reads as: anything of the wrong kind or out of range gives the default.
TEST(Settings, ReadsAreChecked) {
    eng::test::TempDir dir;
    eng::BoxStore store(dir.path());
    eng::Box& box = store.openBox("settings");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    struct Pieces {
        BoxValue stored;
        int expected;
    };
    // Only the five listed sizes are accepted. A number between them, such as 10, is not rounded,
    // and "16" as text is not converted: both read as 9.
    for (const Pieces& c : std::vector<Pieces>{{9, 9},
                                               {12, 12},
                                               {16, 16},
                                               {20, 20},
                                               {24, 24},
                                               {10, 9},
                                               {0, 9},
                                               {-12, 9},
                                               {24.5, 9},
                                               {nan, 9},
                                               {"16", 9},
                                               {true, 9}}) {
        box.set(settings::kNumberOfPieces, c.stored);
        EXPECT_EQ(settings::numberOfPieces(box), c.expected);
    }
    // A missing key gives the same default as an unusable one.
    box.remove(settings::kNumberOfPieces);
    EXPECT_EQ(settings::numberOfPieces(box), 9);

    struct Number {
        BoxValue stored;
        double expected;
    };
    // Must be a finite number above zero; 12.5 shows that fractions are kept.
    for (const Number& c : std::vector<Number>{
             {40, 40}, {12.5, 12.5}, {0, 40}, {-5, 40}, {inf, 40}, {nan, 40}, {"40", 40}, {false, 40}}) {
        box.set(settings::kMargin, c.stored);
        EXPECT_EQ(settings::margin(box), c.expected);
    }
    // Zero and negative places are valid here, so only values that are not finite numbers fall
    // back to 100.
    for (const Number& c :
         std::vector<Number>{{100, 100}, {-1234.75, -1234.75}, {0, 0}, {inf, 100}, {nan, 100}, {"x", 100}}) {
        box.set(settings::kPuzzlePlace, c.stored);
        EXPECT_EQ(settings::puzzlePlace(box), c.expected);
    }
    struct Count {
        BoxValue stored;
        int expected;
    };
    // Whole numbers from 0 to 5 pass; 6 is not lowered to 5 but reads as 0.
    for (const Count& c : std::vector<Count>{{0, 0}, {3, 3}, {5, 5}, {6, 0}, {-1, 0}, {2.5, 0}, {"2", 0}}) {
        box.set(settings::kPickedAd, c.stored);
        EXPECT_EQ(settings::pickedAd(box), c.expected);
    }
    struct Flag {
        BoxValue stored;
        bool expected;
    };
    // Only a real boolean counts. The number 0 is not taken as false, so it reads as the default,
    // true.
    for (const Flag& c : std::vector<Flag>{{true, true}, {false, false}, {0, true}, {"false", true}}) {
        box.set(settings::kBackHelp, c.stored);
        box.set(settings::kOutline, c.stored);
        box.set(settings::kAdsActive, c.stored);
        EXPECT_EQ(settings::backHelp(box), c.expected);
        EXPECT_EQ(settings::outline(box), c.expected);
        EXPECT_EQ(settings::adsActive(box), c.expected);
    }
}

}  // namespace
