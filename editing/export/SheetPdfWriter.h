#pragma once

#include "editing/export/SheetFileChoice.h"

#include <QImage>
#include <QString>

// Saves the sheet as a one-page PDF document on a landscape A4 or A3 page,
// filling the page with its proportions kept, the event's name as the
// document's title. Written beside its place and renamed onto path once
// complete, like the JPEG file.
class SheetPdfWriter {
public:
    // Throws AppError with a short Russian reason when the file cannot be
    // written; nothing at path is changed then.
    static void write(const QImage& sheet, const QString& path, SheetPaper paper,
                      const QString& title);
};
