#pragma once

#include <QtCore/qnamespace.h>

// The scheduling classes of background threads. Idle class keeps a thread
// from ever taking processor time from the editor, but whoever waits for
// such a thread (a closing program, above all) waits as long as a busy
// machine starves it, which may be seconds: the thread must be lifted out of
// idle class first. Only a process with the right to raise priorities may do
// that.
class IdleScheduling {
public:
    // Whether this process may take a thread out of idle class again; tried
    // on a scratch thread, so the answer is the system's own.
    static bool canLeaveIdleClass();

    // Moves a running thread into the ordinary class; false when not allowed.
    static bool liftToOrdinary(Qt::HANDLE thread);

    // Puts the calling thread into idle class; false where there is none.
    static bool enterIdleClass();

    // The fallback where idle class could not be left: the calling thread
    // takes a low priority of the ordinary class, which still gets the
    // processor within a fraction of a second on a busy machine.
    static void weakenCurrentThread();
};
