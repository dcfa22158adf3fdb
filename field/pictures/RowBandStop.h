#pragma once

#include <atomic>
#include <stdexcept>

// Lets a picture routine running on a background thread be stopped part way
// once its result is no longer wanted (the program closes): while one is in
// force on a thread, the routines started there work through their rows in
// short bands and, between two bands, throw WorkStopped once the flag is
// set. The bands give the same pixels as working through all rows at once.
// Rows shared out among several threads stop at the calling thread's next
// band.
class RowBandStop {
public:
    class WorkStopped : public std::runtime_error {
    public:
        WorkStopped() : std::runtime_error("picture work stopped") {}
    };

    // Rows in one band: a few hundred microseconds of work at most.
    static constexpr int bandRows = 16;

    // In force on the calling thread until destroyed; stop must outlive it.
    explicit RowBandStop(const std::atomic<bool>& stop);
    ~RowBandStop();
    RowBandStop(const RowBandStop&) = delete;
    RowBandStop& operator=(const RowBandStop&) = delete;

    // Whether one is in force on the calling thread.
    static bool active();
    // Throws WorkStopped when the flag in force on the calling thread is set.
    static void check();

private:
    const std::atomic<bool>* previous_;
};
