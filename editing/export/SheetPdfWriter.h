#pragma once

#include "editing/export/SheetFileChoice.h"

#include <QString>

class SheetDocument;

// Saves the printed document as a PDF file on landscape A4 or A3 pages, each
// page inside margins of at least 10 mm, the event's name as the
// document's title. Written beside its place and renamed onto path once
// complete, like the JPEG file.
class SheetPdfWriter {
public:
    // Throws AppError with a short Russian reason when the file cannot be
    // written; nothing at path is changed then.
    static void write(const SheetDocument& document, const QString& path, SheetPaper paper,
                      const QString& title);
};
