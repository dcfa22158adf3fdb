// Who wins the status line: routine reports replace one another, a note
// about a file written shows over them until the layout changes, a refusal
// shows over everything until its time is up and stays in the tooltip until
// the layout changes.

#include "base/StatusLineMessages.h"
#include "base/utilsUnit.h"

#include <QSignalSpy>
#include <QTest>

using Kind = StatusLineMessages::Kind;

namespace {

// One step of a row: "report:…", "file:…", "refusal:…", "now:…" post a
// text; "layout" changes the layout; "time" lets the refusal's time run out.
void apply(StatusLineMessages& messages, const QString& step) {
    // Takes everything after the first colon, so a text may hold colons itself: "file:Сохранено:
    // /tmp/a.jpg" gives "Сохранено: /tmp/a.jpg". Steps without a colon give an empty text, which
    // their branches do not use.
    const QString text = step.section(QLatin1Char(':'), 1);
    if (step.startsWith(QLatin1String("report:"))) {
        messages.post(Kind::routine, text);
    } else if (step.startsWith(QLatin1String("file:"))) {
        messages.post(Kind::fileNote, text);
    } else if (step.startsWith(QLatin1String("refusal:"))) {
        messages.post(Kind::refusal, text);
    } else if (step.startsWith(QLatin1String("now:"))) {
        messages.showNow(text);
    } else if (step == QLatin1String("layout")) {
        messages.layoutChanged();
    } else if (step == QLatin1String("time")) {
        messages.endHold();
    } else {
        // QFAIL returns from this function only; the caller's loop goes on with the next step, but
        // the row already counts as failed.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

} // namespace

// Every test makes its own StatusLineMessages, so nothing carries over from one row to the next,
// and no window is needed.
class StatusMessagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void whatTheLineShows_data();
    void whatTheLineShows();
    void aRefusalGivesWayWhenItsTimeIsUp();
    void longTextsAreCutOnTheLineOnly();
};

// The tooltip begins with the text on the line. A refusal that is remembered but not on the line
// follows after a line break.
void StatusMessagesTest::whatTheLineShows_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("the last report wins")
        << QStringList{"report:Готово", "report:Количество фигур: 3"} << "Количество фигур: 3"
        << "Количество фигур: 3";
    QTest::newRow("reports do not push a refusal away")
        << QStringList{"refusal:Фигуры не добавлены", "report:Обновление: Ошибка"}
        << "Фигуры не добавлены"
        << "Фигуры не добавлены";
    QTest::newRow("after its time the latest report shows, the refusal in the tooltip")
        << QStringList{"report:Готово", "refusal:Фигуры не добавлены", "report:Обновление: Ошибка",
                       "time"}
        << "Обновление: Ошибка"
        << "Обновление: Ошибка\nФигуры не добавлены";
    QTest::newRow("a layout change drops the refusal from the tooltip")
        << QStringList{"refusal:Фигуры не добавлены", "time", "report:Количество фигур: 2",
                       "layout"}
        << "Количество фигур: 2"
        << "Количество фигур: 2";
    // Unlike in the row above, the refusal's time is not up yet, so the layout change leaves it on
    // the line.
    QTest::newRow("a layout change leaves a refusal still showing")
        << QStringList{"refusal:Фигуры не добавлены", "layout"} << "Фигуры не добавлены"
        << "Фигуры не добавлены";
    // No report was posted, so the line is empty after the refusal's time. The tooltip then holds
    // the refusal alone, without a line break before it.
    QTest::newRow("a newer refusal replaces the older")
        << QStringList{"refusal:первая", "refusal:вторая", "time"} << ""
        << "вторая";
    QTest::newRow("a file note outlasts reports")
        << QStringList{"file:Сохранено: /tmp/a.jpg", "report:Обновление: Ошибка"}
        << "Сохранено: /tmp/a.jpg"
        << "Сохранено: /tmp/a.jpg";
    // The second report arrives while the note covers it, yet it is kept: once the note goes, the
    // line shows that one and not "Готово".
    QTest::newRow("a file note goes when the layout changes")
        << QStringList{"report:Готово", "file:Сохранено: /tmp/a.jpg", "report:Обновление: Ошибка",
                       "layout"}
        << "Обновление: Ошибка"
        << "Обновление: Ошибка";
    // The order of posting decides between a note and a refusal: here the later note takes the
    // line, in the next row the later refusal does.
    QTest::newRow("a file note written after a refusal shows at once")
        << QStringList{"refusal:Фигуры не добавлены", "file:Сохранено: /tmp/a.pdf"}
        << "Сохранено: /tmp/a.pdf"
        << "Сохранено: /tmp/a.pdf\nФигуры не добавлены";
    QTest::newRow("a refusal shows over a file note, which returns after it")
        << QStringList{"file:Сохранено: /tmp/a.pdf", "refusal:Фигуры не добавлены", "time"}
        << "Сохранено: /tmp/a.pdf"
        << "Сохранено: /tmp/a.pdf\nФигуры не добавлены";
    QTest::newRow("closing shows at once over everything")
        << QStringList{"file:Сохранено: /tmp/a.pdf", "refusal:Фигуры не добавлены",
                       "now:Закрываем.."}
        << "Закрываем.."
        << "Закрываем..\nФигуры не добавлены";
}

// The "time" step ends the hold by a call, so no row has to wait for the real delay.
void StatusMessagesTest::whatTheLineShows() {
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    QFETCH(QString, toolTip);
    StatusLineMessages messages;
    for (const QString& step : steps) {
        apply(messages, step);
    }
    QCOMPARE(messages.shown(), shown);
    QCOMPARE(messages.toolTip(), toolTip);
}

void StatusMessagesTest::aRefusalGivesWayWhenItsTimeIsUp() {
    StatusLineMessages messages(std::chrono::milliseconds(20));
    // Listens before the first post, so that the count at the end covers all three changes: the
    // report, the refusal and the end of the hold.
    QSignalSpy changed(&messages, &StatusLineMessages::changed);
    messages.post(Kind::routine, QStringLiteral("Готово"));
    messages.post(Kind::refusal, QStringLiteral("Фигуры не добавлены"));
    QVERIFY(messages.holdsRefusal());
    // Runs the event loop while it waits, which lets the 20 ms hold run out by itself; the other
    // tests never let real time decide.
    QTRY_VERIFY(!messages.holdsRefusal());
    QCOMPARE(messages.shown(), QStringLiteral("Готово"));
    // The window hears of it and shows the report again.
    QCOMPARE(changed.size(), 3);
}

void StatusMessagesTest::longTextsAreCutOnTheLineOnly() {
    StatusLineMessages messages;
    // The filler of 400 letters has to take the text past shortTextLength. With a shorter text
    // left() would return it whole and the test would not show any cut.
    const QString refusal = QStringLiteral("Ошибка (фигура №1, «Br»: ") + QString(400, u'ж');
    messages.post(Kind::refusal, refusal);
    QCOMPARE(messages.shown(), refusal.left(shortTextLength));
    QCOMPARE(messages.toolTip(), refusal);
}

// Creates only a QCoreApplication, which is enough for signals and timers; a test that needs a
// widget cannot be added here without changing this macro.
QTEST_GUILESS_MAIN(StatusMessagesTest)
#include "tst_statusmessages.moc"
