#pragma once

#include <QJsonValue>
#include <QString>

// The checks every part of a layout file's reader shares, each throwing
// AppError with a Russian message.
class LayoutJsonValues {
public:
    // "Файл схемы повреждён: <what>."
    [[noreturn]] static void damaged(const QString& what);
    // A JSON number without a fraction, at most a million in size.
    static int wholeNumber(const QJsonValue& value, const QString& what);
};
