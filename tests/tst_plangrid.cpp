// The plan's grid in the user's unit: lines every 3 m, or every 10 ft, out
// from the centre line and the middle line, in the view at every zoom, on
// the exported sheet and on the crew's plan, redrawn when the unit changes,
// with the sheet's legend square one cell of it; in metres every picture is
// the one the program always showed.
#include "editing/export/CrewSheetLayout.h"
#include "editing/export/ExportComposer.h"
#include "editing/export/ExportPlan.h"
#include "editing/export/SheetDocument.h"
#include "editing/export/SheetExport.h"
#include "editing/export/SheetPage.h"
#include "editing/sheet/FieldExporter.h"
#include "field/TFieldView.h"
#include "field/TImageItem.h"
#include "layout/FieldGeometry.h"
#include "layout/FieldPlanGrid.h"
#include "layout/FieldScale.h"
#include "settings/TAppConfig.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QCryptographicHash>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The plan as the window showed it at its display size and at full size,
// with its 3 m grid painted in, before the grid became a layer of its own,
// and the sheet's legend with its 3 m square.
const QByteArray kMetresDisplayDigest =
    "9f2c0a55b936f798fb06782b3e250772a28523b0a6e7fe22a0dc6273ed3f1583";
const QByteArray kMetresPlanDigest =
    "eb6e6f3f07fc079f299ea04dcb06c965ff45468666cdb7e560f7e7f5a8a665b0";
const QByteArray kMetresLegendDigest =
    "36671b6ca1505c72264a4981ee793ef71762ad53ef46477b2e5d4eeae2065c3b";

QByteArray digestOf(const TPNGObject& picture) {
    return QCryptographicHash::hash(picture.toPlanes(), QCryptographicHash::Sha256).toHex();
}

// One bunker, near the top left corner, clear of the rows and columns
// sampled below; the sheet needs a figure to be made at all.
const LayoutFigure kCorner{QStringLiteral("C"), QRect(90, 80, 36, 36), 0};

const FieldScale kScale = FieldGeometry().scale();

enum class Surface { view100, view200, sheet, crewPlan };

// A picture of the plan and where a field point shows on it.
struct Shown {
    QImage image;
    std::function<QPointF(QPointF)> fromField;
};

// The full-size plan is 3256 x 2632 for the 1300 x 1051 field.
QPointF onFullPlan(QPointF field) {
    return {field.x() * 3256.0 / 1300.0, field.y() * 2632.0 / 1051.0};
}

Shown viewAt(TmainForm& window, qreal zoom, QPoint scroll) {
    TFieldView* area = window.scrollBox;
    area->setZoom(zoom);
    area->setScrollX(scroll.x());
    area->setScrollY(scroll.y());
    QCoreApplication::processEvents();
    return {area->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32),
            [area](QPointF field) { return QPointF(area->mapFromScene(field)); }};
}

Shown sheetOf(TmainForm& window) {
    const ExportLayout layout = *window.fieldExporter().sheetLayout();
    const ExportArtwork artwork{window.FieldMil(), window.FieldMilLegend, window.FieldMakerMark};
    const QPoint origin = ExportPlan::planOrigin(QSize(3256, 2632));
    return {ExportComposer::compose(layout, artwork).convertToFormat(QImage::Format_RGB32),
            [origin](QPointF field) { return onFullPlan(field) + QPointF(origin); }};
}

// The first set-up page of the window's PDF, drawn dot for dot.
Shown crewPlanOf(TmainForm& window) {
    const ExportLayout layout = *window.fieldExporter().sheetLayout();
    const ExportArtwork artwork{window.FieldMil(), window.FieldMilLegend, window.FieldMakerMark};
    const SheetExport sheetExport(FieldGeometry(), window.lengthUnit());
    const LayeredSheet sheet = ExportComposer::composeLayered(layout, artwork);
    const SheetDocument document = sheetExport.document(
        layout, artwork, sheet, SheetPages{SheetPageKind::sheet, SheetPageKind::setup});
    QImage page(SheetPage::size.toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        document.paintPage(painter, 1, QRectF(QPointF(0, 0), SheetPage::size));
    }
    const QSize planSize(3256, 2632);
    const QRectF plan =
        CrewSheetLayout(sheetExport.crewContent(layout), layout, planSize).planRect();
    return {page, [plan, planSize](QPointF field) {
                return plan.topLeft() + onFullPlan(field) * (plan.width() / planSize.width());
            }};
}

Shown shownOn(MainWindowFixture& fixture, Surface surface) {
    TmainForm& window = fixture.window();
    switch (surface) {
    case Surface::view100:
        return viewAt(window, 1.0, QPoint(0, 0));
    case Surface::view200:
        return viewAt(window, 2.0, QPoint(700, 500));
    case Surface::sheet:
        return sheetOf(window);
    case Surface::crewPlan:
        return crewPlanOf(window);
    }
    return {};
}

