// The wheel over the field area with a real X server and real wheel clicks
// (xdotool): every notch anywhere over the area, its scroll bars included,
// moves the field 14 pixels, and with Ctrl sideways. Sent events cannot show
// this: a scroll bar takes a real wheel event before the area sees it.
#include "app/mainUnit.h"
#include "field/TFieldView.h"
#include "support/MainWindowFixture.h"
#include "x11/RealInput.h"

#include <QScrollBar>
#include <QTest>

namespace {

constexpr int kNotches = 3;

QString number(int value) {
    return QString::number(value);
}

} // namespace

class X11WheelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void notchesScrollTheFieldWherever_data();
    void notchesScrollTheFieldWherever();
};

void X11WheelTest::notchesScrollTheFieldWherever_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("ctrl");
    for (const char* place : {"field", "vertical bar", "horizontal bar"}) {
        QTest::newRow(place) << QString::fromLatin1(place) << false;
        QTest::newRow(qPrintable(QString::fromLatin1(place) + QStringLiteral(", Ctrl")))
            << QString::fromLatin1(place) << true;
    }
}

void X11WheelTest::notchesScrollTheFieldWherever() {
    QFETCH(QString, place);
    QFETCH(bool, ctrl);
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    }
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldView* area = window.scrollBox;
    area->setScrollX(0);
    area->setScrollY(0);
    QWidget* target = place == QStringLiteral("vertical bar")
                          ? static_cast<QWidget*>(area->verticalScrollBar())
                      : place == QStringLiteral("horizontal bar")
                          ? static_cast<QWidget*>(area->horizontalScrollBar())
                          : area->viewport();
    QVERIFY(target->isVisible());
    const QPoint spot = target->mapToGlobal(target->rect().center());
    // Away first: waiting for the pointer to arrive never ends when it is
    // already there.
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")}));
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), number(spot.x()),
                     number(spot.y())}));
    QTest::qWait(100);
    // Ctrl stays down until the notches have been handled: the field reads
    // the keyboard's state when it handles them.
    if (ctrl) {
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
    }
    // Button 5 is the wheel turned towards the user: one notch down.
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), number(kNotches),
                     QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("5")}));
    QScrollBar* moving = ctrl ? area->horizontalScrollBar() : area->verticalScrollBar();
    QTRY_COMPARE_WITH_TIMEOUT(moving->value(), kNotches * TmainForm::wheelScrollStep, 5000);
    QTest::qWait(200);
    if (ctrl) {
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    }
    QCOMPARE(moving->value(), kNotches * TmainForm::wheelScrollStep);
    QCOMPARE(ctrl ? area->scrollY() : area->scrollX(), 0);
}

QTEST_MAIN(X11WheelTest)
#include "x11_wheel.moc"
