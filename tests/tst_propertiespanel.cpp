// "Свойства" beside the field: it shows the chosen bunkers as the crew will
// tape them, and a value typed into it places them, as one step, exactly
// where the field's scale puts that value (never snapped to the grid),
// inside the drag limits, the twins following with symmetry on; it follows
// the selection, the history and drags; the keyboard alone does the job.
#include "editing/panels/TPropertiesPanel.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "layout/LayoutDocument.h"
#include "settings/TAppConfig.h"
#include "support/MainWindowFixture.h"
#include "support/TwinLayout.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUndoStack>

namespace {

using twinLayout::at;
const SymmetryTwins& kSymmetry = twinLayout::symmetry;
// 68 wide and high, its box from (200, 300).
const LayoutFigure& kBrick = twinLayout::brick;
const LayoutFigure& kGiant = twinLayout::centre;
const LayoutFigure& kLonely = twinLayout::lonely;

enum class Field { centreLine, sideline, turn };
enum class Sideline { nearer, top, bottom };

// The hand computations below: the playing area runs from x = 53 to 1282
// (1229 pixels for 45,72 m: 26,881 a metre) with the centre line at 667,5,
// and from y = 50 to 1032 (982 pixels for 36,576 m: 26,848 a metre); a
// foot is 0,3048 m. A box's left is the whole pixel nearest to the wanted
// middle less half its side.

// Types text into the widget key by key, as a keyboard does, letters of
// any script included.
void typeInto(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), {});
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), {});
        }
    }
}

// The window with the panel open over the figures, the field shown whole
// at 100 %, the grid snapping on (a typed value must not snap).
struct PanelWindow {
    explicit PanelWindow(const LayoutSnapshot& figures, bool symmetric = false) {
        fixture.openFigures(figures, symmetric);
        TmainForm& main = fixture.window();
        main.activateWindow();
        if (!QTest::qWaitForWindowActive(&main)) {
            qWarning("main window not active");
        }
        if (!main.snapAction->isChecked()) {
            main.snapAction->trigger();
        }
        main.propertiesAction->trigger();
    }

    TmainForm& window() { return fixture.window(); }
    TPropertiesPanel& panel() { return *fixture.window().propertiesPanel; }
    const LayoutModel& model() { return fixture.window().layoutModel(); }
    QUndoStack& history() { return fixture.window().layoutDocument().undoStack(); }
    void select(const QList<int>& indices) { fixture.selectAt(indices); }
    void useFeet() {
        if (window().lengthUnit() != LengthUnit::feet) {
            window().unitsAction->trigger();
        }
    }

    QLineEdit* editOf(Field field) {
        switch (field) {
        case Field::centreLine:
            return panel().centreLineEdit;
        case Field::sideline:
            return panel().sidelineEdit;
        case Field::turn:
            break;
        }
        return panel().turnEdit;
    }
    // Types into the field as the user does (the sideline picked first)
    // and presses Enter.
    void type(Field field, const QString& text, Sideline sideline = Sideline::nearer) {
        if (sideline != Sideline::nearer) {
            panel().sidelineBox->setFocus();
            panel().sidelineBox->setCurrentIndex(sideline == Sideline::top ? 0 : 1);
            Q_EMIT panel().sidelineBox->activated(panel().sidelineBox->currentIndex());
        }
        QLineEdit* edit = editOf(field);
        edit->setFocus();
        edit->selectAll();
        typeInto(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QString status() { return window().statusLabel->text(); }

    MainWindowFixture fixture;
};

} // namespace

Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(Sideline)

class PropertiesPanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedValuesPlaceTheBunker_data();
    void typedValuesPlaceTheBunker();
    void valuesPastTheEdgeStopAtIt_data();
    void valuesPastTheEdgeStopAtIt();
    void whatIsNotANumberChangesNothing();
    void twinsFollowTypedValues_data();
    void twinsFollowTypedValues();
    void severalChosenShareAndAlign();
    void followsSelectionHistoryAndDrags();
    void theKeyboardDoesTheWholeJob();
    void shownOrHiddenIsRemembered();
};

