#include "app/CommandLineForms.h"
#include "app/QuorvaneProgram.h"
#include "app/StartTimesProbe.h"
#include "app/TerminationSignals.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    // quorvane --export, --sight, --help: no window, before any application
    // object exists.
    if (CommandLineForms::wanted(argc, argv)) {
        return CommandLineForms::main(argc, argv);
    }
    QApplication app(argc, argv);
    const std::unique_ptr<StartTimesProbe> probe = StartTimesProbe::fromEnvironment();
    QuorvaneProgram program(QApplication::arguments());
    // Logout and shutdown end the program with SIGTERM: what is unsaved is
    // kept first.
    const TerminationSignals termination([&program] { program.end(); });
    if (probe) {
        program.setStartedHook([&probe] { probe->settleAndQuit(); });
    }
    return program.run();
}
