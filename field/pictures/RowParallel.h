#pragma once

#include <QtGlobal>

#include <functional>

// Runs body(firstRow, endRow) over the rows 0 .. rowCount - 1, split into
// bands that the global thread pool works on at the same time. Small jobs
// stay on the calling thread, where starting threads would cost more than
// it saves. threadCount 0 uses every core; 1 forces the calling thread.
// body must only write to its own rows.
void runRowsInParallel(int rowCount, qint64 pixelsPerRow, int threadCount,
                       const std::function<void(int firstRow, int endRow)>& body);
