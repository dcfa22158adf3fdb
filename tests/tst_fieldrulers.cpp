// The field view's rulers: in the chosen unit, signed from the field's
// centre, labelled every 1, 2 or 5 units as the zoom allows, never crowded,
// marking the field where the view shows it after scrolling and zooming,
// and drawn where they say.
#include "layout/FieldScale.h"
#include "field/TFieldRuler.h"
#include "field/TFieldView.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QFontMetricsF>
#include <QTest>

#include <cmath>

namespace {

// 1229 field pixels for 45.72 m (150 ft) along, 982 for 36.576 m (120 ft)
// across; the centre line at x = 667.5, the middle line at y = 541.
constexpr double kPerMetreAlong = 1229 / 45.72;
constexpr double kPerMetreAcross = 982 / 36.576;
constexpr double kMetresPerFoot = 0.3048;

void setUnit(TmainForm& window, LengthUnit unit) {
    if (window.lengthUnit() != unit) {
        window.unitsAction->trigger();
    }
}

// The window's field in the unit, at the zoom, scrolled by field pixels.
TFieldView* showField(TmainForm& window, LengthUnit unit, qreal zoom, QPoint scroll) {
    setUnit(window, unit);
    TFieldView* area = window.scrollBox;
    area->setZoom(zoom);
    area->setScrollX(scroll.x());
    area->setScrollY(scroll.y());
    QCoreApplication::processEvents();
    return area;
}

// The value a label says: digits with a true minus sign, or a decimal comma.
double valueOf(const QString& label) {
    QString plain = label;
    plain.replace(QChar(0x2212), QLatin1Char('-')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? value : std::nan("");
}

bool isInk(QRgb pixel) {
    return qGray(pixel) < 150;
}

} // namespace

class FieldRulersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void labelsFollowZoomScrollAndUnit_data();
    void labelsFollowZoomScrollAndUnit();
    void rulersDrawTheirMarks_data();
    void rulersDrawTheirMarks();
    void rulersStayPutAndFollowTheUnit();
};

void FieldRulersTest::labelsFollowZoomScrollAndUnit_data() {
    QTest::addColumn<qreal>("zoom");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QPoint>("scroll"); // field pixels
    QTest::addColumn<double>("step");   // between labels, in the unit
    const int m = int(LengthUnit::metres);
    const int ft = int(LengthUnit::feet);
    // Labels at least 36 screen pixels apart, the smallest 1-2-5 step that
    // keeps them so: a metre is 26.88 px at 100 %, a foot 8.19 px.
    // 25 %: 6.72 px a metre (5 m = 33.6 px is too close), 2.05 px a foot
    // (10 ft = 20.5 px too close); the whole field shows, in the middle.
    QTest::newRow("25 %, metres") << 0.25 << m << QPoint(0, 0) << 10.0;
    QTest::newRow("25 %, feet") << 0.25 << ft << QPoint(0, 0) << 20.0;
    // 100 %: 2 m = 53.8 px; 5 ft = 41 px (2 ft = 16.4 px too close).
    QTest::newRow("100 %, metres") << 1.0 << m << QPoint(0, 0) << 2.0;
    QTest::newRow("100 %, metres, scrolled") << 1.0 << m << QPoint(300, 150) << 2.0;
    QTest::newRow("100 %, feet, scrolled") << 1.0 << ft << QPoint(300, 150) << 5.0;
    // 200 %: 1 m = 53.8 px; 5 ft = 82 px (2 ft = 32.8 px too close).
    QTest::newRow("200 %, metres, scrolled") << 2.0 << m << QPoint(450, 200) << 1.0;
    QTest::newRow("200 %, feet, scrolled") << 2.0 << ft << QPoint(450, 200) << 5.0;
    QTest::newRow("200 %, feet, scrolled to the end") << 2.0 << ft << QPoint(2000, 2000) << 5.0;
}

