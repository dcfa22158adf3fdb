/*
 * Runs modal file and print dialogs and turns the user's answers into values for the caller. The
 * export and PDF choosers set up their own dialog, pass it to a shared helper for the path, then
 * read the chosen filter to settle the format or paper. The logo and layout choosers run their
 * dialogs directly and return a plain path. Nothing here opens or writes the chosen files.
 */
#include "editing/FileChoosers.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// These texts are also compared with the filter the dialog reports, so each choice needs its own
// wording. The two PDF filters share one extension and differ only in the text that tells A4 from
// A3.
const QString kJpegFilter = QStringLiteral("JPEG Изображение (*.jpg *.jpeg)");
const QString kPngFilter = QStringLiteral("PNG Изображение (*.png)");
const QString kAllFilesFilter = QStringLiteral("All files (*.*)");
const QString kPdfA4Filter = QStringLiteral("PDF, лист A4 альбомный (*.pdf)");
const QString kPdfA3Filter = QStringLiteral("PDF, лист A3 альбомный (*.pdf)");

// The chosen path of a save dialog shown modally; none when cancelled.
std::optional<QString> askSavePath(QFileDialog& dialog, const QString& proposedName) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(proposedName);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // The empty check also guards constFirst below, which must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

std::optional<SheetFileChoice> FileChoosers::askExportFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Сохранить как изоображение"));
    dialog.setNameFilters({kJpegFilter, kPngFilter, kAllFilesFilter});
    // The dialog stays owned here, not in the helper, because its selected filter is read after it
    // closes.
    const std::optional<QString> path = askSavePath(dialog, QStringLiteral("Field.jpg"));
    if (!path) {
        return std::nullopt;
    }
    // The filter decides, not the typed name: "All files" gives JPEG just as the JPEG filter does.
    const bool png = dialog.selectedNameFilter() == kPngFilter;
    return SheetFileChoice{*path, png ? SheetFileFormat::Png : SheetFileFormat::Jpeg};
}

std::optional<SheetPdfChoice> FileChoosers::askPdfFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Сохранить в PDF"));
    dialog.setNameFilters({kPdfA4Filter, kPdfA3Filter});
    const std::optional<QString> path = askSavePath(dialog, QStringLiteral("Field.pdf"));
    if (!path) {
        return std::nullopt;
    }
    // Anything but the A3 filter means A4.
    const bool a3 = dialog.selectedNameFilter() == kPdfA3Filter;
    return SheetPdfChoice{*path, a3 ? SheetPaper::A3 : SheetPaper::A4};
}

QString FileChoosers::askLogoFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Открыть изображения логотипа (435х435 точек)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("PNG Изображение (*.png)"));
    dialog.selectFile(QStringLiteral("LogoImage_435х435.png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

namespace {

// Shared by opening and saving, so both dialogs offer the same extension.
const QString kLayoutFilter = QStringLiteral("Схема Quorvane (*.qvfield)");

} // namespace

QString FileChoosers::askOpenLayout(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Открыть схему"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({kLayoutFilter, QStringLiteral("Все файлы (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

QString FileChoosers::askSaveLayout(QWidget* parent, const QString& suggestedPath) {
    QFileDialog dialog(parent, QStringLiteral("Сохранить схему"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kLayoutFilter);
    // Only a name without an extension is completed: "plan" becomes "plan.qvfield".
    dialog.setDefaultSuffix(QStringLiteral("qvfield"));
    dialog.selectFile(suggestedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

bool FileChoosers::askPrinter(QPrinter& printer, QWidget* parent) {
    // The dialog works on the caller's printer, so accepted settings are found there and only the
    // yes or no is returned.
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Печать схемы поля"));
    // One sheet, one page: there is nothing to choose pages from.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}
