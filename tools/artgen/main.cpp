// Draws every built-in picture of the program into the folder named on the
// command line. Run at build time on the offscreen platform.

#include "assets/Artwork.h"
#include "base/AppError.h"
#include "layout/FieldScale.h"
#include "layout/FigureKindTable.h"
#include "tools/artgen/ArtworkWriter.h"
#include "tools/artgen/BannerPainter.h"
#include "tools/artgen/ButtonPainter.h"
#include "tools/artgen/FieldPlanPainter.h"
#include "tools/artgen/FigurePainter.h"
#include "tools/artgen/HelpPicturePainter.h"
#include "tools/artgen/IconPainter.h"
#include "tools/artgen/IndexedPngEncoder.h"
#include "tools/artgen/LegendPainter.h"
#include "tools/artgen/LogoPlaceholderPainter.h"
#include "tools/artgen/MakerMarkPainter.h"
#include "tools/artgen/PlanGridLayer.h"
#include "tools/artgen/SplashPainter.h"
#include "tools/artgen/ToolbarIconPainter.h"

#include <QGuiApplication>
#include <QHash>

#include <cstdio>

namespace {

constexpr int kJpegQuality = 92;

using Masters = QHash<QString, QImage>;

// Paints each master once, keyed by its name. The toolbar icons, legends, banner and help picture
// all draw on this one set, so it has to be complete before any of them is painted.
Masters paintMasterPictures() {
    Masters masters;
    for (const char* name : qv::kinds::kMasterPictureNames)
        masters.insert(QLatin1String(name), FigurePainter::paint(QLatin1String(name)));
    return masters;
}

void writeFigures(const ArtworkWriter& out, const Masters& masters) {
    // A QHash has no fixed order, so the files may be written in a different order from run to
    // run. That does no harm, as each key names its own file.
    for (auto it = masters.cbegin(); it != masters.cend(); ++it)
        out.writeRgbaPng(QStringLiteral("figures/%1.png").arg(it.key()), it.value());
    for (const qv::kinds::FigureKind& kind : qv::kinds::kKinds) {
        // The lookup goes by the text of the picture name, so several kinds may share one master.
        // A name missing from kMasterPictureNames raises no error here: value() returns a null
        // image and the icon would show only its code. Keep the two tables in step.
        const QImage icon = ToolbarIconPainter::paint(
            masters.value(QLatin1String(kind.pictureName)), QLatin1String(kind.code), kind.size);
        out.writeRgbaPng(QStringLiteral("icons/%1.png").arg(QLatin1String(kind.buttonName)), icon);
    }
}

void writeExportPictures(const ArtworkWriter& out, const Masters& masters) {
    const QImage plan = FieldPlanPainter::paint();
    out.writeRgbaPng(QStringLiteral("FieldMil.png"), plan);
    // The grid in each unit, in the order of LengthUnit.
    const std::vector<QImage> gridded{
        FieldPlanPainter::paint(FieldScale::planGridStepMetres(LengthUnit::metres)),
        FieldPlanPainter::paint(FieldScale::planGridStepMetres(LengthUnit::feet))};
    // The last argument is the position in gridded, 0 for metres and 1 for feet, so the list above
    // and these two calls must change together. Both cuts are made against the same plan without a
    // unit that was written as FieldMil.png.
    out.writeRgbaPng(QStringLiteral("FieldGridMetres.png"), PlanGridLayer::cut(plan, gridded, 0));
    out.writeRgbaPng(QStringLiteral("FieldGridFeet.png"), PlanGridLayer::cut(plan, gridded, 1));
    out.writeRgbaPng(QStringLiteral("FieldMilLegend.png"),
                     LegendPainter::paint(masters, LengthUnit::metres));
    out.writeRgbaPng(QStringLiteral("FieldMilLegendFeet.png"),
                     LegendPainter::paint(masters, LengthUnit::feet));
    out.writeRgbaPng(QStringLiteral("FieldMakerMark.png"), MakerMarkPainter::paint());
    out.writeRgbaPng(QStringLiteral("exportLogoImage.png"), LogoPlaceholderPainter::paint());
}

void writeWindowPictures(const ArtworkWriter& out, const Masters& masters) {
    out.writeJpeg(QStringLiteral("banner2.jpg"), BannerPainter::paint(masters), kJpegQuality);
    out.writeJpeg(QStringLiteral("helpPicture.jpg"), HelpPicturePainter::paint(masters),
                  kJpegQuality);
    // The encoder returns a finished PNG file as bytes, so these go out through writeBytes and not
    // through writeRgbaPng like the other PNG pictures.
    out.writeBytes(QStringLiteral("splash.png"), IndexedPngEncoder::encode(SplashPainter::paint()));
    out.writeRgbaPng(QStringLiteral("helpCloseBtn.png"), ButtonPainter::paintHelpCloseButton());
    // Each size is painted on its own instead of being scaled from the largest. The side becomes
    // part of the name, as in appIcon16.png.
    for (const int side : {16, 32, 48, 256})
        out.writeRgbaPng(QStringLiteral("appIcon%1.png").arg(side),
                         IconPainter::paintAppIcon(side));
    out.writeRgbaPng(QStringLiteral("aboutIcon.png"), IconPainter::paintAboutIcon());
    out.writeRgbaPng(QStringLiteral("linkIcon.png"), IconPainter::paintLinkIcon());
    out.writeRgbaPng(QStringLiteral("undoIcon.png"), IconPainter::paintUndoIcon());
    out.writeRgbaPng(QStringLiteral("redoIcon.png"), IconPainter::paintRedoIcon());
    out.writeRgbaPng(QStringLiteral("symmetryIcon.png"), IconPainter::paintSymmetryIcon());
    out.writeRgbaPng(QStringLiteral("snapIcon.png"), IconPainter::paintSnapIcon());
    out.writeRgbaPng(QStringLiteral("rulerIcon.png"), IconPainter::paintRulerIcon());
    out.writeRgbaPng(QStringLiteral("sightIcon.png"), IconPainter::paintSightIcon());
    out.writeRgbaPng(QStringLiteral("propertiesIcon.png"), IconPainter::paintPropertiesIcon());
}

void writeButtons(const ArtworkWriter& out) {
    out.writeRgbaPng(QStringLiteral("rotateButton.png"), ButtonPainter::paintRotateButton());
    out.writeRgbaPng(QStringLiteral("deleteButton.png"), ButtonPainter::paintDeleteButton());
    // Each pass writes the four field buttons in one state: first toolsBtn.png and its like, then
    // toolsBtnHover.png and its like. The rotate and delete buttons have a single state and stay
    // outside the loop.
    for (const bool hover : {false, true}) {
        const QString suffix = hover ? QStringLiteral("Hover.png") : QStringLiteral(".png");
        out.writeRgbaPng(QStringLiteral("toolsBtn") + suffix,
                         ButtonPainter::paintToolsButton(hover));
        out.writeRgbaPng(QStringLiteral("mirrorFieldBtn") + suffix,
                         ButtonPainter::paintMirrorFieldButton(hover));
        out.writeRgbaPng(QStringLiteral("exportFieldBtn") + suffix,
                         ButtonPainter::paintExportFieldButton(hover));
        out.writeRgbaPng(QStringLiteral("clearFieldBtn") + suffix,
                         ButtonPainter::paintClearFieldButton(hover));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // Must exist before the first picture is painted, because Qt needs the application object for
    // fonts and text.
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The first argument is the program itself, so a size of 2 means exactly one folder was given.
    // Exit code 2 marks wrong usage, 1 a failed run and 0 success, which lets a build step stop on
    // a failure.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: artgen <output folder>\n");
        return 2;
    }
    try {
        const ArtworkWriter out(args.at(1));
        const Masters masters = paintMasterPictures();
        writeFigures(out, masters);
        writeExportPictures(out, masters);
        writeWindowPictures(out, masters);
        writeButtons(out);
    } catch (const AppError& error) {
        // The first AppError ends the run. Pictures written before it are not removed here, so the
        // folder may hold an incomplete set.
        std::fprintf(stderr, "artgen: %s\n", qPrintable(error.text()));
        return 1;
    }
    return 0;
}