void FieldRulersTest::labelsFollowZoomScrollAndUnit() {
    QFETCH(qreal, zoom);
    QFETCH(int, unit);
    QFETCH(QPoint, scroll);
    QFETCH(double, step);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldView* area = showField(window, LengthUnit(unit), zoom, scroll);
    const double perUnit = unit == int(LengthUnit::feet) ? kMetresPerFoot : 1.0;
    // Where the view shows the field's corner: zoomed out, the field sits
    // in the middle of the area; scrolled, it has moved up and left.
    const QPointF corner = area->mapFromScene(QPointF(0, 0));
    if (zoom < 1.0) {
        QVERIFY(std::abs(corner.x() - (area->viewport()->width() - 1300 * zoom) / 2) <= 1);
    } else {
        QCOMPARE(corner.x(), -std::round(area->scrollX() * zoom));
    }
    const QFontMetricsF metrics(TFieldRuler::labelFont());

    struct Axis {
        Qt::Orientation orientation;
        double zero;        // field pixels
        double perMetre;    // field pixels
        double origin;      // viewport pixels of field pixel 0
        int length;         // viewport pixels
        double first, last; // the playing area's edges, field pixels
    };
    const Axis axes[] = {
        {Qt::Horizontal, 667.5, kPerMetreAlong, corner.x(), area->viewport()->width(), 53, 1282},
        {Qt::Vertical, 541, kPerMetreAcross, corner.y(), area->viewport()->height(), 50, 1032}};
    for (const Axis& axis : axes) {
        const std::vector<RulerTick> ticks = area->rulerTicks(axis.orientation);
        QVERIFY(!ticks.empty());
        std::vector<const RulerTick*> labelled;
        for (const RulerTick& tick : ticks) {
            // Where the view shows the field point of that value.
            const double field = axis.zero + tick.value * perUnit * axis.perMetre;
            QVERIFY2(std::abs(tick.position - (axis.origin + field * zoom)) < 0.01,
                     qPrintable(QStringLiteral("%1 at %2").arg(tick.value).arg(tick.position)));
            QVERIFY(tick.position >= 0 && tick.position <= axis.length);
            QVERIFY(field >= axis.first - 1e-6 && field <= axis.last + 1e-6);
            if (tick.kind == RulerTick::Kind::labelled) {
                QCOMPARE(valueOf(tick.label), tick.value);
                QVERIFY(!tick.label.startsWith(QLatin1Char('-')));
                QCOMPARE(tick.label.startsWith(QChar(0x2212)), tick.value < 0);
                labelled.push_back(&tick);
            } else {
                QVERIFY(tick.label.isEmpty());
            }
        }
        QVERIFY(labelled.size() >= 2);
        for (std::size_t i = 1; i < labelled.size(); ++i) {
            const RulerTick& a = *labelled[i - 1];
            const RulerTick& b = *labelled[i];
            QCOMPARE(b.value - a.value, step);
            // Never crowded: the labels, centred on their marks, clear of
            // each other.
            const double apart = b.position - a.position;
            QVERIFY(apart >= TFieldView::labelSpacing);
            QVERIFY(apart >=
                    (metrics.horizontalAdvance(a.label) + metrics.horizontalAdvance(b.label)) / 2 +
                        TFieldView::labelGap);
        }
        // Every multiple of the step that shows is labelled.
        const double firstShown = std::max(axis.first, (0 - axis.origin) / zoom) - axis.zero;
        const double lastShown =
            std::min(axis.last, (axis.length - axis.origin) / zoom) - axis.zero;
        const double unitPixels = perUnit * axis.perMetre;
        const int expected = int(std::floor(lastShown / unitPixels / step + 1e-9) -
                                 std::ceil(firstShown / unitPixels / step - 1e-9)) +
                             1;
        QCOMPARE(int(labelled.size()), expected);
    }
    QCOMPARE(window.scrollBox->rulerCorner()->unit(),
             unit == int(LengthUnit::feet) ? QStringLiteral("фт") : QStringLiteral("м"));
}

void FieldRulersTest::rulersDrawTheirMarks_data() {
    QTest::addColumn<qreal>("zoom");
    QTest::addColumn<int>("unit");
    QTest::newRow("100 %, metres") << 1.0 << int(LengthUnit::metres);
    QTest::newRow("200 %, feet") << 2.0 << int(LengthUnit::feet);
    QTest::newRow("25 %, feet") << 0.25 << int(LengthUnit::feet);
}