// Where the light lines crossing a straight walk over the picture lie, as
// distances in metres from the walk's start: the middle of each run lighter
// than the grass around it, weighted by how much lighter.
QList<double> linesCrossed(const Shown& shown, QPointF fromField, QPointF toField) {
    const QPointF from = shown.fromField(fromField);
    const QPointF to = shown.fromField(toField);
    const int steps = int(std::ceil(QLineF(from, to).length()));
    const double metres = kScale.distanceMetres(fromField, toField);
    QList<int> whiteness;
    for (int i = 0; i <= steps; ++i) {
        const QPoint at = (from + (to - from) * (double(i) / steps)).toPoint();
        if (!shown.image.rect().contains(at)) {
            whiteness.append(-1);
            continue;
        }
        const QRgb pixel = shown.image.pixel(at);
        whiteness.append(std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}));
    }
    QList<int> sorted = whiteness;
    std::sort(sorted.begin(), sorted.end());
    const int grass = sorted.at(sorted.size() / 2);
    QList<double> lines;
    double weight = 0;
    double moment = 0;
    for (int i = 0; i <= steps + 1; ++i) {
        const int lighter = i <= steps ? whiteness.at(i) - grass : 0;
        if (lighter > 25) {
            weight += lighter;
            moment += lighter * double(i);
        } else if (weight > 0) {
            lines.append(moment / weight / steps * metres);
            weight = 0;
            moment = 0;
        }
    }
    return lines;
}

// Every grid line (and the centre or middle line, at 0) within reach of
// the origin between low and high metres, as distances from low.
QList<double> gridLinesBetween(double low, double high, double step) {
    QList<double> lines;
    for (int k = int(std::ceil(low / step)); k * step <= high; ++k) {
        lines.append(k * step - low);
    }
    return lines;
}

QString listed(const QList<double>& values) {
    QStringList texts;
    for (const double value : values) {
        texts.append(QString::number(value, 'f', 2));
    }
    return texts.join(QLatin1Char(' '));
}

// Compares the lines found with the lines expected, each within a tolerance
// that tells the 10 ft grid from the 3 m one beyond its second line.
bool sameLines(const QList<double>& found, const QList<double>& expected, QString& why) {
    constexpr double tolerance = 0.06;
    bool same = found.size() == expected.size();
    for (qsizetype i = 0; same && i < found.size(); ++i) {
        same = std::abs(found.at(i) - expected.at(i)) <= tolerance;
    }
    why = QStringLiteral("found %1, expected %2").arg(listed(found), listed(expected));
    return same;
}

void setUnit(TmainForm& window, LengthUnit unit) {
    if (window.lengthUnit() != unit) {
        window.unitsAction->trigger();
    }
    QCOMPARE(window.lengthUnit(), unit);
}

} // namespace

class PlanGridTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gridFollowsTheUnitEverywhere_data();
    void gridFollowsTheUnitEverywhere();
    void switchingTheUnitRedrawsThePlanAndLegend();
    void aWindowStartingInFeetShowsTheirGrid();
};

void PlanGridTest::gridFollowsTheUnitEverywhere_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("surface");
    const struct {
        const char* name;
        LengthUnit unit;
    } units[] = {{"metres", LengthUnit::metres}, {"feet", LengthUnit::feet}};
    const struct {
        const char* name;
        Surface surface;
    } surfaces[] = {{"view at 100 %", Surface::view100},
                    {"view at 200 %", Surface::view200},
                    {"sheet", Surface::sheet},
                    {"crew plan", Surface::crewPlan}};
    for (const auto& unit : units) {
        for (const auto& surface : surfaces) {
            QTest::addRow("%s, %s", surface.name, unit.name)
                << int(unit.unit) << int(surface.surface);
        }
    }
}

