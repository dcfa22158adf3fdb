#pragma once

#include "editing/export/CrewSheetContent.h"
#include "editing/export/CrewSheetLayout.h"

#include <QImage>
#include <QSize>

class QPainter;

// Draws the set-up pages for the crew that builds the field: the plan as
// the sheet shows it with every bunker's number, the table of where each
// bunker goes, and the packing list, titled with the event's name and date
// line. Draws in SheetPage dots; the page numbers are the document's.
class CrewSheetPainter {
public:
    CrewSheetPainter(CrewSheetContent content, const CrewSheetLayout& layout, QImage planPicture);

    // The field plan as the composed sheet shows it (bunkers and codes
    // included), cut out of the sheet at half its density. sheet:
    // ExportComposer's canvas; planPictureSize: the full-size field plan it
    // was drawn on.
    static QImage planPicture(const QImage& sheet, QSize planPictureSize);

    int pageCount() const { return layout_.pageCount(); }
    // Draws set-up page index (0 first).
    void paint(QPainter& painter, int index) const;

private:
    void paintHeader(QPainter& painter, bool continued) const;
    void paintPlan(QPainter& painter) const;
    void paintNumbers(QPainter& painter) const;
    void paintNote(QPainter& painter) const;
    void paintInventory(QPainter& painter) const;
    void paintColumn(QPainter& painter, const CrewTableColumn& column) const;

    CrewSheetContent content_;
    CrewSheetLayout layout_;
    QImage planPicture_;
};