// What the rulers draw: a mark at every tick, longer where labelled, a
// label over (or beside) each labelled one, and nothing between marks.
void FieldRulersTest::rulersDrawTheirMarks() {
    QFETCH(qreal, zoom);
    QFETCH(int, unit);
    MainWindowFixture fixture;
    TFieldView* area = showField(fixture.window(), LengthUnit(unit), zoom, QPoint(200, 0));
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        TFieldRuler* ruler = area->ruler(orientation);
        const QImage shown = ruler->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const bool top = orientation == Qt::Horizontal;
        const int depth = top ? shown.height() : shown.width();
        // Along the mark, one pixel in from the edge the marks stand on.
        const auto at = [&](int along, int in) {
            return top ? shown.pixel(along, depth - 2 - in) : shown.pixel(depth - 2 - in, along);
        };
        const std::vector<RulerTick> ticks = area->rulerTicks(orientation);
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const int pixel = int(std::floor(ticks[i].position));
            if (pixel < 0 || pixel >= (top ? shown.width() : shown.height())) {
                continue;
            }
            QVERIFY2(isInk(at(pixel, 0)), qPrintable(QString::number(ticks[i].value)));
            const bool labelled = ticks[i].kind == RulerTick::Kind::labelled;
            QCOMPARE(isInk(at(pixel, TFieldRuler::labelledLength - 1)), labelled);
            if (i + 1 < ticks.size()) {
                const int between =
                    int(std::floor((ticks[i].position + ticks[i + 1].position) / 2));
                if (between != pixel && between != int(std::floor(ticks[i + 1].position))) {
                    QVERIFY(!isInk(at(between, 0)));
                }
            }
            if (labelled) {
                // Ink of the label within its half-width of the mark (above
                // it on the top ruler, before it on the left one).
                bool ink = false;
                for (int d = -8; d <= 8 && !ink; ++d) {
                    for (int in = TFieldRuler::labelledLength + 2; in < depth - 1 && !ink; ++in) {
                        const int along = pixel + d;
                        ink = along >= 0 && along < (top ? shown.width() : shown.height()) &&
                              isInk(at(along, in));
                    }
                }
                QVERIFY2(ink, qPrintable(ticks[i].label));
            }
        }
    }
}

void FieldRulersTest::rulersStayPutAndFollowTheUnit() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldView* area = showField(window, LengthUnit::metres, 1.5, QPoint(0, 0));
    TFieldRuler* top = area->ruler(Qt::Horizontal);
    TFieldRuler* left = area->ruler(Qt::Vertical);
    const QRect topPlace = top->geometry();
    const QRect leftPlace = left->geometry();
    // Outside the viewport, along its edges.
    QCOMPARE(topPlace.bottom() + 1, area->viewport()->geometry().top());
    QCOMPARE(leftPlace.right() + 1, area->viewport()->geometry().left());
    QCOMPARE(topPlace.width(), area->viewport()->width());
    const std::vector<RulerTick> before = area->rulerTicks(Qt::Horizontal);
    const std::vector<RulerTick> beforeDown = area->rulerTicks(Qt::Vertical);
    QVERIFY(area->scrollByPixels(QPoint(90, 60)));
    QCoreApplication::processEvents();
    QCOMPARE(top->geometry(), topPlace);
    QCOMPARE(left->geometry(), leftPlace);
    // The marks moved with the field, the rulers did not.
    const std::vector<RulerTick> after = area->rulerTicks(Qt::Horizontal);
    for (const RulerTick& tick : after) {
        const auto same = std::find_if(before.begin(), before.end(), [&](const RulerTick& old) {
            return old.value == tick.value;
        });
        if (same != before.end()) {
            QCOMPARE(tick.position, same->position - 90);
        }
    }
    for (const RulerTick& tick : area->rulerTicks(Qt::Vertical)) {
        const auto same =
            std::find_if(beforeDown.begin(), beforeDown.end(),
                         [&](const RulerTick& old) { return old.value == tick.value; });
        if (same != beforeDown.end()) {
            QCOMPARE(tick.position, same->position - 60);
        }
    }
    // In feet the same place: other labels, the unit in the corner, and
    // the rulers and the field where they were.
    const QImage metres = top->grab().toImage();
    window.unitsAction->trigger();
    QCOMPARE(window.lengthUnit(), LengthUnit::feet);
    QCOMPARE(area->rulerCorner()->unit(), QStringLiteral("фт"));
    QCOMPARE(top->geometry(), topPlace);
    QCOMPARE(area->viewport()->geometry().topLeft(),
             QPoint(leftPlace.right() + 1, topPlace.bottom() + 1));
    QVERIFY(top->grab().toImage() != metres);
    const std::vector<RulerTick> feet = area->rulerTicks(Qt::Horizontal);
    const auto labelledIn = [](const std::vector<RulerTick>& ticks) {
        QStringList labels;
        for (const RulerTick& tick : ticks) {
            if (!tick.label.isEmpty()) {
                labels.append(tick.label);
            }
        }
        return labels;
    };
    QVERIFY(labelledIn(feet) != labelledIn(after));
    // The pointer over the field is marked on both rulers.
    QTest::mouseMove(area->viewport(), QPoint(123, 77));
    QCoreApplication::processEvents();
    const QImage marked = top->grab().toImage();
    QCOMPARE(marked.pixelColor(123, 2), QColor(28, 92, 204));
    QCOMPARE(left->grab().toImage().pixelColor(2, 77), QColor(28, 92, 204));
}

QTEST_MAIN(FieldRulersTest)
#include "tst_fieldrulers.moc"
