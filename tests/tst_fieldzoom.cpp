// Zooming the field view: every position the program works with stays in
// field pixels, so a layout placed, dragged, mirrored and exported at any
// zoom gives what it gives at 100 %; the zoom keys, box and pinch; fitting
// the whole field; and 100 % showing exactly what it always showed.

#include "app/TZoomBox.h"
#include "field/FieldEditTool.h"
#include "field/FieldFigureItems.h"
#include "field/FieldZoom.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "field/TImageItem.h"
#include "layout/LayoutDocument.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr qreal kFit = 0; // a row's zoom: fit the whole field

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Placed {
    int kindNumber;
    QRect box; // left and top in field coordinates
    quint8 step;
};

// Three figures wholly in the left half (two of them turned) and one in the
// right half, none near a limit.
const QList<Placed> kLayout{
    {1, QRect(120, 150, 0, 0), 1},
    {12, QRect(400, 600, 0, 0), 0},
    {4, QRect(300, 880, 0, 0), 3},
    {8, QRect(900, 300, 0, 0), 2},
};

void placeLayout(MainWindowFixture& fixture) {
    TmainForm& window = fixture.window();
    for (const Placed& placed : kLayout) {
        TFieldFigure* figure = fixture.clickKind(placed.kindNumber);
        QVERIFY(figure != nullptr);
        setRecordAt(window, int(window.fieldFigures.size()) - 1,
                    figureAt(figure->figureCaption(), placed.box.topLeft(), placed.step));
    }
}

void applyZoom(TFieldView* area, qreal zoom) {
    if (zoom == kFit) {
        area->fitField();
    } else {
        area->setZoom(zoom);
    }
}

// Where the field point shows on the screen, in viewport pixels.
QPointF onViewport(TFieldView* area, QPointF fieldPoint) {
    return area->viewportTransform().map(fieldPoint);
}

QImage grabViewport(TFieldView* area) {
    return area->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            sum += std::abs(qRed(rowA[x]) - qRed(rowB[x])) +
                   std::abs(qGreen(rowA[x]) - qGreen(rowB[x])) +
                   std::abs(qBlue(rowA[x]) - qBlue(rowB[x]));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

class FieldZoomTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stepsAndRange_data();
    void stepsAndRange();
    void layoutIsTheSameAtEveryZoom_data();
    void layoutIsTheSameAtEveryZoom();
    void fitShowsTheWholeFieldAndFollowsTheWindow_data();
    void fitShowsTheWholeFieldAndFollowsTheWindow();
    void keysBoxAndPinch();
    void fullZoomShowsTheSamePixels();
    void magnifiedPlanComesFromTheFullPicture();
};

void FieldZoomTest::stepsAndRange_data() {
    QTest::addColumn<qreal>("from");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("100 %") << 1.0 << 110 << 90;
    QTest::newRow("between steps") << 0.44 << 50 << 33;
    QTest::newRow("just off a step") << 0.501 << 67 << 33;
    QTest::newRow("smallest") << 0.25 << 33 << 25;
    QTest::newRow("largest") << 2.0 << 200 << 175;
}

void FieldZoomTest::stepsAndRange() {
    QFETCH(qreal, from);
    QFETCH(int, in);
    QFETCH(int, out);
    QCOMPARE(FieldZoom::percentOf(FieldZoom::stepIn(from)), in);
    QCOMPARE(FieldZoom::percentOf(FieldZoom::stepOut(from)), out);
    QCOMPARE(FieldZoom::clamp(0.1), 0.25);
    QCOMPARE(FieldZoom::clamp(5.0), 2.0);
    QCOMPARE(FieldZoom::clamp(std::nan("")), 1.0);
    QCOMPARE(FieldZoom::clamp(0.997), 1.0);
}

void FieldZoomTest::layoutIsTheSameAtEveryZoom_data() {
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<qreal>("zoom");
    for (const QSize size : {QSize(866, 615), QSize(1920, 1080)}) {
        const QString name = QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height());
        for (const qreal zoom : {0.25, 0.5, 1.0, 2.0}) {
            const QString row = name + TZoomBox::zoomText(zoom);
            QTest::newRow(qPrintable(row)) << size << zoom;
        }
        QTest::newRow(qPrintable(name + QStringLiteral("fit"))) << size << kFit;
    }
}

