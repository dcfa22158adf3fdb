#pragma once

class QString;

// The application's error display as a modal message box titled with the
// product's name.
class ErrorMessageBox {
public:
    // Makes the message box the default error display; safe to call again.
    static void install();
    static void show(const QString& message);
};
