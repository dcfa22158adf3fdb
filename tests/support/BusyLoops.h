#pragma once

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Threads that spin until they are stopped or their time is up, whichever
// comes first, so that a failing test or benchmark never leaves the machine
// loaded. With more loops than cores, a thread at idle priority gets almost
// no processor time while they run.
class BusyLoops {
public:
    BusyLoops(int count, std::chrono::milliseconds limit)
        : end_(std::chrono::steady_clock::now() + limit) {
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed) && running()) {
                }
            });
        }
    }
    ~BusyLoops() {
        stop_ = true;
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

    // Whether their time is not up yet: work that finishes while they run
    // did not wait for the machine to be quiet again.
    bool running() const { return std::chrono::steady_clock::now() < end_; }

    // Enough loops to keep every core of this machine busy twice over, and
    // at least the six that load a two-core machine three times.
    static int enoughForEveryCore() {
        const int cores = int(std::thread::hardware_concurrency());
        return cores * 2 > 6 ? cores * 2 : 6;
    }

private:
    const std::chrono::steady_clock::time_point end_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};
