// The floor of bench_startup: a bare Qt window of the main window's size,
// frameless like it, reporting the moment it reaches the screen through the
// same probe as the program, then quitting.

#include "app/StartTimesProbe.h"

#include <QApplication>
#include <QWidget>

#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const std::unique_ptr<StartTimesProbe> probe = StartTimesProbe::fromEnvironment();
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setObjectName(QStringLiteral("mainForm"));
    window.resize(866, 615);
    if (probe) {
        QObject::connect(probe.get(), &StartTimesProbe::mainWindowMapped, &app,
                         &QCoreApplication::quit, Qt::QueuedConnection);
    }
    window.show();
    return QApplication::exec();
}