void PropertiesPanelTest::typedValuesPlaceTheBunker_data() {
    QTest::addColumn<bool>("feet");
    QTest::addColumn<Field>("field");
    QTest::addColumn<Sideline>("sideline");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<QString>("readout");
    const QString gap(QChar(0x00A0));
    // 667,5 - 10 * 26,881 - 34 = 364,69: left 365; its middle 399 reads
    // -9,99 m, on the grid line -10.
    QTest::newRow("10 m into the left half") << false << Field::centreLine << Sideline::nearer
                                             << QStringLiteral("−10") << QPoint(365, 300)
                                             << QStringLiteral("−10,0") << QStringLiteral("10,0") + gap + QStringLiteral("м лев.");
    // 667,5 + 12,37 * 26,881 - 34 = 966,02: left 966, not snapped to 12,5;
    // read back as taped, 12,4.
    QTest::newRow("12,37 m into the right half") << false << Field::centreLine << Sideline::nearer
                                                 << QStringLiteral("12,37") << QPoint(966, 300)
                                                 << QStringLiteral("12,4") << QStringLiteral("12,4") + gap + QStringLiteral("м прав.");
    // On the line: 667,5 - 34 = 633,5, to the nearest pixel 634.
    QTest::newRow("onto the centre line") << false << Field::centreLine << Sideline::nearer
                                          << QStringLiteral("0") << QPoint(634, 300)
                                          << QStringLiteral("0,0") << QStringLiteral("на центр. линии");
    // 50 + 8 * 26,848 - 34 = 230,79: top 231.
    QTest::newRow("8 m from the top sideline")
        << false << Field::sideline << Sideline::top << QStringLiteral("8") << QPoint(200, 231)
        << QStringLiteral("8,0") << QStringLiteral("8,0") + gap + QStringLiteral("м от верхней");
    // 1032 - 5,5 * 26,848 - 34 = 850,34: top 850.
    QTest::newRow("5,5 m from the bottom sideline")
        << false << Field::sideline << Sideline::bottom << QStringLiteral("5.5")
        << QPoint(200, 850) << QStringLiteral("5,5") << QStringLiteral("5,5") + gap + QStringLiteral("м от нижней");
    // 30 ft = 9,144 m: 667,5 - 245,80 - 34 = 387,70: left 388.
    QTest::newRow("30 ft into the left half")
        << true << Field::centreLine << Sideline::nearer << QStringLiteral("-30")
        << QPoint(388, 300) << QStringLiteral("−30,0") << QStringLiteral("30,0") + gap + QStringLiteral("фт лев.");
    // 20 ft = 6,096 m: 1032 - 163,67 - 34 = 834,33: top 834.
    QTest::newRow("20 ft from the bottom sideline")
        << true << Field::sideline << Sideline::bottom << QStringLiteral("20") << QPoint(200, 834)
        << QStringLiteral("20,0") << QStringLiteral("20,0") + gap + QStringLiteral("фт от нижней");
    // 12,5 ft = 3,81 m: 50 + 102,29 - 34 = 118,29: top 118.
    QTest::newRow("12,5 ft from the top sideline")
        << true << Field::sideline << Sideline::top << QStringLiteral("12,5") << QPoint(200, 118)
        << QStringLiteral("12,5") << QStringLiteral("12,5") + gap + QStringLiteral("фт от верхней");
    // The brick is nearer the top sideline: a bare distance is from it.
    QTest::newRow("3 m from the nearer sideline")
        << false << Field::sideline << Sideline::nearer << QStringLiteral("3") << QPoint(200, 97)
        << QStringLiteral("3,0") << QStringLiteral("3,0") + gap + QStringLiteral("м от верхней");
}

