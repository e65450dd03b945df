// The endurance run in the test suite: the short form, a few hundred sequences in shards that run side
// by side, and a check that a seed plays the same sequence twice.
//
//   SABLEWING_ENDURANCE_SEQUENCES=<n>   how many sequences the shards share (default 320); the long
//                                       form (`make endurance`) asks for 10,000
//   SABLEWING_ENDURANCE_FIRST_SEED=<n>  the first seed (default 1); the sequences take the seeds after it
//   SABLEWING_ENDURANCE_SEED=<n>        replays that one sequence, every step written out (shard 0 only)
//
// Each shard prints one line "endurance: shard i/N: sequences=… steps=… frames=… seconds=…" with what
// its sequences covered; a failing sequence is reported with its seed, its step and action, the check
// that failed, and the command that replays it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/endurance/endurance_run.hpp"

namespace {

constexpr int kShards = 16;

long long fromEnvironment(const char* name, long long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoll(v) : fallback;
}

std::string replayCommand(std::uint32_t seed) {
    return "SABLEWING_ENDURANCE_SEED=" + std::to_string(seed) +
           " build/default/tests/endurance/test_endurance --gtest_filter='Shards/Endurance.Sequences/0'";
}

class Endurance : public testing::TestWithParam<int> {};

TEST_P(Endurance, Sequences) {
    const int shard = GetParam();
    if (const char* one = std::getenv("SABLEWING_ENDURANCE_SEED"); one && *one) {
        if (shard != 0) GTEST_SKIP() << "replaying one seed in shard 0";
        const auto seed = static_cast<std::uint32_t>(std::strtoul(one, nullptr, 10));
        std::cout << "endurance: replaying the sequence of seed " << seed << "\n";
        const endurance::Outcome o = endurance::runSequence(seed, &std::cout);
        EXPECT_TRUE(o.ok) << "seed " << seed << ", step " << o.step << " (" << o.action << "): " << o.failure;
        std::cout << "endurance: " << o.figures.summary() << "\n";
        return;
    }
    const long long total = fromEnvironment("SABLEWING_ENDURANCE_SEQUENCES", 320);
    const auto first = static_cast<std::uint32_t>(fromEnvironment("SABLEWING_ENDURANCE_FIRST_SEED", 1));
    endurance::Figures figures;
    int failures = 0;
    for (long long i = shard; i < total; i += kShards) {
        const auto seed = static_cast<std::uint32_t>(first + i);
        const endurance::Outcome o = endurance::runSequence(seed);
        figures.add(o.figures);
        if (!o.ok) {
            ++failures;
            ADD_FAILURE() << "the sequence of seed " << seed << " failed at step " << o.step << " ("
                          << o.action << "): " << o.failure << "\n  replay: " << replayCommand(seed);
        }
    }
    std::printf("endurance: shard %d/%d: %s failures=%d\n", shard, kShards, figures.summary().c_str(),
                failures);
}

INSTANTIATE_TEST_SUITE_P(Shards, Endurance, testing::Range(0, kShards));

// The same seed plays the same sequence: the same scenes at the same frames, the same pieces in the
// same places, the same settings file after every step.
TEST(EnduranceReplay, ASeedPlaysTheSameSequenceTwice) {
    for (std::uint32_t seed : {7u, 60u}) {
        const endurance::Outcome a = endurance::runSequence(seed);
        const endurance::Outcome b = endurance::runSequence(seed);
        EXPECT_TRUE(a.ok) << a.failure;
        EXPECT_EQ(a.digest, b.digest) << "seed " << seed;
        EXPECT_EQ(a.figures.steps, b.figures.steps) << "seed " << seed;
        EXPECT_EQ(a.figures.frames, b.figures.frames) << "seed " << seed;
    }
}

}  // namespace
