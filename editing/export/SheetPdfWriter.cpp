#include "editing/export/SheetPdfWriter.h"

#include "base/AppError.h"
#include "editing/export/SheetFileTarget.h"
#include "editing/export/SheetFit.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

[[noreturn]] void fail(const QString& reason) {
    throw AppError(reason);
}

QPageLayout landscape(SheetPaper paper) {
    const QPageSize size(paper == SheetPaper::A3 ? QPageSize::A3 : QPageSize::A4);
    // The sheet keeps white borders of its own; the page adds none.
    return QPageLayout(size, QPageLayout::Landscape, QMarginsF());
}

void paintSheet(QPdfWriter& writer, const QImage& sheet) {
    QPainter painter;
    if (!painter.begin(&writer)) {
        fail(QStringLiteral("не удалось начать документ"));
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
    painter.drawImage(SheetFit::into(sheet.size(), QRect(QPoint(0, 0), page.size())), sheet);
    painter.end();
}

} // namespace

void SheetPdfWriter::write(const QImage& sheet, const QString& path, SheetPaper paper,
                           const QString& title) {
    if (sheet.isNull()) {
        fail(QStringLiteral("нет изображения"));
    }
    SheetFileTarget::check(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("не удалось создать файл (%1)").arg(file.errorString()));
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setPageLayout(landscape(paper));
        // About the sheet's own density on A4: every pixel of it is kept.
        writer.setResolution(300);
        paintSheet(writer, sheet);
    }
    if (!file.commit()) {
        fail(QStringLiteral("не удалось записать файл (%1)").arg(file.errorString()));
    }
}
