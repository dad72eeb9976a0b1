/*
 * Runs handed-in tasks on a fixed set of threads that all take them first in, first out from one
 * shared deque under one mutex. Run queues a task and wakes one thread, Work is each thread's
 * loop, and the destructor sets stopping_, wakes every thread and joins them.
 */
#include "builder/Workers.h"

#include <algorithm>

namespace tandeo {

CWorkers::CWorkers(int count)
{
    // A negative count reserves nothing and starts no thread, so every task then runs inline in
    // Run.
    threads_.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        threads_.emplace_back([this] { Work(); });
}

CWorkers::~CWorkers()
{
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void CWorkers::Run(std::function<void()> task)
{
    if (threads_.empty()) {
        task();
        return;
    }
    {
        std::lock_guard guard(lock_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

int CWorkers::ThreadsFor(int jobs)
{
    if (jobs <= 0)
        jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // One job is the caller's own thread.
    return jobs == 1 ? 0 : jobs;
}

void CWorkers::Work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock guard(lock_);
            // The predicate also catches a task queued before this thread began waiting, so no
            // wake-up is lost.
            wake_.wait(guard, [this] { return stopping_ || !tasks_.empty(); });
            // Tasks handed in are run even when stopping: their callers
            // wait for them.
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

}  // namespace tandeo