void FieldZoomTest::layoutIsTheSameAtEveryZoom() {
    QFETCH(QSize, windowSize);
    QFETCH(qreal, zoom);
    QTemporaryDir dir;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.resize(windowSize);
    TFieldView* area = window.scrollBox;
    const LayoutModel& model = window.layoutModel();
    const FieldGeometry& geometry = window.layoutDocument().geometry();
    QUndoStack& history = window.layoutDocument().undoStack();
    area->setScrollX(150);
    area->setScrollY(120);
    placeLayout(fixture);

    // Everything as it is at 100 %.
    const LayoutSnapshot placed = model.snapshot();
    QList<QRect> limits;
    for (TFieldFigure* figure : window.fieldFigures) {
        limits.append(geometry.dragLimits(fieldBoxOf(window, figure).size()));
    }
    fixture.exportPath = dir.filePath(QStringLiteral("full.jpg"));
    window.exportFieldBtnClick();
    const QByteArray exportedAtFull = fileBytes(fixture.exportPath);
    QVERIFY(!exportedAtFull.isEmpty());
    window.mirrorFieldBtnClick();
    const LayoutSnapshot mirroredAtFull = model.snapshot();
    QCOMPARE(int(mirroredAtFull.size()), int(kLayout.size()) + 3);
    history.undo();
    QCOMPARE(model.snapshot(), placed);

    applyZoom(area, zoom);
    // The scroll bars come and go once the window system has its turn.
    QCoreApplication::processEvents();
    QVERIFY(zoom == kFit ? area->fitsField() : qFuzzyCompare(area->zoom(), zoom));

    // Accessors: viewport coordinates plus the scroll positions are the
    // same field positions, and the limits are the same.
    QCOMPARE(model.snapshot(), placed);
    for (int i = 0; i < window.fieldFigures.size(); ++i) {
        TFieldFigure* figure = window.fieldFigures.at(i);
        QCOMPARE(figure->figureLeft() + area->scrollX(), placed.at(std::size_t(i)).box.left());
        QCOMPARE(figure->figureTop() + area->scrollY(), placed.at(std::size_t(i)).box.top());
        QCOMPARE(geometry.dragLimits(fieldBoxOf(window, figure).size()), limits.at(i));
    }

    // The export and mirroring work from field positions.
    fixture.exportPath = dir.filePath(QStringLiteral("zoomed.jpg"));
    window.exportFieldBtnClick();
    QVERIFY(fileBytes(fixture.exportPath) == exportedAtFull);
    window.mirrorFieldBtnClick();
    QCOMPARE(model.snapshot(), mirroredAtFull);
    history.undo();

    // A drag keeps the grabbed point under the pointer: the figure moves by
    // the pointer's movement over the zoom.
    TFieldFigure* dragged = window.fieldFigures.at(1);
    const QRect before = fieldBoxOf(window, dragged);
    const QPoint grabbed = onViewport(area, QPointF(before.center())).toPoint();
    QWidget* viewport = area->viewport();
    dragged->imageMouseDown(Qt::LeftButton, before.width() / 2, before.height() / 2);
    dragged->imageMouseMove(viewport->mapToGlobal(grabbed));
    // Where the drag shows it; the layout takes it at the release.
    const QRect start = window.fieldTool().draggedBox().value_or(QRect());
    // A screen pixel covers 1 / zoom field pixels: that is as close as the
    // pointer can get.
    const int reach = static_cast<int>(std::ceil(1 / area->zoom()));
    QVERIFY(std::abs(start.x() - before.x()) <= reach && std::abs(start.y() - before.y()) <= reach);
    dragged->imageMouseMove(viewport->mapToGlobal(grabbed + QPoint(40, 30)));
    dragged->imageMouseUp(Qt::LeftButton);
    const QPoint moved = fieldBoxOf(window, dragged).topLeft() - start.topLeft();
    const qreal factor = area->zoom();
    QVERIFY2(std::abs(moved.x() - 40 / factor) <= 1 && std::abs(moved.y() - 30 / factor) <= 1,
             qPrintable(QStringLiteral("moved by %1, %2").arg(moved.x()).arg(moved.y())));

    // A new bunker goes in the middle of the area, in field pixels; where
    // that is off the field, in the middle of the field that shows. Zoomed
    // out, always in the middle of the field that shows.
    TFieldFigure* added = fixture.clickKind(4);
    QVERIFY(added != nullptr);
    const QRect box = fieldBoxOf(window, added);
    const QSize outer = area->fieldAreaSize();
    const QPoint middle(area->scrollX() + outer.width() / 2, area->scrollY() + outer.height() / 2);
    const QRect shown = area->visibleFieldRect();
    QVERIFY(shown.contains(box));
    const bool zoomedOut = area->zoom() < 1.0;
    const auto centredAlong = [zoomedOut](int start, int extent, int middleAt, int fieldExtent,
                                          int shownMiddle) {
        const int centre = start + extent / 2;
        return middleAt < fieldExtent && !zoomedOut ? start == middleAt - extent / 2
                                                    : std::abs(centre - shownMiddle) <= 1;
    };
    QVERIFY(centredAlong(box.left(), box.width(), middle.x(), TmainForm::fieldSize.width(),
                         shown.center().x()));
    QVERIFY(centredAlong(box.top(), box.height(), middle.y(), TmainForm::fieldSize.height(),
                         shown.center().y()));
    // And it comes selected, ready for the keys.
    QCOMPARE(window.layoutDocument().selection().ids(),
             QList<FigureId>{window.fieldItems().idOf(added)});
    QVERIFY(fixture.errors.isEmpty());
}

