// What the properties panel reads and takes, without a window: numbers as
// a user types them, and the chosen figures' values as the crew reads them
// on the set-up pages, shared by several or left blank, as a drag shows
// them.
#include "base/RussianNumber.h"
#include "editing/properties/FigureProperties.h"
#include "layout/LayoutDocument.h"
#include "support/TwinLayout.h"

#include <QTest>

namespace {

using twinLayout::at;
const SymmetryTwins& kSymmetry = twinLayout::symmetry;
const LayoutFigure& kBrick = twinLayout::brick;
const LayoutFigure& kElbow = twinLayout::elbow;

// Only a document is needed, since FigureProperties::read takes nothing else of the program. The
// figures get identities from 1 in the order given, which is how the tests below name them.
struct Layout {
    explicit Layout(const LayoutSnapshot& figures)
        : document(TPNGObject::createBlank(PngColorType::RGBA, 8, 4, 4)) {
        FieldDocument start;
        start.figures = figures;
        document.load(start);
    }
    LayoutDocument document;
};

} // namespace

class FigurePropertiesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedNumbers_data();
    void typedNumbers();
    void oneFigureReadsAsTheCrewTapesIt_data();
    void oneFigureReadsAsTheCrewTapesIt();
    void severalShowWhatTheyShare();
    void aDragShowsWhereItWouldGo();
};

// In the rows that are no number the value is a filler: typedNumbers compares it only when
// isNumber is true.
void FigurePropertiesTest::typedNumbers_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::newRow("decimal comma") << QStringLiteral("12,5") << true << 12.5;
    QTest::newRow("decimal point") << QStringLiteral("12.5") << true << 12.5;
    // U+2212, the typographic minus. This sign, the hyphen and the en dash must all read as a
    // minus.
    QTest::newRow("true minus") << QStringLiteral("−3,25") << true << -3.25;
    QTest::newRow("hyphen") << QStringLiteral("-3") << true << -3.0;
    QTest::newRow("en dash") << QStringLiteral("–3") << true << -3.0;
    QTest::newRow("plus") << QStringLiteral("+4") << true << 4.0;
    // Blanks are passed over wherever they stand, even between the sign and the digits or inside
    // the number: " − 1 2,5 " reads as -12.5.
    QTest::newRow("spaces") << QStringLiteral(" − 1 2,5 ") << true << -12.5;
    QTest::newRow("no whole part") << QStringLiteral(",5") << true << 0.5;
    QTest::newRow("minus nought is nought") << QStringLiteral("-0") << true << 0.0;
    // An empty field gives no value at all, which callers can tell from a typed nought.
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("only a sign") << QStringLiteral("-") << false << 0.0;
    QTest::newRow("letters") << QStringLiteral("abc") << false << 0.0;
    QTest::newRow("with a unit") << QStringLiteral("12 м") << false << 0.0;
    QTest::newRow("two decimal marks") << QStringLiteral("1,2,3") << false << 0.0;
    QTest::newRow("sign behind") << QStringLiteral("5-") << false << 0.0;
    QTest::newRow("two signs") << QStringLiteral("--5") << false << 0.0;
    QTest::newRow("exponent") << QStringLiteral("1e3") << false << 0.0;
    // Arabic-Indic digits are digits to Unicode, so a check with QChar::isDigit alone would let
    // them through.
    QTest::newRow("other digits") << QStringLiteral("١٢") << false << 0.0;
    QTest::newRow("far too large") << QStringLiteral("10000000") << false << 0.0;
    QTest::newRow("far too long") << QString(40, QLatin1Char('1')) << false << 0.0;
}

