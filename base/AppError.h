#pragma once

#include <QString>
#include <stdexcept>

// The program's failures: an exception that carries the fixed message shown
// to the user by the application's default error display.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toStdString()), text_(message) {}

    const QString& text() const noexcept { return text_; }

private:
    QString text_;
};
