/*
 * Sends a failure's text to the sink if one is set, else to a blocking message box, and turns
 * exceptions from UI handlers into such texts.
 */
#include "app/ErrorDisplay.h"

#include "app/AppError.h"
#include "app/utilsUnit.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

namespace {
ErrorDisplay::Sink& sink() {
    // Built at the first call, so it does not depend on the order in which static objects start.
    static ErrorDisplay::Sink current;
    return current;
}
} // namespace

void ErrorDisplay::show(const QString& message) {
    if (sink()) {
        sink()(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, applicationTitle(), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void ErrorDisplay::setSink(Sink replacement) {
    sink() = std::move(replacement);
}

// Exceptions of other types pass through to the caller.
void guardUiEvent(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const AppError& e) {
        ErrorDisplay::show(e.text());
    } catch (const std::exception& e) {
        ErrorDisplay::show(QString::fromUtf8(e.what()));
    }
}