void PropertiesPanelTest::typedValuesPlaceTheBunker() {
    QFETCH(bool, feet);
    QFETCH(Field, field);
    QFETCH(Sideline, sideline);
    QFETCH(QString, typed);
    QFETCH(QPoint, topLeft);
    QFETCH(QString, readBack);
    QFETCH(QString, readout);
    PanelWindow window({kBrick, kLonely});
    if (feet) {
        window.useFeet();
    }
    window.select({0});
    window.type(field, typed, sideline);
    QCOMPARE(window.model().snapshot(), (LayoutSnapshot{at(kBrick, topLeft), kLonely}));
    QCOMPARE(window.history().count(), 1);
    QCOMPARE(window.editOf(field)->text(), readBack);
    // The readout beside the status line reads the same place.
    QVERIFY2(window.window().positionLbl->text().contains(readout),
             qPrintable(window.window().positionLbl->text()));
    window.history().undo();
    QCOMPARE(window.model().snapshot(), (LayoutSnapshot{kBrick, kLonely}));
    QVERIFY(window.fixture.errors.isEmpty());
}

void PropertiesPanelTest::valuesPastTheEdgeStopAtIt_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<Sideline>("sideline");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QPoint>("topLeft");
    // A 68-pixel box's lefts run from 53 to 1282 - 68 = 1214, its tops from
    // 50 to 1032 - 68 = 964.
    QTest::newRow("past the right end")
        << Field::centreLine << Sideline::nearer << QStringLiteral("30") << QPoint(1214, 300);
    QTest::newRow("past the left end")
        << Field::centreLine << Sideline::nearer << QStringLiteral("-23") << QPoint(53, 300);
    QTest::newRow("outside the top sideline")
        << Field::sideline << Sideline::top << QStringLiteral("-2") << QPoint(200, 50);
    QTest::newRow("past the far sideline")
        << Field::sideline << Sideline::bottom << QStringLiteral("40") << QPoint(200, 50);
    QTest::newRow("at the bottom sideline itself")
        << Field::sideline << Sideline::bottom << QStringLiteral("0") << QPoint(200, 964);
}

void PropertiesPanelTest::valuesPastTheEdgeStopAtIt() {
    QFETCH(Field, field);
    QFETCH(Sideline, sideline);
    QFETCH(QString, typed);
    QFETCH(QPoint, topLeft);
    PanelWindow window({kBrick});
    window.select({0});
    window.type(field, typed, sideline);
    QCOMPARE(window.model().snapshot(), LayoutSnapshot{at(kBrick, topLeft)});
    QVERIFY2(window.status().contains(QStringLiteral("у края игровой площадки")),
             qPrintable(window.status()));
    QCOMPARE(window.history().count(), 1);
}

void PropertiesPanelTest::whatIsNotANumberChangesNothing() {
    PanelWindow window({kBrick});
    window.select({0});
    const QString before = window.panel().centreLineEdit->text();
    for (const QString& typed : {QStringLiteral("abc"), QStringLiteral("1,2,3"),
                                 QStringLiteral("5-"), QStringLiteral("12 м")}) {
        window.type(Field::centreLine, typed);
        QCOMPARE(window.model().snapshot(), LayoutSnapshot{kBrick});
        QVERIFY2(window.status().contains(QStringLiteral("не число")), qPrintable(window.status()));
        QCOMPARE(window.panel().centreLineEdit->text(), before);
    }
    QCOMPARE(window.history().count(), 0);
}

