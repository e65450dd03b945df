#pragma once
// Random numbers: a Mersenne twister with our own mapping, so a seed gives the same draws with every
// standard library.
#include <cstdint>
#include <random>

namespace eng {

class Random {
  public:
    explicit Random(std::uint32_t seed = 5489u) : gen_(seed) {}

    void seed(std::uint32_t s) { gen_.seed(s); }

    // Uniform in [0, 1), 53 bits.
    double random();

    // Uniform whole number from m to n, both ends included (m > n swaps them).
    long long random(long long m, long long n);

    // The raw 32-bit draw.
    std::uint32_t next() { return static_cast<std::uint32_t>(gen_()); }

  private:
    std::mt19937 gen_;
};

// A seed from the wall clock, in whole seconds.
std::uint32_t clockSeed();

}  // namespace eng
