// The allocator's free pages go back to the system when asked: a heap left full of freed blocks (the
// pixels of a scene just built) shrinks in resident pages, not only in use.
#include "engine/util/heap.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// Resident pages of this process, in bytes.
long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

TEST(Heap, FreedBlocksGoBackToTheSystem) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "glibc's own allocator only";
#else
    // 48 MB in blocks of 96 kB: below the size malloc maps on its own, so they come from the heap. A
    // block kept at the end holds the heap's top, so that freeing the others leaves it full of holes
    // that no automatic trim reaches.
    constexpr std::size_t kBlock = 96 << 10, kBlocks = 512;
    std::vector<char*> blocks;
    for (std::size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
        ASSERT_NE(blocks.back(), nullptr);
        for (std::size_t b = 0; b < kBlock; b += 4096) blocks.back()[b] = 1;  // resident
    }
    char* top = static_cast<char*>(std::malloc(kBlock));
    for (std::size_t i = 0; i + 1 < kBlocks; i += 2) std::free(blocks[i]);
    for (std::size_t i = 1; i < kBlocks; i += 2) std::free(blocks[i]);
    const long before = residentBytes();
    eng::returnFreeMemory();
    const long after = residentBytes();
    std::free(top);
    EXPECT_GT(before - after, static_cast<long>(kBlock * kBlocks / 2))
        << "resident before " << before << " bytes, after " << after;
#endif
}

}  // namespace