void FieldZoomTest::fitShowsTheWholeFieldAndFollowsTheWindow_data() {
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<int>("percent");
    // The field area's height beside the top ruler decides at both sizes:
    // 463 - 20 and 928 - 20 pixels for the field's 1051.
    QTest::newRow("866x615") << QSize(866, 615) << 42;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 86;
}

void FieldZoomTest::fitShowsTheWholeFieldAndFollowsTheWindow() {
    QFETCH(QSize, windowSize);
    QFETCH(int, percent);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.resize(windowSize);
    TFieldView* area = window.scrollBox;
    area->setScrollY(200);
    QTest::keyClick(&window, Qt::Key_9, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(area->fitsField());
    QCOMPARE(FieldZoom::percentOf(area->zoom()), percent);
    QCOMPARE(area->maxScrollX(), 0);
    QCOMPARE(area->maxScrollY(), 0);
    QCOMPARE(area->visibleFieldRect(), QRect(QPoint(0, 0), TmainForm::fieldSize));
    // The field sits in the middle of its area: the blank bands on either
    // side, or above and below, are equal to within a pixel or two (the
    // field's width on screen is not whole).
    const QRectF onScreen =
        area->viewportTransform().mapRect(QRectF(QPointF(0, 0), QSizeF(TmainForm::fieldSize)));
    const QSize viewport = area->viewport()->size();
    QVERIFY(std::abs(onScreen.left() - (viewport.width() - onScreen.right())) <= 2);
    QVERIFY(std::abs(onScreen.top() - (viewport.height() - onScreen.bottom())) <= 2);
    auto* box = childNamed<QComboBox>(&window, "zoomBox");
    QCOMPARE(box->currentText(), QString::number(percent) + QStringLiteral(" %"));

    // A larger window uses its space; a chosen zoom ends fitting.
    window.resize(windowSize + QSize(200, 200));
    QVERIFY(area->zoom() > percent / 100.0);
    QCOMPARE(area->maxScrollY(), 0);
    QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
    QVERIFY(!area->fitsField());
    window.resize(windowSize);
    QCOMPARE(area->zoom(), 1.0);
}

void FieldZoomTest::keysBoxAndPinch() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldView* area = window.scrollBox;
    auto* box = childNamed<QComboBox>(&window, "zoomBox");
    QCOMPARE(box->currentText(), QStringLiteral("100 %"));
    area->setScrollX(300);
    area->setScrollY(200);
    const QPointF middle = QRectF(area->viewport()->rect()).center();
    const QPointF centred = area->fieldPointAt(middle);

    // The keys step through the zooms, keeping the middle of the view.
    QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(FieldZoom::percentOf(area->zoom()), 110);
    QTest::keyClick(&window, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(FieldZoom::percentOf(area->zoom()), 125);
    QCOMPARE(box->currentText(), QStringLiteral("125 %"));
    const QPointF stillCentred = area->fieldPointAt(middle);
    QVERIFY(std::abs(stillCentred.x() - centred.x()) <= 1);
    QVERIFY(std::abs(stillCentred.y() - centred.y()) <= 1);
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier);
    }
    QCOMPARE(area->zoom(), 0.25);
    QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(area->zoom(), 1.0);

    // Ctrl+wheel still scrolls sideways rather than zooming, by the same
    // field pixels a notch.
    area->setZoom(2.0);
    area->setScrollX(300);
    const int down = area->scrollY();
    QTest::keyPress(&window, Qt::Key_Control, Qt::ControlModifier);
    for (int notch = 0; notch < 3; ++notch) {
        QWheelEvent wheel(QPointF(5, 5), area->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, -TmainForm::wheelNotch), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
    }
    QTest::keyRelease(&window, Qt::Key_Control);
    QCOMPARE(area->zoom(), 2.0);
    QCOMPARE(area->scrollX(), 300 + 3 * TmainForm::wheelScrollStep);
    QCOMPARE(area->scrollY(), down);
    area->setZoom(1.0);

    // A typed percentage and the whole field from the list; the keys go
    // back to the field afterwards.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("150"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(area->zoom(), 1.5);
    QCOMPARE(box->currentText(), QStringLiteral("150 %"));
    QVERIFY(!box->hasFocus());
    const int fitRow = box->findData(TZoomBox::fitEntry);
    QVERIFY(fitRow >= 0);
    box->setCurrentIndex(fitRow);
    Q_EMIT box->activated(fitRow);
    QVERIFY(area->fitsField());
    QCOMPARE(box->currentText(), TZoomBox::zoomText(area->zoom()));

    // A touchpad pinch zooms about the fingers.
    area->setZoom(1.0);
    area->setScrollX(300);
    const QPointF fingers(200, 150);
    const QPointF under = area->fieldPointAt(fingers);
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                              fingers, fingers, area->viewport()->mapToGlobal(fingers), 0.5,
                              QPointF(), 1);
    QApplication::sendEvent(area->viewport(), &pinch);
    QCOMPARE(area->zoom(), 1.5);
    const QPointF stillUnder = area->fieldPointAt(fingers);
    QVERIFY(std::abs(stillUnder.x() - under.x()) <= 1);
    QVERIFY(std::abs(stillUnder.y() - under.y()) <= 1);
}

