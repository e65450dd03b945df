// The worker threads: jobs start in the order they are handed in, a job may wait for an earlier one,
// results and exceptions come back through the futures, and the pool's end runs what is still queued
// and then each thread's own clean-up.
#include "engine/util/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

using eng::WorkerPool;

TEST(WorkerPool, JobsWaitForEarlierOnesAndHandBackResults) {
    for (unsigned threads : {1u, 2u, 8u}) {
        SCOPED_TRACE(threads);
        WorkerPool pool(threads);
        EXPECT_EQ(pool.size(), threads);
        // A chain in which each job needs the one before it: with first-in-first-out order it always
        // ends, however few threads there are.
        std::vector<std::shared_future<int>> chain;
        chain.push_back(pool.submit([] { return 1; }).share());
        for (int i = 1; i < 50; ++i) {
            std::shared_future<int> before = chain.back();
            chain.push_back(pool.submit([before, i] { return before.get() + i; }).share());
        }
        EXPECT_EQ(chain.back().get(), 1 + 49 * 50 / 2);
        auto failing = pool.submit([]() -> int { throw std::runtime_error("no"); });
        EXPECT_THROW(failing.get(), std::runtime_error);
    }
}

TEST(WorkerPool, EndingThePoolRunsEveryQueuedJobThenEachThreadsEnd) {
    std::atomic<int> ran{0}, ended{0};
    {
        WorkerPool pool(3, [&] { ended.fetch_add(1); });
        for (int i = 0; i < 100; ++i) pool.submit([&ran] { ran.fetch_add(1); });
    }
    EXPECT_EQ(ran.load(), 100);
    EXPECT_EQ(ended.load(), 3);
    WorkerPool machine;  // one a core but the caller's, within bounds
    EXPECT_GE(machine.size(), 2u);
    EXPECT_LE(machine.size(), WorkerPool::kMaxThreads);
}

}  // namespace
