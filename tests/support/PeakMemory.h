#pragma once

#include <QtGlobal>

// The most this process held in memory above what it held when this was
// made: the kernel's high-water mark is started again from the present size,
// so earlier work does not count.
class PeakMemory {
public:
    PeakMemory();
    qint64 riseBytes() const;
    // The most the process has held since this was made, all of it.
    qint64 peakBytes() const;

private:
    qint64 start_;
};
