#pragma once

#include "base/AppError.h"

#include <QString>

// How the readers of a layout file refuse it: with the reason, or as a file
// damaged in the part named, in the same words wherever a key is read.
class LayoutFileRefusal {
public:
    [[noreturn]] static void refuse(const QString& why) { throw AppError(why); }
    [[noreturn]] static void damaged(const QString& what) {
        refuse(QStringLiteral("Файл схемы повреждён: ") + what + QStringLiteral("."));
    }
};
