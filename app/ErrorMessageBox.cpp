/*
 * Registers show as ErrorDisplay's presenter; show blocks in a modal box over the active window
 * until the user closes it.
 */
#include "app/ErrorMessageBox.h"

#include "base/ErrorDisplay.h"
#include "base/utilsUnit.h"

#include <QApplication>
#include <QMessageBox>

void ErrorMessageBox::install() {
    ErrorDisplay::setPresenter(&ErrorMessageBox::show);
}

void ErrorMessageBox::show(const QString& message) {
    QMessageBox box(QMessageBox::Critical, applicationTitle(), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}
