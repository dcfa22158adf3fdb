#pragma once

#include <QImage>

class QPrinter;

// Prints the sheet on one landscape page of the chosen printer, as large as
// the printable area allows with its proportions kept.
class SheetPrinter {
public:
    // Turns the printer's page to landscape; the print dialog may still
    // change it.
    static void prepare(QPrinter& printer);
    // Throws AppError with a short Russian reason when the printer refuses.
    static void print(const QImage& sheet, QPrinter& printer);
};
