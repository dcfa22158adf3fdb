#include "editing/FieldExporter.h"

#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "editing/FigureRegistry.h"
#include "editing/export/ExportComposer.h"
#include "editing/export/JpegFileWriter.h"
#include "field/TFieldFigure.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// The composition and the encoding take a noticeable moment: show that the
// program is working rather than a frozen window.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

const QString kSaveFailed = QStringLiteral("Не удалось сохранить изображение: ");

} // namespace

FieldExporter::FieldExporter(FigureRegistry& registry, QObject* parent) : QObject(parent) {
    connect(&registry, &FigureRegistry::figureAdded, this, &FieldExporter::prepareFigure);
    connect(&registry, &FigureRegistry::figureTurned, this, &FieldExporter::prepareFigure);
}

void FieldExporter::prepareFigure(TFieldFigure* figure) {
    ExportComposer::prepareFigure(cache_, figure->sourcePicture, figure->rotationStep(),
                                  figure->figureWidth(), figure->figureHeight());
}

void FieldExporter::prepareLogo(const TPNGObject& logo) {
    ExportComposer::prepareLogo(cache_, logo);
}

void FieldExporter::exportTo(const ExportLayout& layout, const ExportArtwork& artwork,
                             const AskPath& askPath) {
    // Encoded while it is drawn, on both cores; only the bytes wait for the
    // file name.
    QByteArray jpeg;
    try {
        const BusyCursor busy;
        jpeg = ExportComposer::composeJpeg(layout, artwork, {}, &cache_);
    } catch (const AppError& e) {
        ErrorDisplay::show(kSaveFailed + e.text());
        return;
    }

    const QString path = askPath();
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
