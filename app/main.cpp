#include "app/QuorvaneProgram.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QuorvaneProgram program(QApplication::arguments());
    return program.run();
}
