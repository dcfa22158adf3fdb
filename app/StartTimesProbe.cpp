/*
 * Writes named moments of the start-up to a file, one line each. An event filter on the whole
 * application catches the first exposure of the splash and of the main window; settleAndQuit adds
 * the last line and ends the program.
 */
#include "app/StartTimesProbe.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <ctime>

std::unique_ptr<StartTimesProbe> StartTimesProbe::fromEnvironment() {
    const QString path = qEnvironmentVariable(environmentVariable);
    if (path.isEmpty()) {
        return nullptr;
    }
    std::unique_ptr<StartTimesProbe> probe(new StartTimesProbe(path));
    // The application object must exist by now, since the filter is installed on it.
    qApp->installEventFilter(probe.get());
    return probe;
}

StartTimesProbe::StartTimesProbe(QString path) : path_(std::move(path)) {}

qint64 StartTimesProbe::monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 2 s and 5 ns give 2000000005.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void StartTimesProbe::note(const char* name) {
    QFile file(path_);
    // Opened anew for each line and closed on return, so earlier lines are kept; if the file
    // cannot be opened, the line is dropped.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        file.write(QByteArray(name) + ' ' + QByteArray::number(monotonicNs()) + '\n');
    }
}

bool StartTimesProbe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Expose) {
        return false;
    }
    auto* window = qobject_cast<QWindow*>(watched);
    // Qt also sends an expose event when a window stops being exposed, hence the second test.
    if (window == nullptr || !window->isExposed()) {
        return false;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() != window) {
            continue;
        }
        if (!splashSeen_ && widget->objectName() == QLatin1String("splashForm")) {
            splashSeen_ = true;
            note("splash");
        } else if (!mainSeen_ && widget->objectName() == QLatin1String("mainForm")) {
            mainSeen_ = true;
            note("mapped");
            Q_EMIT mainWindowMapped();
        }
    }
    return false;
}

void StartTimesProbe::settleAndQuit() {
    // The timer fires only from a running event loop, which exit() needs: called before the loop
    // starts, it would have no effect.
    QTimer::singleShot(0, this, [this] {
        // The field reports its changes through a queued call, the view then
        // asks for an update, and the update paints: a few rounds let all of
        // it happen.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        note("settled");
        QCoreApplication::exit(0);
    });
}