void PropertiesPanelTest::twinsFollowTypedValues_data() {
    QTest::addColumn<int>("chosen");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<LayoutSnapshot>("expected");
    QTest::addColumn<QString>("said");
    const LayoutFigure brickTwin = kSymmetry.mirrored(kBrick);
    // The brick to -10 m (left 365): its twin to 1335 - 365 - 68 = 902.
    QTest::newRow("the twin follows")
        << 0 << Field::centreLine << QStringLiteral("-10")
        << LayoutSnapshot{at(kBrick, QPoint(365, 300)), at(brickTwin, QPoint(902, 300)), kGiant}
        << QString();
    // Typed into the twin, the brick follows it the other way.
    QTest::newRow("typed into the twin")
        << 1 << Field::centreLine << QStringLiteral("10")
        << LayoutSnapshot{at(kBrick, QPoint(365, 300)), at(brickTwin, QPoint(902, 300)), kGiant}
        << QString();
    QTest::newRow("the twin takes the same sideline")
        << 0 << Field::sideline << QStringLiteral("8")
        << LayoutSnapshot{at(kBrick, QPoint(200, 231)), at(brickTwin, QPoint(1067, 231)), kGiant}
        << QString();
    // The brick's turn mirrored on the twin: a step clockwise against a
    // step back, the boxes 96 wide about the same middles.
    QTest::newRow("the twin turns the mirrored way")
        << 0 << Field::turn << QStringLiteral("45°")
        << LayoutSnapshot{at(kBrick, QPoint(186, 286), 96, 1),
                          at(brickTwin, QPoint(1053, 286), 96, 7), kGiant}
        << QString();
    // Put on the line the pair becomes one.
    QTest::newRow("onto the line the pair becomes one")
        << 0 << Field::centreLine << QStringLiteral("0")
        << LayoutSnapshot{at(kBrick, QPoint(634, 300)), kGiant}
        << QStringLiteral("стали одной фигурой");
    // The giant M on the line, 3 m to the right: 667,5 + 80,64 - 84 =
    // 664,14, left 664; it gains its twin at 1335 - 664 - 168 = 503.
    QTest::newRow("off the line the giant M gains its twin")
        << 2 << Field::centreLine << QStringLiteral("3")
        << LayoutSnapshot{kBrick, brickTwin, at(kGiant, QPoint(664, 700)),
                          at(kGiant, QPoint(503, 700), -1, 6)}
        << QStringLiteral("получила пару");
    // Between the steps of 45 the turn is rounded, and the status line says
    // so.
    // A brick turned a quarter keeps its 68-pixel box; its twin turns to
    // 270°.
    QTest::newRow("a turn between steps")
        << 0 << Field::turn << QStringLiteral("100")
        << LayoutSnapshot{at(kBrick, QPoint(200, 300), 68, 2), at(brickTwin, QPoint(1067, 300), 68, 6),
                          kGiant}
        << QStringLiteral("округлён до 90°");
}

void PropertiesPanelTest::twinsFollowTypedValues() {
    QFETCH(int, chosen);
    QFETCH(Field, field);
    QFETCH(QString, typed);
    QFETCH(LayoutSnapshot, expected);
    QFETCH(QString, said);
    const LayoutSnapshot start{kBrick, kSymmetry.mirrored(kBrick), kGiant};
    PanelWindow window(start, true);
    window.select({chosen});
    window.type(field, typed);
    QCOMPARE(window.model().snapshot(), expected);
    QCOMPARE(window.history().count(), 1);
    if (!said.isEmpty()) {
        QVERIFY2(window.status().contains(said), qPrintable(window.status()));
    }
    // The chosen bunker stays chosen, and the panel reads it again.
    QCOMPARE(window.window().layoutDocument().selection().size(), 1);
    window.history().undo();
    QCOMPARE(window.model().snapshot(), start);
    window.history().redo();
    QCOMPARE(window.model().snapshot(), expected);
}

