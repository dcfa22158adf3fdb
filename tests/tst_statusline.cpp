// The status bar of the main window: the crew's readout beside the status
// text comes first and stays readable at every window size the program
// allows, in metres and in feet; the status text gives way, cut, whole in
// its tooltip; a refusal is not pushed away by the update worker's reports;
// a note about a file written goes once the layout changes again.

#include "app/StatusBarLayout.h"
#include "base/StatusLineMessages.h"
#include "editing/clipboard/FigureClipboard.h"
#include "editing/clipboard/FigureFragmentFormat.h"
#include "layout/CrewCoordinates.h"
#include "layout/FieldScale.h"
#include "layout/FigureCommands.h"
#include "support/MainWindowFixture.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kUpdateError =
    QStringLiteral("Обновление: Ошибка подключения к интернету для получения обновлений");

// Three bunkers, the first with two-digit distances in feet.
const LayoutSnapshot kLayout = {
    {QStringLiteral("Br"), QRect(102, 132, 50, 50), 0},
    {QStringLiteral("C"), QRect(300, 300, 41, 41), 0},
    {QStringLiteral("Tr"), QRect(500, 600, 29, 29), 2},
};

} // namespace

class StatusLineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readoutStaysReadable_data();
    void readoutStaysReadable();
    void sharingTheLine_data();
    void sharingTheLine();
    void aRefusalOutlastsTheUpdateReports();
    void aNoteAboutAFileGoesWhenTheLayoutChanges();
};

void StatusLineTest::readoutStaysReadable_data() {
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<LengthUnit>("unit");
    QTest::addColumn<int>("selected");
    for (const QSize size : {TmainForm::minimumWindowSize, TmainForm::initialSize}) {
        for (const LengthUnit unit : {LengthUnit::metres, LengthUnit::feet}) {
            for (const int selected : {1, 3}) {
                QTest::addRow("%dx%d, %s, %d selected", size.width(), size.height(),
                              unit == LengthUnit::feet ? "feet" : "metres", selected)
                    << size << unit << selected;
            }
        }
    }
}

void StatusLineTest::readoutStaysReadable() {
    QFETCH(QSize, windowSize);
    QFETCH(LengthUnit, unit);
    QFETCH(int, selected);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.resize(windowSize);
    window.setLengthUnit(unit);
    fixture.openFigures(kLayout);
    fixture.selectAt(selected == 1 ? QList<int>{0} : QList<int>{0, 1, 2});
    window.ChangeUpdateStatus(QStringLiteral("Ошибка подключения к интернету для получения "
                                             "обновлений"));

    QLabel* readout = window.positionLbl;
    QVERIFY(readout->isVisible());
    QVERIFY2(readout->fontMetrics().horizontalAdvance(readout->text()) <= readout->width(),
             qPrintable(readout->text()));
    if (selected == 1) {
        const FieldScale scale(TmainForm::fieldSize, TmainForm::playingAreaMargins);
        const CrewCoordinates crew(scale, unit);
        const CrewCoordinates::Position position =
            crew.ofBox(fieldBoxOf(window, window.fieldFigures.at(0)));
        const QStringList forms{crew.readout(position), crew.readoutShort(position)};
        QVERIFY2(forms.contains(readout->text()), qPrintable(readout->text()));
    } else {
        QCOMPARE(readout->text(), QStringLiteral("Выбрано фигур: 3"));
    }
    // Whatever of the status text does not fit is cut before the readout
    // and whole in the tooltip.
    QVERIFY(window.statusLabel->geometry().right() < readout->x());
    QCOMPARE(window.statusLabel->text(), kUpdateError);
    if (window.statusLabel->isElided()) {
        QCOMPARE(window.statusLabel->toolTip(), kUpdateError);
        QVERIFY(window.statusLabel->shownText().endsWith(QChar(0x2026)));
    }
}

