// The field's rulers in a real X server (Xvfb) while the field scrolls under
// real wheel notches (xdotool): the window system moves the pixels already on
// the screen, so a ruler that scrolled along, or was not repainted, shows in
// what the server has. Each ruler must stay where it was on the screen and
// show exactly what it draws afresh for the new scroll, its marks moved by
// the scroll; notches over a ruler scroll the field too.
#include "app/mainUnit.h"
#include "field/TFieldRuler.h"
#include "field/TFieldView.h"
#include "support/MainWindowFixture.h"
#include "x11/RealInput.h"

#include <QTest>

namespace {

// The same widget painted afresh.
QImage painted(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class X11RulersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rulersStayPinned_data();
    void rulersStayPinned();
};

void X11RulersTest::initTestCase() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    }
}

void X11RulersTest::rulersStayPinned_data() {
    QTest::addColumn<qreal>("zoom");
    QTest::addColumn<bool>("feet");
    QTest::addColumn<bool>("overRuler"); // the wheel turned over the top ruler
    QTest::newRow("100 %, metres") << 1.0 << false << false;
    QTest::newRow("150 %, feet") << 1.5 << true << false;
    QTest::newRow("200 %, metres, over the ruler") << 2.0 << false << true;
}

void X11RulersTest::rulersStayPinned() {
    QFETCH(qreal, zoom);
    QFETCH(bool, feet);
    QFETCH(bool, overRuler);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // A banner over the field makes every scroll repaint the whole area.
    window.closeADlblClick();
    if ((window.lengthUnit() == LengthUnit::feet) != feet) {
        window.unitsAction->trigger();
    }
    TFieldView* area = window.scrollBox;
    area->setZoom(zoom);
    area->setScrollX(0);
    area->setScrollY(0);
    settle();
    TFieldRuler* top = area->ruler(Qt::Horizontal);
    TFieldRuler* left = area->ruler(Qt::Vertical);
    const QPoint topOnScreen = top->mapToGlobal(QPoint(0, 0));
    const QPoint leftOnScreen = left->mapToGlobal(QPoint(0, 0));
    const QImage topBefore = onScreen(top);
    const QImage leftBefore = onScreen(left);
    QCOMPARE(topBefore, painted(top));
    QCOMPARE(leftBefore, painted(left));

    QWidget* under = overRuler ? static_cast<QWidget*>(top) : area->viewport();
    const QPoint spot = under->mapToGlobal(under->rect().center());
    QVERIFY(turnWheel(area, spot, 6, true));
    QVERIFY(turnWheel(area, spot, 4, false));
    settle();
    QVERIFY(area->scrollX() > 0 && area->scrollY() > 0);

    // Where they were on the screen, showing what they draw now: no pixel
    // carried along by the scrolling, none left from before.
    QCOMPARE(top->mapToGlobal(QPoint(0, 0)), topOnScreen);
    QCOMPARE(left->mapToGlobal(QPoint(0, 0)), leftOnScreen);
    const QImage topAfter = onScreen(top);
    const QImage leftAfter = onScreen(left);
    const auto keep = [](const QImage& image, const char* name) {
        const QString path =
            QStringLiteral("x11_rulers-%1-%2.png")
                .arg(QLatin1String(name), QString::fromLatin1(QTest::currentDataTag()));
        image.save(path);
        qWarning("the screen as it was: %s", qPrintable(path));
    };
    if (topAfter != painted(top)) {
        keep(topAfter, "top");
    }
    if (leftAfter != painted(left)) {
        keep(leftAfter, "left");
    }
    QCOMPARE(topAfter, painted(top));
    QCOMPARE(leftAfter, painted(left));
    // And it is not the ruler as it was: its marks moved with the field.
    QVERIFY(topAfter != topBefore);
    QVERIFY(leftAfter != leftBefore);
    // The ruler's corner, the pointer aside, is the corner as before.
    QCOMPARE(onScreen(area->rulerCorner()), painted(area->rulerCorner()));
}

QTEST_MAIN(X11RulersTest)
#include "x11_rulers.moc"
