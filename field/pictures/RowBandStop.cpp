/*
 * Keeps one pointer per thread to the stop flag in force; each object saves the pointer it
 * replaces, so nested ones must end in reverse order.
 */
#include "field/pictures/RowBandStop.h"

namespace {

thread_local const std::atomic<bool>* currentStop = nullptr;

} // namespace

RowBandStop::RowBandStop(const std::atomic<bool>& stop) : previous_(currentStop) {
    currentStop = &stop;
}

RowBandStop::~RowBandStop() {
    currentStop = previous_;
}

bool RowBandStop::active() {
    return currentStop != nullptr;
}

void RowBandStop::check() {
    if (currentStop != nullptr && currentStop->load(std::memory_order_relaxed)) {
        throw WorkStopped();
    }
}
