#include "base/IdleScheduling.h"

#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#endif

#include <thread>

namespace {

#ifdef Q_OS_LINUX
// Low enough to stay out of the editor's way; not the weakest (19), which on
// a busy machine can leave the worker waiting most of a second each time it
// wakes, several times over while it winds up.
constexpr int kFallbackNice = 10;

bool setPolicy(pthread_t thread, int policy) {
    const sched_param parameters{};
    return pthread_setschedparam(thread, policy, &parameters) == 0;
}
#endif

} // namespace

bool IdleScheduling::canLeaveIdleClass() {
#ifdef Q_OS_LINUX
    bool allowed = false;
    // A thread of its own, since a thread that fails the test stays idle.
    std::thread probe([&allowed] {
        allowed = setPolicy(pthread_self(), SCHED_IDLE) && setPolicy(pthread_self(), SCHED_OTHER);
    });
    probe.join();
    return allowed;
#else
    return true;
#endif
}

bool IdleScheduling::liftToOrdinary(Qt::HANDLE thread) {
#ifdef Q_OS_LINUX
    return setPolicy(reinterpret_cast<pthread_t>(thread), SCHED_OTHER);
#else
    Q_UNUSED(thread);
    return true;
#endif
}

bool IdleScheduling::enterIdleClass() {
#ifdef Q_OS_LINUX
    return setPolicy(pthread_self(), SCHED_IDLE);
#else
    return false;
#endif
}

void IdleScheduling::weakenCurrentThread() {
#ifdef Q_OS_LINUX
    // On Linux a nice value belongs to a thread; 0 names the calling one.
    setpriority(PRIO_PROCESS, 0, kFallbackNice);
#endif
}