void StatusLineTest::sharingTheLine_data() {
    QTest::addColumn<int>("lineEnd");
    QTest::addColumn<QList<int>>("forms");
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("statusWidth");
    // The line runs from 3 to lineEnd; the status text takes at most 574.
    QTest::newRow("no readout") << 400 << QList<int>{} << -1 << 397;
    QTest::newRow("no readout, wide bar") << 900 << QList<int>{} << -1 << 574;
    QTest::newRow("the long form and room for the text")
        << 400 << QList<int>{250, 150} << 0 << 400 - 250 - 12 - 3;
    QTest::newRow("the short form keeps the text some room")
        << 380 << QList<int>{300, 150} << 1 << 380 - 150 - 12 - 3;
    QTest::newRow("the long form if it fits at all") << 200 << QList<int>{190, 150} << 0 << 0;
    QTest::newRow("the line alone for the long form") << 160 << QList<int>{150} << 0 << 0;
    QTest::newRow("even the short form too wide") << 100 << QList<int>{300, 150} << 1 << 0;
}

void StatusLineTest::sharingTheLine() {
    QFETCH(int, lineEnd);
    QFETCH(QList<int>, forms);
    QFETCH(int, form);
    QFETCH(int, statusWidth);
    const StatusBarLayout::Placed placed = StatusBarLayout::place(3, 574, lineEnd, forms);
    QCOMPARE(placed.readoutForm, form);
    QCOMPARE(placed.statusWidth, statusWidth);
    if (form >= 0) {
        QCOMPARE(placed.readoutLeft + placed.readoutWidth, lineEnd);
        QVERIFY(placed.readoutLeft >= 3);
        QVERIFY(3 + placed.statusWidth <= placed.readoutLeft);
    }
}

void StatusLineTest::aRefusalOutlastsTheUpdateReports() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures(kLayout);
    QByteArray damaged = FigureFragmentFormat::toJson({kLayout[1]});
    damaged.replace("\"C\"", "\"Q\"");
    QMimeData data;
    data.setData(FigureFragmentFormat::mimeType, damaged);
    window.figureClipboard().paste(data);
    const QString refusal = window.statusLabel->text();
    QVERIFY2(refusal.startsWith(QStringLiteral("Фигуры из буфера обмена не вставлены")),
             qPrintable(refusal));

    // The update worker goes on reporting; the refusal stays.
    window.ChangeUpdateStatus(QStringLiteral("Проверяется наличие обновления.."));
    window.ChangeUpdateStatus(QStringLiteral("Ошибка подключения к интернету для получения "
                                             "обновлений"));
    QCOMPARE(window.statusLabel->text(), refusal);
    if (window.statusLabel->isElided()) {
        QCOMPARE(window.statusLabel->toolTip(), refusal);
    }
    // Its time up, the latest report shows; the tooltip keeps the refusal.
    window.statusMessages().endHold();
    QCOMPARE(window.statusLabel->text(), kUpdateError);
    QVERIFY(window.statusLabel->toolTip().endsWith(refusal));
    // Once the layout changes it is of the past.
    fixture.selectAt({0});
    window.figureCommands().nudgeSelection(QPoint(1, 0));
    QCOMPARE(window.statusLabel->text(), kUpdateError);
    QVERIFY(!window.statusLabel->toolTip().contains(refusal));
}

void StatusLineTest::aNoteAboutAFileGoesWhenTheLayoutChanges() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures(kLayout);
    const QTemporaryDir folder;
    fixture.exportPath = folder.filePath(QStringLiteral("cup.jpg"));
    window.exportFieldBtnClick();
    QVERIFY2(window.statusLabel->text().startsWith(QStringLiteral("Сохранено: ")),
             qPrintable(window.statusLabel->text()));
    window.ChangeUpdateStatus(QStringLiteral("Ошибка подключения к интернету для получения "
                                             "обновлений"));
    QVERIFY(window.statusLabel->text().startsWith(QStringLiteral("Сохранено: ")));
    // Moving a bunker makes the file out of date.
    fixture.selectAt({1});
    window.figureCommands().nudgeSelection(QPoint(0, 1));
    QCOMPARE(window.statusLabel->text(), kUpdateError);
}

QTEST_MAIN(StatusLineTest)
#include "tst_statusline.moc"
