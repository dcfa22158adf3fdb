#pragma once

#include "editing/export/CrewSheetPainter.h"
#include "editing/export/PlayersSheetPainter.h"
#include "editing/export/SightPages.h"

#include <QImage>
#include <QRectF>

#include <optional>

class QPagedPaintDevice;
class QPainter;

// What is printed or saved as PDF: the sheet on a page of its own, then,
// when asked for, the crew's set-up pages, the players' page and the
// "Обзор" pages. Every page is drawn on a SheetPage scaled in proportion
// into the part of the paper that is safe to print, centred; with more than
// one page each is numbered "2 / 3".
class SheetDocument {
public:
    // withSheetPage false leaves the sheet's own page out: the document is
    // the set-up pages alone (their plan is cut from sheet all the same).
    explicit SheetDocument(QImage sheet, std::optional<CrewSheetPainter> crew = std::nullopt,
                           bool withSheetPage = true,
                           std::optional<SightPages> sight = std::nullopt,
                           std::optional<PlayersSheetPainter> players = std::nullopt);

    int pageCount() const;
    // Draws page index (0 first) in area, in the painter's coordinates.
    void paintPage(QPainter& painter, int index, const QRectF& area) const;
    // Draws pages first to last (0-based, both included) on the device's
    // pages, the first on the page it is at. Throws AppError with a short
    // Russian reason when the device refuses.
    void paint(QPagedPaintDevice& device, int first, int last) const;

private:
    void paintSheet(QPainter& painter) const;
    void paintPageNumber(QPainter& painter, int index) const;

    QImage sheet_;
    std::optional<CrewSheetPainter> crew_;
    bool withSheetPage_;
    std::optional<SightPages> sight_;
    std::optional<PlayersSheetPainter> players_;
};