void PropertiesPanelTest::severalChosenShareAndAlign() {
    // Two bricks and a cylinder, all nearer the top sideline but one.
    const LayoutFigure cylinder{QStringLiteral("C"), QRect(500, 150, 36, 36), 0};
    const LayoutFigure low = at(kBrick, QPoint(300, 900));
    PanelWindow window({kBrick, cylinder, low, kLonely});
    TPropertiesPanel& panel = window.panel();
    window.select({0, 2});
    // What the bricks share shows; where they differ the field is blank.
    QCOMPARE(panel.kindLbl->text(), QStringLiteral("Кирпич (Br)"));
    QCOMPARE(panel.turnEdit->text(), QStringLiteral("0"));
    QVERIFY(panel.centreLineEdit->text().isEmpty());
    QCOMPARE(panel.sidelineBox->currentIndex(), -1);
    QVERIFY(panel.sidelineEdit->text().isEmpty());
    QVERIFY(panel.titleLbl->text().contains(QStringLiteral("2")));

    window.select({0, 1, 2});
    QCOMPARE(panel.kindLbl->text(), QStringLiteral("разные"));
    // One value for all: their centres on one line 8 m left of the centre
    // line, 667,5 - 215,05 = 452,45: the bricks' lefts 418, the cylinder's
    // 434; one step.
    window.type(Field::centreLine, QStringLiteral("-8"));
    QCOMPARE(window.model().snapshot(),
             (LayoutSnapshot{at(kBrick, QPoint(418, 300)), at(cylinder, QPoint(434, 150)),
                             at(low, QPoint(418, 900)), kLonely}));
    QCOMPARE(panel.centreLineEdit->text(), QStringLiteral("−8,0"));
    // Blank sideline: each from its own nearer sideline, 4 m: from the top
    // 50 + 107,39 - 34 = 123,39 (the cylinder's half is 18: 139,39); from
    // the bottom 1032 - 107,39 - 34 = 890,61.
    window.type(Field::sideline, QStringLiteral("4"));
    QCOMPARE(window.model().snapshot(),
             (LayoutSnapshot{at(kBrick, QPoint(418, 123)), at(cylinder, QPoint(434, 139)),
                             at(low, QPoint(418, 891)), kLonely}));
    QCOMPARE(panel.sidelineEdit->text(), QString());
    // A sideline picked: all from it.
    window.type(Field::sideline, QStringLiteral("10"), Sideline::top);
    const int brickTop = 50 + 268 - 34; // 10 m is 268,48 pixels
    QCOMPARE(window.model().snapshot(),
             (LayoutSnapshot{at(kBrick, QPoint(418, brickTop)),
                             at(cylinder, QPoint(434, brickTop + 16)),
                             at(low, QPoint(418, brickTop)), kLonely}));
    QCOMPARE(panel.sidelineEdit->text(), QStringLiteral("10,0"));
    window.type(Field::turn, QStringLiteral("90"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(window.model().snapshot().at(std::size_t(i)).step, quint8(2));
    }
    QCOMPARE(panel.turnEdit->text(), QStringLiteral("90"));
    QCOMPARE(window.history().count(), 4);
    window.history().setIndex(0);
    QCOMPARE(window.model().snapshot(), (LayoutSnapshot{kBrick, cylinder, low, kLonely}));
}

void PropertiesPanelTest::followsSelectionHistoryAndDrags() {
    PanelWindow window({kBrick, kLonely});
    TPropertiesPanel& panel = window.panel();
    QCOMPARE(panel.kindLbl->text(), QStringLiteral("ничего не выбрано"));
    QVERIFY(!panel.centreLineEdit->isEnabled());
    window.select({1});
    QCOMPARE(panel.kindLbl->text(), QStringLiteral("Храм (T)"));
    window.select({0});
    // The brick's middle 234 is 433,5 pixels, 16,13 m, left of the line:
    // within a pixel of the 53 ft grid line (16,15 m), so it reads 16,2 as
    // the set-up pages print it.
    QCOMPARE(panel.centreLineEdit->text(), QStringLiteral("−16,2"));
    QVERIFY(panel.centreLineSuffix->text().contains(QStringLiteral("лев.")));

    // A drag on its way shows where the brick would go: 27 pixels right,
    // snapped to the half-metre grid at -15,0 m.
    TFieldFigure* brick = window.window().fieldFigures.at(0);
    const QRect box = fieldBoxOf(window.window(), brick);
    QWidget* viewport = window.window().scrollBox->viewport();
    const QPoint middle =
        window.window().scrollBox->viewportTransform().map(QPointF(box.center())).toPoint();
    const QPoint grab = box.center() - box.topLeft();
    brick->imageMouseDown(Qt::LeftButton, grab.x(), grab.y());
    brick->imageDrag(viewport->mapToGlobal(middle), {});
    brick->imageDrag(viewport->mapToGlobal(middle + QPoint(30, 0)), {});
    QCOMPARE(panel.centreLineEdit->text(), QStringLiteral("−15,0"));
    QCOMPARE(window.model().snapshot().front(), kBrick);
    brick->imageMouseUp(Qt::LeftButton);
    QCOMPARE(panel.centreLineEdit->text(), QStringLiteral("−15,0"));
    // Undone and redone, the panel reads the layout again.
    window.history().undo();
    QCOMPARE(panel.centreLineEdit->text(), QStringLiteral("−16,2"));
    window.history().redo();
    QCOMPARE(panel.centreLineEdit->text(), QStringLiteral("−15,0"));
    // In feet the same place: 15 m is 49,2 ft, read to the half foot.
    window.useFeet();
    QCOMPARE(panel.centreLineEdit->text(), QStringLiteral("−49,0"));
    QVERIFY(panel.centreLineSuffix->text().startsWith(QStringLiteral("фт")));
}

void PropertiesPanelTest::theKeyboardDoesTheWholeJob() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures({kBrick, kLonely});
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    fixture.selectAt({0});
    // The key opens the panel with the keyboard on its first field.
    QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
    TPropertiesPanel* panel = window.propertiesPanel;
    QVERIFY(panel->isVisible());
    QCOMPARE(QApplication::focusWidget(), panel->centreLineEdit);
    // The field area gives the panel its room.
    QCOMPARE(window.scrollBox->geometry().right() + 1, panel->geometry().left());

    // Tab walks the fields in order and round again; Shift+Tab back.
    const QList<QWidget*> order{panel->sidelineBox, panel->sidelineEdit, panel->turnEdit,
                                panel->speedEdit, panel->centreLineEdit};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), panel->speedEdit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

    // Typed and left with Tab, a value is set; arrows and Delete typed into
    // a field stay in it, away from the bunker: "-100" less its last digit.
    QLineEdit* centre = panel->centreLineEdit;
    centre->selectAll();
    QTest::keyClicks(centre, QStringLiteral("-100"));
    QTest::keyClick(centre, Qt::Key_Left);
    QTest::keyClick(centre, Qt::Key_Delete);
    QCOMPARE(window.layoutModel().snapshot().front(), kBrick);
    QTest::keyClick(centre, Qt::Key_Tab);
    QCOMPARE(window.layoutModel().snapshot().front(), at(kBrick, QPoint(365, 300)));
    QCOMPARE(window.layoutDocument().undoStack().count(), 1);
    // The sideline picked with the arrow keys, then its distance.
    QCOMPARE(QApplication::focusWidget(), panel->sidelineBox);
    QTest::keyClick(panel->sidelineBox, Qt::Key_Down);
    QCOMPARE(panel->sidelineBox->currentIndex(), 1);
    QTest::keyClick(panel->sidelineBox, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("6"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // 1032 - 6 * 26,848 - 34 = 836,91.
    QCOMPARE(window.layoutModel().snapshot().front(), at(kBrick, QPoint(365, 837)));

    // Esc drops what was typed and hands the keyboard back to the field;
    // the selection stays.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), window.scrollBox);
    QCOMPARE(panel->sidelineEdit->text(), QStringLiteral("6,0"));
    QCOMPARE(window.layoutDocument().selection().size(), 1);
    QCOMPARE(window.layoutDocument().undoStack().count(), 2);
    // From the field the keys act on the bunker again.
    QTest::keyClick(&window, Qt::Key_Right);
    QCOMPARE(window.layoutModel().snapshot().front(), at(kBrick, QPoint(366, 837)));
    QCOMPARE(panel->centreLineEdit->text(), QStringLiteral("−10,0"));
    // The key again hides it, and the field takes the room back.
    QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
    QVERIFY(panel->isHidden());
    QCOMPARE(window.scrollBox->width(), window.mainPanel->width());
    QVERIFY(fixture.errors.isEmpty());
}

void PropertiesPanelTest::shownOrHiddenIsRemembered() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    QVERIFY(window.propertiesPanel->isHidden());
    window.propertiesAction->trigger();
    QVERIFY(TAppConfig::readBool(QStringLiteral("ShowProperties")));
    {
        // A window started now opens with the panel, in the same settings.
        TmainForm::Options options;
        options.checkForUpdates = false;
        options.recoveryFolder = fixture.recoveryFolder();
        TmainForm next(options);
        next.show();
        QVERIFY(!next.propertiesPanel->isHidden());
        QVERIFY(next.propertiesAction->isChecked());
        QVERIFY(next.scrollBox->width() < next.mainPanel->width());
    }
    window.propertiesAction->trigger();
    QVERIFY(!TAppConfig::readBool(QStringLiteral("ShowProperties")));
}

QTEST_MAIN(PropertiesPanelTest)
#include "tst_propertiespanel.moc"
