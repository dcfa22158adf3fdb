/*
 * Turns the page range of the print dialog into the zero-based first and last pages that the
 * document paints.
 */
#include "editing/sheet/SheetPrinter.h"

#include "editing/export/SheetDocument.h"

#include <QPageLayout>
#include <QPrinter>

#include <algorithm>

void SheetPrinter::prepare(QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
}

void SheetPrinter::print(const SheetDocument& document, QPrinter& printer) {
    int first = 0;
    int last = document.pageCount() - 1;
    // The dialog numbers pages from 1; 0 means it set no range.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // Of 5 pages, the range 4 to 9 gives first 3 and last 4; a range starting at 8 prints page
        // 5 alone.
        const int from = std::min(printer.fromPage(), document.pageCount());
        first = from - 1;
        last = std::clamp(printer.toPage(), from, document.pageCount()) - 1;
    }
    document.paint(printer, first, last);
}
