/*
 * Maps raw 32-bit draws to doubles and ranged integers; a ranged call may consume several draws.
 */
#include "engine/util/rng.hpp"

#include <chrono>
#include <utility>

namespace eng {

double Random::random() {
    const std::uint64_t a = next() >> 5;  // 27 bits
    const std::uint64_t b = next() >> 6;  // 26 bits
    // a * 2^26 + b stays below 2^53, so the quotient is exact and never reaches 1.
    return static_cast<double>(a * 67108864ull + b) / 9007199254740992.0;
}

long long Random::random(long long m, long long n) {
    if (m > n) std::swap(m, n);
    const std::uint64_t span = static_cast<std::uint64_t>(n - m) + 1u;  // 0 means the full 64-bit range
    auto draw64 = [this] { return (static_cast<std::uint64_t>(next()) << 32) | next(); };
    if (span == 0) return static_cast<long long>(draw64());
    if (span <= 0xFFFFFFFFull) {
        const std::uint32_t s = static_cast<std::uint32_t>(span);
        // Rejecting draws above this avoids modulo bias: for s = 10 the remainder is 6, leaving
        // 4294967290 values, a multiple of 10.
        const std::uint32_t limit = static_cast<std::uint32_t>(0xFFFFFFFFull - (0x100000000ull % s));
        std::uint32_t r;
        do r = next();
        while (r > limit);
        return m + static_cast<long long>(r % s);
    }
    // The same with 2^64, which does not fit; the outer % yields 0 when span divides it.
    const std::uint64_t limit = ~0ull - ((~0ull % span) + 1u) % span;
    std::uint64_t r;
    do r = draw64();
    while (r > limit);
    return m + static_cast<long long>(r % span);
}

std::uint32_t clockSeed() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace eng
