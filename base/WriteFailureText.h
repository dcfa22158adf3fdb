#pragma once

#include <QString>

// Why a file could not be written, in the user's words: a Russian reason
// for the common causes, with the system's own text kept only as a detail.
class WriteFailureText {
public:
    // code: the system's error number; folder: where the file was to go.
    static QString reason(int code, const QString& folder);
    // The system's text for code, as the detail line.
    static QString detail(int code);
};
