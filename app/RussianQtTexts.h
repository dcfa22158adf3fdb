#pragma once

class QCoreApplication;

// Qt's own texts (file dialogs, message boxes, their buttons) in Russian,
// like the rest of the program, whatever the system's language.
class RussianQtTexts {
public:
    // False when the translation is not installed; Qt's texts stay English.
    static bool install(QCoreApplication& application);
};
