// A lane drawn and dragged with real input (xdotool) in a real X server
// (Xvfb): the key chooses the tool, a real pointer drag draws the lane
// where its field coordinates say, a second drag with the select tool moves
// it, and what the server shows follows: the lane's colour where the
// record puts it, the field's own picture where it was (nothing left
// behind by the layer's picture), undone by a real Ctrl+Z.
#include "app/mainUnit.h"
#include "field/FieldAnnotationTool.h"
#include "field/TFieldView.h"
#include "layout/LayoutDocument.h"
#include "support/MainWindowFixture.h"
#include "x11/RealInput.h"

#include <QTest>
#include <QUndoStack>

namespace {

bool key(const QString& keys) {
    return xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

bool pointerTo(QPoint global) {
    return xdotool(
        {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

// A left-button drag through a few points on the way, as a hand makes it.
bool realDrag(QPoint from, QPoint to) {
    bool done = pointerTo(from) && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 5 && done; ++step) {
        QTest::qWait(30);
        done = pointerTo(from + (to - from) * step / 5);
    }
    settle();
    return done && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

bool isLaneRed(QRgb pixel) {
    return qRed(pixel) > 170 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

// Whether the server shows the lane's red about this viewport point.
bool redNear(const QImage& shown, QPoint at) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (isLaneRed(shown.pixel(at + QPoint(dx, dy)))) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class X11AnnotationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void laneDrawnAndDragged();
};

void X11AnnotationsTest::initTestCase() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    }
}

void X11AnnotationsTest::laneDrawnAndDragged() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.closeADlblClick();
    fixture.openFigures({});
    window.activateWindow();
    window.scrollBox->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    settle();
    QWidget* viewport = window.scrollBox->viewport();
    const auto global = [viewport](QPoint onField) { return viewport->mapToGlobal(onField); };
    const QImage empty = onScreen(viewport);

    QVERIFY(key(QStringLiteral("a")));
    settle();
    QCOMPARE(window.annotationTool().tool(), FieldAnnotationTool::Tool::lane);
    const QPoint from(200, 300), to(500, 420);
    QVERIFY(realDrag(global(from), global(to)));
    settle();
    const std::vector<AnnotationRecord>& records = window.layoutModel().annotations();
    QCOMPARE(records.size(), std::size_t(1));
    QCOMPARE(records.front().annotation.kind, AnnotationKind::lane);
    QCOMPARE(records.front().annotation.points, (std::vector<QPoint>{from, to}));
    const QPoint middle = (from + to) / 2;
    QVERIFY(redNear(onScreen(viewport), middle));

    QVERIFY(key(QStringLiteral("v")));
    settle();
    QCOMPARE(window.annotationTool().tool(), FieldAnnotationTool::Tool::select);
    const QPoint by(80, 150);
    QVERIFY(realDrag(global(middle), global(middle + by)));
    settle();
    QCOMPARE(records.front().annotation.points, (std::vector<QPoint>{from + by, to + by}));
    const QImage moved = onScreen(viewport);
    QVERIFY(redNear(moved, middle + by));
    // Where the lane was, the field shows as it did before anything was
    // drawn (away from the lane's new place and the selection's handles).
    for (const QPoint& spot : {middle, from + QPoint(30, 12), to - QPoint(30, 12)}) {
        QCOMPARE(moved.pixel(spot), empty.pixel(spot));
    }

    QVERIFY(key(QStringLiteral("ctrl+z")));
    settle();
    QCOMPARE(records.front().annotation.points, (std::vector<QPoint>{from, to}));
    QVERIFY(redNear(onScreen(viewport), middle));
    QCOMPARE(window.layoutDocument().undoStack().index(), 1);
}

QTEST_MAIN(X11AnnotationsTest)
#include "x11_annotations.moc"