void FigurePropertiesTest::typedNumbers() {
    QFETCH(QString, typed);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const std::optional<double> parsed = RussianNumber::parse(typed);
    // Compared first, because the value below may be read only when there is one.
    QCOMPARE(parsed.has_value(), isNumber);
    if (isNumber) {
        QCOMPARE(*parsed, value);
        // QCOMPARE holds -0.0 and 0.0 equal, so the sign bit is looked at separately. It may be
        // set only on a value below nought: -3.25 passes, while -0.0 would fail.
        QVERIFY(!std::signbit(*parsed) || *parsed < 0);
    }
}

void FigurePropertiesTest::oneFigureReadsAsTheCrewTapesIt_data() {
    QTest::addColumn<LayoutFigure>("figure");
    QTest::addColumn<bool>("feet");
    // Five places in two units make ten rows. The unit is part of each row's name, which keeps the
    // names distinct.
    for (const bool feet : {false, true}) {
        const char* unit = feet ? "ft" : "m";
        // Both halves, both sidelines, on the centre line, turned.
        QTest::addRow("left half, top sideline, %s", unit) << kBrick << feet;
        QTest::addRow("right half, top, %s", unit) << kSymmetry.mirrored(kBrick) << feet;
        QTest::addRow("left half, bottom, %s", unit) << at(kElbow, QPoint(300, 800)) << feet;
        QTest::addRow("right half, bottom, turned, %s", unit)
            << at(kSymmetry.mirrored(kElbow), QPoint(900, 850), 103, 3) << feet;
        QTest::addRow("on the line, %s", unit) << twinLayout::centre << feet;
    }
}

void FigurePropertiesTest::oneFigureReadsAsTheCrewTapesIt() {
    QFETCH(LayoutFigure, figure);
    QFETCH(bool, feet);
    const LengthUnit unit = feet ? LengthUnit::feet : LengthUnit::metres;
    // The only figure in the layout has identity 1, the one asked for in the read below.
    Layout layout({figure});
    const FigureProperties::Values values = FigureProperties::read(layout.document, {1}, unit);
    // The numbers the set-up pages print for it, and the half and sideline
    // they name.
    const CrewCoordinates crew(layout.document.geometry().scale(), unit);
    // The expected values come from CrewCoordinates with the document's own scale, so the test
    // holds the panel to what the set-up pages say and not to figures written down here.
    const CrewCoordinates::Position position = crew.ofBox(figure.box);
    QCOMPARE(values.count, 1);
    QCOMPARE(values.half, std::optional(position.half));
    QCOMPARE(values.sideline, std::optional(position.sideline));
    // The panel's distance carries a sign, negative on the left half, where the crew's position
    // gives a plain distance and names the half separately. Hence the absolute value here and the
    // sign check on the next line.
    QCOMPARE(std::abs(*values.fromCentreLine), position.fromCentreLine);
    // On the centre line both sides are false: the distance is nought and the half is
    // onCentreLine.
    QCOMPARE(*values.fromCentreLine < 0, position.half == CrewCoordinates::Half::left);
    QCOMPARE(values.fromSideline(position.sideline), std::optional(position.fromSideline));
    // The set-up page's text starts with the number, so its first word must be exactly what the
    // panel writes for the same distance.
    QCOMPARE(crew.centreLineText(position).section(QLatin1Char(' '), 0, 0),
             FigureProperties::lengthText(std::abs(*values.fromCentreLine), unit));
    // Both distances across add up to the field's width, each read as a
    // tape is read.
    const double width = FieldScale::inUnit(FieldScale::widthMetres, unit);
    // The two distances are rounded separately, so their sum may miss the width by a little; one
    // step of the tape's resolution is allowed.
    QVERIFY(std::abs(*values.fromTop + *values.fromBottom - width) <=
            CrewCoordinates::resolution(unit));
    // Eight steps make a full turn, 45 degrees each: step 3 reads as 135.
    QCOMPARE(values.turnDegrees, std::optional(int(figure.step) * 45));
    // The rows hold bricks, elbows and the figure on the line, so whatever is neither "Br" nor "E"
    // must be that last one.
    QCOMPARE(values.kind, std::optional(figure.code == QLatin1String("Br")   ? QStringLiteral("Кирпич (Br)")
                                        : figure.code == QLatin1String("E") ? QStringLiteral("Уголок (E)")
                                                                            : QStringLiteral("Большая M (GM)")));
}

