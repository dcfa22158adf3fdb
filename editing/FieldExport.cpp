// Exporting the layout as one large JPEG picture.
#include "app/mainUnit.h"

#include "app/AppError.h"
#include "app/ErrorDisplay.h"
#include "editing/ExportComposer.h"
#include "editing/ExportLayout.h"
#include "editing/ExportRenderCache.h"
#include "editing/FileChoosers.h"
#include "editing/JpegFileWriter.h"
#include "editing/TToolsPanel.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>

namespace {

// The composition and the encoding take a noticeable moment: show that the
// program is working rather than a frozen window.
class BusyCursor {
public:
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore; the
    // destructor gives it even when an exception leaves the scope.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away an override set by someone else.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

const QString kSaveFailed = QStringLiteral("Не удалось сохранить изображение: ");

} // namespace

void TmainForm::exportFieldBtnClick() {
    showToolsPanel(false);
    // The list may hold null entries, so a list of nothing but nulls counts as empty, just like
    // one with no entries.
    if (std::none_of(fieldFigures.cbegin(), fieldFigures.cend(),
                     [](const TFieldFigure* figure) { return figure != nullptr; })) {
        return;
    }

    ExportLayout layout;
    layout.scrollX = scrollBox->scrollX();
    layout.scrollY = scrollBox->scrollY();
    layout.eventName = popupPnlInside->exportEventName->text();
    layout.eventLocation = popupPnlInside->exportEventLocation->text();
    // The layout points at the logo and, below, at each figure's own picture, so these must stay
    // alive and unchanged until composeJpeg returns.
    layout.logo = &exportLogoImage;
    for (TFieldFigure* figure : fieldFigures) {
        if (figure != nullptr) {
            layout.figures.push_back({&figure->sourcePicture, figure->rotationStep(),
                                      figure->figureLeft(), figure->figureTop(),
                                      figure->figureWidth(), figure->figureHeight(),
                                      figure->figureCaption()});
        }
    }

    // Encoded while it is drawn, on both cores; only the bytes wait for the
    // file name.
    QByteArray jpeg;
    // The picture is composed before the file name is asked for, so a failure here shows its
    // message and no file dialog opens. The busy cursor lives inside the try block and is gone
    // before the handler shows the error.
    try {
        const BusyCursor busy;
        jpeg = ExportComposer::composeJpeg(layout, {FieldMil(), FieldMilLegend, FieldMakerMark}, {},
                                           &ExportRenderCache::of(this));
    } catch (const AppError& e) {
        ErrorDisplay::show(kSaveFailed + e.text());
        return;
    }

    // Asked outside both busy scopes, so the user picks a file with the normal cursor. A chooser
    // set in the options takes the place of the standard dialog.
    const QString path = options_.chooseExportFile ? options_.chooseExportFile(this)
                                                   : FileChoosers::askExportFile(this);
    // Cancelling drops the finished JPEG bytes; nothing has been written yet.
    if (path.isEmpty()) {
        return;
    }
    try {
        const BusyCursor busy;
        JpegFileWriter::writeEncoded(jpeg, path);
    } catch (const AppError& e) {
        ErrorDisplay::show(kSaveFailed + e.text());
    }
}
