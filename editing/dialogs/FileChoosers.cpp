/*
 * Runs the modal dialogs that ask which file to open or save, which printer to use and at what eye
 * height to draw, and hands the answers back without reading or writing the files. Each call
 * builds its own dialog, so nothing is remembered between calls. The type picked in a save dialog
 * is known only by its filter text, which is compared with the constants here to find the
 * extension, the picture format or the PDF's pages. The PDF question may lead on to the eye height
 * question, and cancelling either cancels the whole choice. A cancelled dialog gives an empty
 * optional, an empty string or false.
 */
#include "editing/dialogs/FileChoosers.h"

#include "editing/sheet/SheetFileName.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

namespace {

// These texts are keys as well as labels: the dialog reports the chosen type by its whole text,
// and the code compares it with these constants.
const QString kJpegFilter = QStringLiteral("JPEG Изображение (*.jpg *.jpeg)");
const QString kPngFilter = QStringLiteral("PNG Изображение (*.png)");
const QString kAllFilesFilter = QStringLiteral("All files (*.*)");
// Each paper with the crew's set-up pages after the sheet or without them,
// with the players' page or without, with the "Обзор" pages or without.
struct PdfFilter {
    // Shown in the type list and matched against the selected filter afterwards, so no two rows
    // may share a text.
    QString text;
    SheetPaper paper;
    bool withCrewPages;
    bool withSightPages;
    bool withPlayersPage;
};
// The flags stand in the order расстановка, обзор, разбор: "схема, расстановка и разбор" is
// therefore true, false, true. A row's text and flags must be changed together, as nothing else
// ties them. The first row is the type the dialog starts with.
const PdfFilter kPdfFilters[] = {
    {QStringLiteral("PDF, лист A4 альбомный, схема и расстановка (*.pdf)"), SheetPaper::A4, true,
     false, false},
    {QStringLiteral("PDF, лист A4 альбомный, схема, расстановка и обзор (*.pdf)"), SheetPaper::A4,
     true, true, false},
    {QStringLiteral("PDF, лист A4 альбомный, схема и обзор (*.pdf)"), SheetPaper::A4, false, true,
     false},
    {QStringLiteral("PDF, лист A4 альбомный, схема, расстановка и разбор (*.pdf)"), SheetPaper::A4,
     true, false, true},
    {QStringLiteral("PDF, лист A4 альбомный, схема и разбор (*.pdf)"), SheetPaper::A4, false, false,
     true},
    {QStringLiteral("PDF, лист A4 альбомный, схема, расстановка, разбор и обзор (*.pdf)"),
     SheetPaper::A4, true, true, true},
    {QStringLiteral("PDF, лист A4 альбомный, только схема (*.pdf)"), SheetPaper::A4, false, false,
     false},
    {QStringLiteral("PDF, лист A3 альбомный, схема и расстановка (*.pdf)"), SheetPaper::A3, true,
     false, false},
    {QStringLiteral("PDF, лист A3 альбомный, схема, расстановка и обзор (*.pdf)"), SheetPaper::A3,
     true, true, false},
    {QStringLiteral("PDF, лист A3 альбомный, схема и обзор (*.pdf)"), SheetPaper::A3, false, true,
     false},
    {QStringLiteral("PDF, лист A3 альбомный, схема, расстановка и разбор (*.pdf)"), SheetPaper::A3,
     true, false, true},
    {QStringLiteral("PDF, лист A3 альбомный, схема и разбор (*.pdf)"), SheetPaper::A3, false, false,
     true},
    {QStringLiteral("PDF, лист A3 альбомный, схема, расстановка, разбор и обзор (*.pdf)"),
     SheetPaper::A3, true, true, true},
    {QStringLiteral("PDF, лист A3 альбомный, только схема (*.pdf)"), SheetPaper::A3, false, false,
     false},
};

// The chosen path of a save dialog shown modally; none when cancelled.
std::optional<QString> askSavePath(QFileDialog& dialog, const QString& proposedName) {
    // Filters and the default suffix must be set by the caller beforehand, since exec() below
    // blocks until the user answers.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(proposedName);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // An accepted dialog without a file counts as cancelled, which also keeps constFirst() off an
    // empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

namespace {

// The extension a name typed without one gets: the chosen type's; none for
// all files.
QString extensionFor(const QString& filter) {
    if (filter == kJpegFilter) {
        return QStringLiteral("jpg");
    }
    return filter == kPngFilter ? QStringLiteral("png") : QString();
}

} // namespace

std::optional<SheetFileChoice> FileChoosers::askExportFile(QWidget* parent,
                                                           const QString& proposedName) {
    QFileDialog dialog(parent, QStringLiteral("Сохранить как изоображение"));
    dialog.setNameFilters({kJpegFilter, kPngFilter, kAllFilesFilter});
    // The dialog adds it before it asks about replacing a file, so that it
    // asks about the file that is written.
    dialog.setDefaultSuffix(extensionFor(kJpegFilter));
    // The suffix has to follow the type while the dialog is open. No signal comes for the type it
    // starts with, hence the JPEG suffix set by hand above. The lambda's reference is good because
    // the connection ends with the dialog.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString& filter) { dialog.setDefaultSuffix(extensionFor(filter)); });
    const std::optional<QString> chosen = askSavePath(dialog, proposedName);
    if (!chosen) {
        return std::nullopt;
    }
    // Read once the dialog has closed, so that extension and format go by the type in force when
    // the user accepted. For all files the extension is empty and JPEG is the format passed as the
    // fallback.
    const QString filter = dialog.selectedNameFilter();
    const QString path = SheetFileName::withDefaultExtension(*chosen, extensionFor(filter));
    // A name typed with a picture's extension says what it is to hold.
    const SheetFileFormat format = SheetFileName::pictureFormatOf(
        path, filter == kPngFilter ? SheetFileFormat::Png : SheetFileFormat::Jpeg);
    return SheetFileChoice{path, format};
}

std::optional<SheetPdfChoice> FileChoosers::askPdfFile(QWidget* parent,
                                                       const QString& proposedName) {
    QFileDialog dialog(parent, QStringLiteral("Сохранить в PDF"));
    QStringList filters;
    for (const PdfFilter& filter : kPdfFilters) {
        filters.append(filter.text);
    }
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    const std::optional<QString> chosen = askSavePath(dialog, proposedName);
    if (!chosen) {
        return std::nullopt;
    }
    const QString path = SheetFileName::withDefaultExtension(*chosen, QStringLiteral("pdf"));
    for (const PdfFilter& filter : kPdfFilters) {
        if (dialog.selectedNameFilter() != filter.text) {
            continue;
        }
        // Filled by position: paper, crew pages, sight pages. The players' page is set by name
        // after it.
        SheetPdfChoice choice{path, filter.paper, filter.withCrewPages, filter.withSightPages};
        choice.withPlayersPage = filter.withPlayersPage;
        if (filter.withSightPages) {
            // Asked only when the chosen type has these pages; otherwise the choice keeps its
            // default height. Cancelling here drops the path already chosen too.
            const std::optional<double> eye = askEyeHeight(parent);
            if (!eye) {
                return std::nullopt;
            }
            choice.eyeHeightMetres = *eye;
        }
        return choice;
    }
    // Reached only if the selected filter matches no row: the path is kept and the rest takes the
    // defaults of SheetPdfChoice.
    return SheetPdfChoice{path};
}

// The list entries are built in the order of kEyePostures, so an entry's index is also its
// posture's index in that table.
std::optional<double> FileChoosers::askEyeHeight(QWidget* parent) {
    QStringList postures;
    // Stays at the first entry if no posture has exactly the kneeling height.
    int kneeling = 0;
    for (const qv::sight::EyePosture& posture : qv::sight::kEyePostures) {
        if (posture.metres == qv::sight::kneelingEyeHeight) {
            kneeling = int(postures.size());
        }
        // QString::number writes a point whatever the locale, so it is swapped for the Russian
        // comma: 1.5 becomes "1,5".
        postures.append(QStringLiteral("%1 (%2 м)")
                            .arg(QString::fromUtf8(posture.name),
                                 QString::number(posture.metres, 'f', 1)
                                     .replace(QLatin1Char('.'), QLatin1Char(','))));
    }
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Обзор"));
    dialog.setLabelText(QStringLiteral("Высота глаз на страницах «Обзор»:"));
    dialog.setComboBoxItems(postures);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(postures.at(kneeling));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The dialog gives back text, not an index, so it is looked up in the list; a text not found
    // there falls back to kneeling.
    const qsizetype chosen = postures.indexOf(dialog.textValue());
    return chosen < 0 ? qv::sight::kneelingEyeHeight
                      : qv::sight::kEyePostures.at(std::size_t(chosen)).metres;
}

// An empty string means that nothing was chosen.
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

// Shared by the open and save dialogs; its pattern must agree with the default suffix set in
// askSaveLayout.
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

// The question about replacing a file comes from the dialog itself, which asks by default in save
// mode.
QString FileChoosers::askSaveLayout(QWidget* parent, const QString& suggestedPath) {
    QFileDialog dialog(parent, QStringLiteral("Сохранить схему"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kLayoutFilter);
    dialog.setDefaultSuffix(QStringLiteral("qvfield"));
    dialog.selectFile(suggestedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

// The user's settings go straight into the caller's printer, which must outlive the call; the
// result tells only whether to print.
bool FileChoosers::askPrinter(QPrinter& printer, QWidget* parent, int pageCount) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Печать схемы поля"));
    // Page 1 is the sheet, the rest the set-up pages: either can be printed alone.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, pageCount);
    return dialog.exec() == QDialog::Accepted;
}