void FigurePropertiesTest::severalShowWhatTheyShare() {
    const LayoutFigure twin = kSymmetry.mirrored(kBrick);
    // Moved down but kept in line with the brick, so that the two share their distance from the
    // centre line and nothing measured across the field.
    const LayoutFigure below = at(kBrick, QPoint(200, 800));
    // A cylinder (36 wide) with its middle level with the brick's (334).
    const LayoutFigure level{QStringLiteral("C"), QRect(500, 316, 36, 36), 0};
    // Identities follow this order: the brick is 1, its twin 2, the one below 3 and the cylinder
    // 4.
    Layout layout({kBrick, twin, below, level});
    // A pair: the same sideline, distance and kind, the halves apart.
    FigureProperties::Values values =
        FigureProperties::read(layout.document, {1, 2}, LengthUnit::metres);
    QCOMPARE(values.count, 2);
    QCOMPARE(values.kind, std::optional(QStringLiteral("Кирпич (Br)")));
    // Both are equally far from the centre line, but the distance is signed: one reads -d and the
    // other d, so there is no shared value and the field stays blank.
    QVERIFY(!values.fromCentreLine && !values.half);
    QCOMPARE(values.sideline, std::optional(CrewCoordinates::Sideline::top));
    QVERIFY(values.fromTop && values.fromBottom);
    QCOMPARE(values.turnDegrees, std::optional(0));
    // One above the other: one line across, sidelines apart.
    values = FigureProperties::read(layout.document, {1, 3}, LengthUnit::metres);
    QVERIFY(values.fromCentreLine && values.half);
    // With the sidelines apart, neither distance is shared: what one figure measures from the top
    // differs from what the other does.
    QVERIFY(!values.sideline && !values.fromTop && !values.fromBottom);
    // Kinds apart; the cylinder is as far from the top as the brick.
    values = FigureProperties::read(layout.document, {1, 4}, LengthUnit::metres);
    QVERIFY(!values.kind);
    // Each value is judged on its own, so a kind left blank doesn't blank the others. The
    // cylinder's middle is at 316 + 36 / 2 = 334. It is middles that must agree here, not the top
    // edges of the boxes.
    QVERIFY(values.fromTop);
    // Nothing chosen, or only identities the layout does not hold.
    values = FigureProperties::read(layout.document, {77}, LengthUnit::metres);
    // The count is of figures found, not of identities asked for: one was passed and the answer is
    // 0.
    QCOMPARE(values.count, 0);
    QVERIFY(!values.kind && !values.fromCentreLine && !values.turnDegrees);
}

void FigurePropertiesTest::aDragShowsWhereItWouldGo() {
    Layout layout({kBrick});
    const QPoint shown(634, 300);
    // The last argument maps an identity to the top left corner shown during the drag. For that
    // figure it takes the place of the document's own position.
    const FigureProperties::Values dragged =
        FigureProperties::read(layout.document, {1}, LengthUnit::metres, {{1, shown}});
    QCOMPARE(dragged.half, std::optional(CrewCoordinates::Half::onCentreLine));
    QCOMPARE(dragged.fromCentreLine, std::optional(0.0));
    // The same read without the map still finds the brick on the left half, so reading a dragged
    // place left the document unchanged.
    const FigureProperties::Values still =
        FigureProperties::read(layout.document, {1}, LengthUnit::metres);
    QCOMPARE(still.half, std::optional(CrewCoordinates::Half::left));
}

// No application object is made, so nothing these tests call may depend on one.
QTEST_APPLESS_MAIN(FigurePropertiesTest)
#include "tst_figureproperties.moc"
