#pragma once

#include <QString>

// The status line's text for a message of the update worker: the update
// prefix followed by the message, cut to the status line's 255 characters.
QString updateStatusLineText(const QString& message);
