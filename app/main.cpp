#include "app/QuorvaneProgram.h"
#include "app/StartTimesProbe.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const std::unique_ptr<StartTimesProbe> probe = StartTimesProbe::fromEnvironment();
    QuorvaneProgram program(QApplication::arguments());
    if (probe) {
        program.setStartedHook([&probe] { probe->settleAndQuit(); });
    }
    return program.run();
}
