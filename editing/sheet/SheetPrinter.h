#pragma once

class QPrinter;
class SheetDocument;

// Prints the document on landscape pages of the chosen printer, each page
// inside margins of at least 10 mm and what the printer can reach, as large
// as that allows with its proportions kept.
class SheetPrinter {
public:
    // Turns the printer's page to landscape; the print dialog may still
    // change it.
    static void prepare(QPrinter& printer);
    // Prints the pages chosen in the print dialog, all of them unless a
    // range was chosen. Throws AppError with a short Russian reason when the
    // printer refuses.
    static void print(const SheetDocument& document, QPrinter& printer);
};
