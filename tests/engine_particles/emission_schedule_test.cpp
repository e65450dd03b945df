/*
 * Checks how many particles an emission schedule releases in each frame at 30 frames a second. A
 * schedule is built from an amount per second, a duration and a delay, armed by start(), then read
 * by one advance() call per frame. The tests compare those counts for spread emission, single
 * bursts and a restart halfway.
 */
#include "engine/particles/emission_schedule.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

std::vector<std::int64_t> run(EmissionSchedule& s, int frames) {
    std::vector<std::int64_t> out;
    for (int i = 0; i < frames; ++i) out.push_back(s.advance());
    return out;
}

TEST(EmissionSchedule, FramesFollowTheClockRule) {
    struct Case {
        std::int64_t ms;
        int frames;
    };
    // 350 ms is 10.5 frames and counts as 11, 99999 ms is 2999.97 and counts as 3000; a negative
    // time gives 0.
    for (const Case c : {Case{0, 0}, Case{100, 3}, Case{350, 11}, Case{500, 15}, Case{1000, 30},
                         Case{99999, 3000}, Case{-5, 0}})
        EXPECT_EQ(framesForMs(c.ms), c.frames) << c.ms << " ms";
}

TEST(EmissionSchedule, NormalStartSendsTheExactTotalSpreadOverTheDuration) {
    struct Case {
        int amount, durationMs, delayMs;
        std::int64_t total;
        int firstFrame, lastFrame;
    };
    // The total is amount × duration / 1000 with the fraction dropped: 3 × 99999 / 1000 = 299.997
    // gives 299, and 1 × 500 / 1000 gives none.
    const Case cases[] = {
        {20, 500, 0, 10, 1, 15},      // the fairy dust of one snap
        {3, 99999, 0, 299, 1, 3000},  // a long looping flame
        {20, 500, 100, 10, 4, 18},    // the delay's frames come first
        {1, 500, 0, 0, 0, 0},         // less than one particle in all: none
        {0, 500, 0, 0, 0, 0},
        {-4, -10, -10, 0, 0, 0},  // nonsense gives an empty emission, not a fault
    };
    for (const Case& c : cases) {
        EmissionSchedule s(c.amount, c.durationMs, c.delayMs);
        EXPECT_EQ(s.total(), c.total);
        s.start(false);
        // Must outlast the longest case, 3000 frames, or running() would still be true below.
        const auto counts = run(s, 3100);
        std::int64_t sum = 0;
        int first = 0, last = 0;
        for (int i = 0; i < static_cast<int>(counts.size()); ++i) {
            EXPECT_LE(counts[i], 1) << "frame " << i + 1;  // evenly spread: never two in one frame here
            if (counts[i] > 0) {
                if (!first) first = i + 1;
                last = i + 1;
            }
            sum += counts[i];
        }
        EXPECT_EQ(sum, c.total) << c.amount << "/s for " << c.durationMs << " ms";
        EXPECT_EQ(first, c.firstFrame);
        EXPECT_EQ(last, c.lastFrame);
        EXPECT_FALSE(s.running());
    }
}

TEST(EmissionSchedule, SingleBurstSendsTheAmountAtOnceAfterTheDelay) {
    for (int amount : {3, 6}) {
        EmissionSchedule s(amount, 500, 0);
        s.start(true);
        EXPECT_EQ(run(s, 3), (std::vector<std::int64_t>{amount, 0, 0}));
    }
    EmissionSchedule delayed(6, 500, 100);
    delayed.start(true);
    EXPECT_EQ(run(delayed, 5), (std::vector<std::int64_t>{0, 0, 0, 6, 0}));
}

TEST(EmissionSchedule, StartDuringEmissionBeginsAgain) {
    EmissionSchedule s(20, 500, 0);
    s.start(false);
    std::int64_t sent = 0;
    for (int i = 0; i < 7; ++i) sent += s.advance();
    // Half way through: 5 of the 10 are out after 7 of 15 frames. The restart must drop the other
    // 5 and send a full 10.
    EXPECT_EQ(sent, 5);
    s.start(false);
    std::int64_t again = 0;
    for (int i = 0; i < 30; ++i) again += s.advance();
    EXPECT_EQ(again, 10);
}

}  // namespace
}  // namespace eng
