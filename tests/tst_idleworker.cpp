// The class a background worker runs in: idle class while nobody waits for
// it, lifted to the ordinary class for as long as someone does (also when
// the wait began before the worker did), lowered again between two pieces
// of work once the wait is over, and never left in idle class when its work
// ends. Where the process may not lift a thread out of idle class, the
// worker takes a low ordinary priority instead.

#include "base/IdleWorkerPriority.h"

#include <QTest>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// A thread that runs the steps it is given one at a time, each to its end
// before run() returns, and reports its class and nice value.
class StepThread {
public:
    StepThread() : thread_([this] { loop(); }) {}
    ~StepThread() {
        run({});
        thread_.join();
    }
    StepThread(const StepThread&) = delete;
    StepThread& operator=(const StepThread&) = delete;

    // An empty step ends the thread.
    void run(std::function<void()> step) {
        std::unique_lock lock(mutex_);
        steps_.push_back(std::move(step));
        changed_.notify_all();
        changed_.wait(lock, [this] { return steps_.empty() && !busy_; });
    }

    int policy() {
        int policy = -1;
        sched_param parameters{};
        pthread_getschedparam(thread_.native_handle(), &policy, &parameters);
        return policy;
    }

    int nice() {
        int value = 0;
        run([&value] { value = getpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid))); });
        return value;
    }

private:
    void loop() {
        for (;;) {
            std::function<void()> step;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return !steps_.empty(); });
                step = std::move(steps_.front());
                steps_.pop_front();
                busy_ = true;
            }
            const bool last = !step;
            if (step) {
                step();
            }
            const std::lock_guard lock(mutex_);
            busy_ = false;
            changed_.notify_all();
            if (last) {
                return;
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> steps_;
    bool busy_ = false;
    std::thread thread_;
};

} // namespace

class IdleWorkerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void liftedWhileWaitedFor();
    void aWaitBeforeTheWorkBeginsKeepsItOrdinary();
    void withoutTheRightToLiftItRunsAtALowOrdinaryPriority();
};

// In the test function itself: a skip leaves only the function it is in.
#define REQUIRE_IDLE_CLASS()                                                                       \
    if (!IdleWorkerPriority::usesIdleClass()) {                                                    \
        QSKIP("this process may not lift a thread out of idle class");                             \
    }

void IdleWorkerTest::liftedWhileWaitedFor() {
    REQUIRE_IDLE_CLASS();
    IdleWorkerPriority priority;
    StepThread worker;
    worker.run([&] { priority.enter(); });
    QCOMPARE(worker.policy(), SCHED_IDLE);
    {
        const IdleWorkerPriority::Waiting waiting(priority);
        QCOMPARE(worker.policy(), SCHED_OTHER);
        // Between two pieces of work it stays lifted: the wait goes on.
        worker.run([&] { priority.settle(); });
        QCOMPARE(worker.policy(), SCHED_OTHER);
    }
    worker.run([&] { priority.settle(); });
    QCOMPARE(worker.policy(), SCHED_IDLE);
    // Ended, the thread waits to be reused or joined in the ordinary class.
    worker.run([&] { priority.leave(); });
    QCOMPARE(worker.policy(), SCHED_OTHER);
    // Gone from its work, a waiter cannot reach it any more.
    const IdleWorkerPriority::Waiting late(priority);
    QCOMPARE(worker.policy(), SCHED_OTHER);
}

void IdleWorkerTest::aWaitBeforeTheWorkBeginsKeepsItOrdinary() {
    REQUIRE_IDLE_CLASS();
    IdleWorkerPriority priority;
    StepThread worker;
    {
        const IdleWorkerPriority::Waiting waiting(priority);
        worker.run([&] { priority.enter(); });
        QCOMPARE(worker.policy(), SCHED_OTHER);
    }
    worker.run([&] { priority.settle(); });
    QCOMPARE(worker.policy(), SCHED_IDLE);
    worker.run([&] { priority.leave(); });
}

void IdleWorkerTest::withoutTheRightToLiftItRunsAtALowOrdinaryPriority() {
    if (IdleWorkerPriority::usesIdleClass()) {
        QSKIP("this process may lift threads out of idle class (the tests run without that "
              "right as an ordinary user)");
    }
    IdleWorkerPriority priority;
    StepThread worker;
    worker.run([&] { priority.enter(); });
    QCOMPARE(worker.policy(), SCHED_OTHER);
    QVERIFY(worker.nice() > 0);
    worker.run([&] { priority.leave(); });
}

QTEST_GUILESS_MAIN(IdleWorkerTest)
#include "tst_idleworker.moc"
