#pragma once

#include <functional>

// Runs item(index, onCallingThread) for every index 0 .. count - 1, each
// once, on the calling thread and on pool threads that are free right now,
// at most threadCount threads in all (0: one per core). Returns when every
// item has finished. The first failure stops handing out items and is
// rethrown here once every helper has stopped.
//
// Helpers are only taken from pool threads free at the start and the calling
// thread works too, so a job started from a pool thread (a picture decoded
// in the background) can never wait for threads that are all waiting
// themselves.
void parallelFor(int count, int threadCount,
                 const std::function<void(int index, bool onCallingThread)>& item);
