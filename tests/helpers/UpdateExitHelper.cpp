// A stand-in for the program's exit path while an update check runs: the
// worker at its usual priority, owned and shut down the way the main window
// does it. Started by tst_updateexit as
//
//   qv_update_exit_helper <manifest-url> <probe-url> <scratch-folder>
//
// It ends its event loop when a line or the end of input arrives on stdin.

#include "update/TAppAutoUpdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>

using namespace std::chrono_literals;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fputs("usage: qv_update_exit_helper <manifest-url> <probe-url> <scratch-folder>\n",
                   stderr);
        return 2;
    }
    QObject owner;
    auto* worker = new TAppAutoUpdate(args.at(1), &owner);
    worker->setProbeUrl(args.at(2));
    worker->setExeFileName(QDir(args.at(3)).filePath(QStringLiteral("quorvane")));
    // No start pause, and a stall that outlasts the test: the close must
    // find the worker inside its request.
    worker->setPauses(0ms, 5000ms);
    worker->setHttpTimeout(60s);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, worker, &TAppAutoUpdate::shutdown);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        input.setEnabled(false);
        QCoreApplication::quit();
    });
    worker->Resume();
    return QCoreApplication::exec();
}
