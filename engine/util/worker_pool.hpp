#pragma once
// A few threads that run jobs in the order they were handed in (first in, first out). A job may wait for
// one handed in before it (that one is running or done by then), never for a later one. Jobs touch no
// display object and no renderer state: the thread that made the window alone does.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace eng {

class WorkerPool {
  public:
    // `threads` 0: one a core of the machine but the caller's, at least two, at most kMaxThreads.
    // `threadEnd` (optional) runs on each thread as it ends (libraries' per-thread clean-up).
    explicit WorkerPool(unsigned threads = 0, std::function<void()> threadEnd = {});
    // Runs the jobs handed in to their end, then joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    static constexpr unsigned kMaxThreads = 16;

    // Hands a job in; its result (or its exception) through the future.
    template <class Fn>
    std::future<std::invoke_result_t<Fn>> submit(Fn fn) {
        using Result = std::invoke_result_t<Fn>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(fn));
        std::future<Result> result = task->get_future();
        enqueue([task] { (*task)(); });
        return result;
    }
    unsigned size() const { return static_cast<unsigned>(threads_.size()); }

  private:
    void enqueue(std::function<void()> job);
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::function<void()> threadEnd_;
    std::vector<std::thread> threads_;
};

}  // namespace eng
