#pragma once

#include <QString>
#include <functional>

// The application's default error display. Every UI event handler that can
// fail runs through guardUiEvent, so a failure is shown and the program goes
// on. What "shown" means belongs to the windowing layer, which installs a
// presenter (a message box); without one the text goes to the diagnostic
// output, so code without windows can report too.
class ErrorDisplay {
public:
    using Sink = std::function<void(const QString&)>;

    static void show(const QString& message);

    // Tests record messages instead of opening a modal box; an empty sink
    // restores the presenter.
    static void setSink(Sink sink);

    // The windowing layer's way of showing a failure; installed once at
    // start-up.
    static void setPresenter(Sink presenter);
};

// Runs one UI event handler; an exception that leaves it reaches the default
// error display.
void guardUiEvent(const std::function<void()>& handler);