void PlanGridTest::gridFollowsTheUnitEverywhere() {
    QFETCH(int, unit);
    QFETCH(int, surface);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.show();
    fixture.openFigures({kCorner});
    // Switched there and back: what the window shows is the unit's grid
    // whatever came before.
    const LengthUnit other =
        LengthUnit(unit) == LengthUnit::feet ? LengthUnit::metres : LengthUnit::feet;
    setUnit(window, other);
    (void)window.FieldMil();
    setUnit(window, LengthUnit(unit));
    const Shown shown = shownOn(fixture, Surface(surface));
    const double step = FieldScale::planGridStepMetres(LengthUnit(unit));

    // Along the field, half a grid square off the middle line; across it,
    // half a square off the centre line; clear of the boundary and the
    // bunker. In the zoomed view only what shows of them.
    struct Walk {
        const char* name;
        QPointF from; // metres from the centre
        QPointF to;
        double low; // along the walk, from the centre or middle line
        double high;
    };
    QPointF first(-FieldScale::lengthMetres / 2 + 0.2, -FieldScale::halfWidthMetres + 0.2);
    QPointF last = -first;
    if (Surface(surface) == Surface::view200) {
        const TFieldView* area = window.scrollBox;
        const QRect viewport = area->viewport()->rect().adjusted(4, 4, -4, -4);
        const QPointF shownFirst = kScale.metresFromCentre(area->mapToScene(viewport.topLeft()));
        const QPointF shownLast = kScale.metresFromCentre(area->mapToScene(viewport.bottomRight()));
        first = QPointF(std::max(first.x(), shownFirst.x()), std::max(first.y(), shownFirst.y()));
        last = QPointF(std::min(last.x(), shownLast.x()), std::min(last.y(), shownLast.y()));
    }
    const QPointF between((std::floor((first.x() + last.x()) / 2 / step) + 0.5) * step,
                          (std::floor((first.y() + last.y()) / 2 / step) + 0.5) * step);
    const std::vector<Walk> walks{{"along", QPointF(first.x(), between.y()),
                                   QPointF(last.x(), between.y()), first.x(), last.x()},
                                  {"across", QPointF(between.x(), first.y()),
                                   QPointF(between.x(), last.y()), first.y(), last.y()}};
    for (const Walk& walk : walks) {
        const QList<double> found = linesCrossed(shown, kScale.fieldPointFromMetres(walk.from),
                                                 kScale.fieldPointFromMetres(walk.to));
        QString why;
        QVERIFY2(sameLines(found, gridLinesBetween(walk.low, walk.high, step), why),
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(walk.name), why)));
    }
}

void PlanGridTest::switchingTheUnitRedrawsThePlanAndLegend() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.show();
    fixture.openFigures({kCorner});
    setUnit(window, LengthUnit::metres);
    QCOMPARE(digestOf(window.fieldImage->picture()), kMetresDisplayDigest);
    // Zoomed in, the view draws the full-size plan.
    window.scrollBox->setZoom(2.0);
    QCoreApplication::processEvents();
    QVERIFY(window.fieldImage->hasDetailImage());
    QCOMPARE(digestOf(window.FieldMil()), kMetresPlanDigest);
    QCOMPARE(digestOf(window.FieldMilLegend), kMetresLegendDigest);

    const TPNGObject feetPlan = FieldPlanGrid::plan(LengthUnit::feet);
    const QImage feetDetail = feetPlan.toPremultipliedImage();
    for (int round = 0; round < 2; ++round) {
        setUnit(window, LengthUnit::feet);
        QCOMPARE(digestOf(window.fieldImage->picture()),
                 digestOf(TPNGObject::loadPlanes(FieldPlanGrid::displayPath(LengthUnit::feet))));
        QVERIFY(digestOf(window.FieldMil()) == digestOf(feetPlan));
        QVERIFY(window.fieldImage->detailImage() == feetDetail);
        QCOMPARE(digestOf(window.FieldMilLegend),
                 digestOf(FieldPlanGrid::legend(LengthUnit::feet)));

        setUnit(window, LengthUnit::metres);
        QCOMPARE(digestOf(window.fieldImage->picture()), kMetresDisplayDigest);
        QCOMPARE(digestOf(window.FieldMil()), kMetresPlanDigest);
        QVERIFY(window.fieldImage->detailImage() == window.FieldMil().toPremultipliedImage());
        QCOMPARE(digestOf(window.FieldMilLegend), kMetresLegendDigest);
    }
}

void PlanGridTest::aWindowStartingInFeetShowsTheirGrid() {
    // The full-size pictures are made in the background with the 3 m grid
    // before the window knows the unit: the first use lays the 10 ft one.
    MainWindowFixture fixture(
        [](TmainForm::Options&) { TAppConfig::writeBool(QStringLiteral("LengthInFeet"), true); });
    TmainForm& window = fixture.window();
    window.show();
    QCOMPARE(window.lengthUnit(), LengthUnit::feet);
    QCOMPARE(digestOf(window.fieldImage->picture()),
             digestOf(TPNGObject::loadPlanes(FieldPlanGrid::displayPath(LengthUnit::feet))));
    const TPNGObject feetPlan = FieldPlanGrid::plan(LengthUnit::feet);
    window.scrollBox->setZoom(2.0);
    QCoreApplication::processEvents();
    QVERIFY(window.fieldImage->detailImage() == feetPlan.toPremultipliedImage());
    QVERIFY(digestOf(window.FieldMil()) == digestOf(feetPlan));
    QCOMPARE(digestOf(window.FieldMilLegend), digestOf(FieldPlanGrid::legend(LengthUnit::feet)));
}

QTEST_MAIN(PlanGridTest)
#include "tst_plangrid.moc"
