/*
 * Workers share one queue under a mutex: enqueue adds at the back and wakes one, run takes from
 * the front and calls the job unlocked, and destruction drains the queue before joining.
 */
#include "engine/util/worker_pool.hpp"

#include <algorithm>

namespace eng {

WorkerPool::WorkerPool(unsigned threads, std::function<void()> threadEnd) : threadEnd_(std::move(threadEnd)) {
    if (threads == 0) {
        const unsigned cores = std::thread::hardware_concurrency();
        threads = cores > 1 ? cores - 1 : 1;
        // Two cores give 1, raised to 2; an unknown count (0) also ends at 2.
        threads = std::clamp(threads, 2u, kMaxThreads);
    }
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so a worker between testing the condition and sleeping cannot miss
        // the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkerPool::enqueue(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) break;  // stopping, every job done
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
    if (threadEnd_) threadEnd_();
}

}  // namespace eng
