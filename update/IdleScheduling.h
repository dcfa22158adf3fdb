#pragma once

#include <QtCore/qnamespace.h>

// The scheduling classes of the update worker. Idle class keeps the worker
// from ever taking processor time from the editor, but a closing program
// waits for the worker, and on a busy machine an idle-class thread may not
// run for seconds: the worker must be lifted out of it to wind up. Only a
// process with the right to raise priorities may do that.
class IdleScheduling {
public:
    // Whether this process may take a thread out of idle class again; tried
    // on a scratch thread, so the answer is the system's own.
    static bool canLeaveIdleClass();

    // Moves a running thread into the ordinary class; false when not allowed.
    static bool liftToOrdinary(Qt::HANDLE thread);

    // The fallback where idle class could not be left: the calling thread
    // takes a low priority of the ordinary class, which still gets the
    // processor within a fraction of a second on a busy machine.
    static void weakenCurrentThread();
};
