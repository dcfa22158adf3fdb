/*
 * Turns exceptions that leave a UI handler into messages and sends them to one place: the sink if
 * set, else the presenter, else the diagnostic output.
 */
#include "base/ErrorDisplay.h"

#include "base/AppError.h"

#include <QDebug>
#include <exception>
#include <new>

namespace {

// Built on first use, so it can be set even while other files' statics are still being
// initialised.
ErrorDisplay::Sink& sink() {
    static ErrorDisplay::Sink current;
    return current;
}

ErrorDisplay::Sink& presenter() {
    static ErrorDisplay::Sink current;
    return current;
}

} // namespace

void ErrorDisplay::show(const QString& message) {
    if (sink()) {
        sink()(message);
    } else if (presenter()) {
        presenter()(message);
    } else {
        qWarning().noquote() << message;
    }
}

void ErrorDisplay::setSink(Sink replacement) {
    sink() = std::move(replacement);
}

void ErrorDisplay::setPresenter(Sink replacement) {
    presenter() = std::move(replacement);
}

void guardUiEvent(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const AppError& e) {
        ErrorDisplay::show(e.text());
    } catch (const std::bad_alloc&) {
        // The bare "std::bad_alloc" tells the user nothing.
        ErrorDisplay::show(QStringLiteral("Не хватило памяти: действие не выполнено."));
    } catch (const std::exception& e) {
        // Must stay last, since the two types above also derive from std::exception; anything not
        // derived from it passes through.
        ErrorDisplay::show(QString::fromUtf8(e.what()));
    }
}
