/*
 * Joins the sheet and the pages of up to three painters into one run of numbered pages. paint
 * walks a range of pages on a device, finding the safe area of each and passing it to paintPage.
 * paintPage scales SheetPage dots into that area and gives the page to the painter it belongs to,
 * with the index counted from that painter's own first page. The order of the kinds is fixed by
 * the branches in paintPage, while pageCount only adds them up.
 */
#include "editing/export/SheetDocument.h"

#include "base/AppError.h"
#include "base/PixelFont.h"
#include "editing/export/SheetFit.h"
#include "editing/export/SheetPage.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

constexpr int pageNumberPixels = 30;

} // namespace

SheetDocument::SheetDocument(QImage sheet, std::optional<CrewSheetPainter> crew, bool withSheetPage,
                             std::optional<SightPages> sight,
                             std::optional<PlayersSheetPainter> players)
    : sheet_(std::move(sheet)), crew_(std::move(crew)), withSheetPage_(withSheetPage),
      sight_(std::move(sight)), players_(std::move(players)) {}

int SheetDocument::pageCount() const {
    return (withSheetPage_ ? 1 : 0) + (crew_ ? crew_->pageCount() : 0) +
           (players_ ? players_->pageCount() : 0) + (sight_ ? sight_->pageCount() : 0);
}

void SheetDocument::paintPage(QPainter& painter, int index, const QRectF& area) const {
    const QRectF page = SheetFit::into(SheetPage::size, area);
    if (page.isEmpty()) {
        return;
    }
    painter.save();
    // Moved before scaling, because the corner is in the painter's own units and not in SheetPage
    // dots.
    painter.translate(page.topLeft());
    painter.scale(page.width() / SheetPage::size.width(), page.height() / SheetPage::size.height());
    // With a sheet page, index 0 becomes -1 and picks the sheet. With the sheet, two set-up pages
    // and one players' page, index 3 becomes 2, which is past the set-up pages and gives the
    // players' page 0.
    const int setUpPage = withSheetPage_ ? index - 1 : index;
    const int setUpPages = crew_ ? crew_->pageCount() : 0;
    const int playersPages = players_ ? players_->pageCount() : 0;
    if (setUpPage < 0) {
        paintSheet(painter);
    } else if (setUpPage < setUpPages) {
        crew_->paint(painter, setUpPage);
    } else if (setUpPage < setUpPages + playersPages) {
        players_->paint(painter, setUpPage - setUpPages);
    } else if (sight_) {
        sight_->paint(painter, setUpPage - setUpPages - playersPages);
    }
    // Drawn before restore, since the number is placed in SheetPage dots too.
    paintPageNumber(painter, index);
    painter.restore();
}

void SheetDocument::paintSheet(QPainter& painter) const {
    // Alone, the sheet takes the whole page; with pages after it, it leaves
    // the strip for the page number.
    QSizeF area = SheetPage::size;
    if (pageCount() > 1) {
        area.rheight() -= SheetPage::footerHeight;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(SheetFit::into(QSizeF(sheet_.size()), QRectF(QPointF(0, 0), area)), sheet_);
}

void SheetDocument::paintPageNumber(QPainter& painter, int index) const {
    if (pageCount() < 2) {
        return;
    }
    painter.setPen(Qt::black);
    QFont font = arialFont(pageNumberPixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(font);
    const QRectF strip(0, SheetPage::size.height() - SheetPage::footerHeight,
                       SheetPage::size.width(), SheetPage::footerHeight);
    painter.drawText(strip, Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("%1 / %2").arg(index + 1).arg(pageCount()));
}

void SheetDocument::paint(QPagedPaintDevice& device, int first, int last) const {
    // A null sheet is refused even when its own page is left out.
    if (sheet_.isNull() || pageCount() == 0) {
        throw AppError(QStringLiteral("нет изображения"));
    }
    // At least one page exists here, so the bounds are in order; a last before first is raised to
    // first, and one page is drawn.
    first = std::clamp(first, 0, pageCount() - 1);
    last = std::clamp(last, first, pageCount() - 1);
    QPainter painter;
    if (!painter.begin(&device)) {
        throw AppError(QStringLiteral("не удалось начать документ"));
    }
    for (int index = first; index <= last; ++index) {
        // The device already stands on the page for first, so a new one is started only between
        // pages.
        if (index > first && !device.newPage()) {
            throw AppError(QStringLiteral("не удалось начать страницу"));
        }
        const QRectF area = SheetFit::safeArea(device.pageLayout(), device.logicalDpiX());
        if (area.isEmpty()) {
            throw AppError(QStringLiteral("на листе нет места для печати"));
        }
        paintPage(painter, index, area);
    }
    // Ended by hand, because the painter's destructor could not report a failure.
    if (!painter.end()) {
        throw AppError(QStringLiteral("не удалось закончить документ"));
    }
}