void FieldZoomTest::fullZoomShowsTheSamePixels() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldView* area = window.scrollBox;
    placeLayout(fixture);
    area->setScrollX(100);
    area->setScrollY(80);
    const QImage before = grabViewport(area);
    for (const qreal zoom : {2.0, 0.25, 0.67, 1.0}) {
        area->setZoom(zoom);
    }
    area->setScrollX(100);
    area->setScrollY(80);
    QVERIFY(area->transform().isIdentity());
    QCOMPARE(area->horizontalScrollBar()->value(), 100);
    QCOMPARE(area->horizontalScrollBar()->singleStep(), TFieldView::scrollArrowStep);
    QVERIFY(grabViewport(area) == before);
}

void FieldZoomTest::magnifiedPlanComesFromTheFullPicture() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldView* area = window.scrollBox;
    area->setZoom(2.0);
    area->setScrollX(300);
    area->setScrollY(300);
    const QImage shown = grabViewport(area);
    // What the screen would show from the full-size plan, and from the
    // display-size plan blown up.
    const QSize magnified = TmainForm::fieldSize * 2;
    const QRect part(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value(),
                     shown.width(), shown.height());
    const QImage sharp = window.FieldMil()
                             .toQImage()
                             .scaled(magnified, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .copy(part)
                             .convertToFormat(QImage::Format_RGB32);
    const QImage blurred = window.fieldImage->shownImage()
                               .scaled(magnified, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .copy(part)
                               .convertToFormat(QImage::Format_RGB32);
    const double toSharp = meanDifference(shown, sharp);
    const double toBlurred = meanDifference(shown, blurred);
    QVERIFY2(toSharp < toBlurred,
             qPrintable(QStringLiteral("%1 vs %2").arg(toSharp).arg(toBlurred)));
}

QTEST_MAIN(FieldZoomTest)
#include "tst_fieldzoom.moc"
