#pragma once
// A fixed set of threads that run tasks in the order they were handed in.
// With no threads, a task runs at once on the thread that hands it in, so
// the same code serves a build on one thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tandeo {

class CWorkers {
public:
    // `count` threads; 0 runs every task on the caller's thread.
    explicit CWorkers(int count);
    // Runs the tasks handed in so far to their end, then joins the threads:
    // no thread of the set outlives it.
    ~CWorkers();
    CWorkers(const CWorkers&) = delete;
    CWorkers& operator=(const CWorkers&) = delete;

    void Run(std::function<void()> task);
    int Count() const { return static_cast<int>(threads_.size()); }

    // The threads a build uses when asked for `jobs`: `jobs` itself when
    // positive, else one per processor; 1 means no extra thread at all.
    static int ThreadsFor(int jobs);

private:
    void Work();

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tandeo
