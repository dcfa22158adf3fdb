/*
 * Reads the process's own memory figures from /proc, so that a caller can make an object, do its
 * work and then ask how far the resident peak rose.
 */
#include "support/PeakMemory.h"

#include <QByteArray>
#include <QFile>

namespace {

// A size from /proc/self/status ("VmRSS", "VmHWM") in bytes; 0 where unknown.
qint64 statusBytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':'))) {
            // The kernel counts in kB: "VmRSS:  1234 kB" gives 1234 * 1024 = 1263616.
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return 0;
}

} // namespace

PeakMemory::PeakMemory() {
    // If this cannot be opened, the mark keeps peaks from before.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly)) {
        clearRefs.write("5");
    }
    start_ = statusBytes("VmRSS");
}

qint64 PeakMemory::riseBytes() const {
    return peakBytes() - start_;
}

qint64 PeakMemory::peakBytes() const {
    return statusBytes("VmHWM");
}
