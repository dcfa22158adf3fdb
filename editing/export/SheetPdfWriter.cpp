/*
 * Paints the document through a QPdfWriter into a QSaveFile, which replaces path only on commit.
 * An exception on the way, from fail or from the painting, drops the file uncommitted.
 */
#include "editing/export/SheetPdfWriter.h"

#include "base/AppError.h"
#include "editing/export/SheetDocument.h"
#include "editing/export/SheetFileTarget.h"
#include "editing/export/SheetPage.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

[[noreturn]] void fail(const QString& reason) {
    throw AppError(reason);
}

QPageLayout landscape(SheetPaper paper) {
    const QPageSize size(paper == SheetPaper::A3 ? QPageSize::A3 : QPageSize::A4);
    // The document keeps its pages inside safe margins of its own.
    return QPageLayout(size, QPageLayout::Landscape, QMarginsF());
}

} // namespace

void SheetPdfWriter::write(const SheetDocument& document, const QString& path, SheetPaper paper,
                           const QString& title) {
    SheetFileTarget::check(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("не удалось создать файл (%1)").arg(file.errorString()));
    }
    {
        // Scoped, so that the writer has finished with the file before it is committed.
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setPageLayout(landscape(paper));
        // The pages' own density on A4: every dot of them is kept.
        writer.setResolution(int(SheetPage::dotsPerInch));
        // For a document of no pages last is -1, but paint throws before using it.
        document.paint(writer, 0, document.pageCount() - 1);
    }
    // Commit also fails when an earlier write did, so errors during painting surface here.
    if (!file.commit()) {
        fail(QStringLiteral("не удалось записать файл (%1)").arg(file.errorString()));
    }
}
