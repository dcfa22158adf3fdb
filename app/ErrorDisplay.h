#pragma once

#include <QString>
#include <functional>

// The application's default error display: a message box with the failure's
// text. Every UI event handler that can fail runs through guardUiEvent, so a
// failure is shown and the program goes on.
class ErrorDisplay {
public:
    using Sink = std::function<void(const QString&)>;

    static void show(const QString& message);

    // Tests record messages instead of opening a modal box; an empty sink
    // restores the message box.
    static void setSink(Sink sink);
};

// Runs one UI event handler; an exception that leaves it reaches the default
// error display.
void guardUiEvent(const std::function<void()>& handler);
