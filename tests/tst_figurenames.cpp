// Bunkers' own names on a document with no window: what a typed name is
// made into, the one step that sets it (the twin named alike with symmetry
// on), names kept through the twins' own edits, mirroring, the clipboard
// and the file.
#include "base/ErrorDisplay.h"
#include "editing/clipboard/FigureClipboard.h"
#include "editing/clipboard/FigureFragmentFormat.h"
#include "editing/files/FieldDocumentFormat.h"
#include "layout/FigureCommands.h"
#include "layout/FigureName.h"
#include "layout/LayoutDocument.h"
#include "support/TwinLayout.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QUndoStack>

namespace {

// Identities 1 to 6 in twinLayout's order: 1 and 2 are a pair of bricks.
struct Layout {
    // The figures and the symmetry flag go in together through one FieldDocument, by the same load
    // a file would take. Loading must leave the undo history empty, since
    // aNameIsOneStepAndReachesTheTwin counts its steps from zero.
    Layout(bool symmetric, const LayoutSnapshot& figures = twinLayout::figures)
        : document(TPNGObject::createBlank(PngColorType::RGBA, 8, 4, 4)), commands(document),
          clipboard(document, commands) {
        FieldDocument start;
        start.figures = figures;
        start.symmetric = symmetric;
        document.load(start);
    }

    // The looked-up figure is used without a check, so the id must be one the model holds.
    QString nameOf(FigureId id) const { return document.model().figure(id)->name; }

    // Declared first because commands and clipboard are both built on it. Members are destroyed in
    // reverse order, so the document also outlives the two that work on it.
    LayoutDocument document;
    FigureCommands commands;
    FigureClipboard clipboard;
};

// Takes the layout by value, so the shared twinLayout::figures stays as it is and calls can be
// nested to name two figures. The index counts from 0 while identities count from 1: index 4 is
// figure 5.
LayoutSnapshot named(LayoutSnapshot figures, int index, const QString& name) {
    figures[std::size_t(index)].name = name;
    return figures;
}

} // namespace

// Qt Test runs initTestCase first and then the test slots in the order declared here. A slot
// ending in _data fills the table for the test of the same name, which then runs once for each
// row.
class FigureNamesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void typedNamesAreMadeNames_data();
    void typedNamesAreMadeNames();
    void aNameIsOneStepAndReachesTheTwin_data();
    void aNameIsOneStepAndReachesTheTwin();
    void twinsKeepTheirOwnNames();
    void namesTravelWithTheFigures();
};

void FigureNamesTest::initTestCase() {
    // An error shown to the user during a test counts as a failure here. QFAIL returns from the
    // lambda alone, so the code that reported the error still runs on.
    ErrorDisplay::setSink([](const QString& message) { QFAIL(qPrintable(message)); });
}

void FigureNamesTest::typedNamesAreMadeNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("as it is") << QStringLiteral("Змейка 50") << QStringLiteral("Змейка 50");
    QTest::newRow("blanks at the ends") << QStringLiteral("  D2 \t") << QStringLiteral("D2");
    // The break becomes a single blank instead of vanishing, so the two words stay apart.
    QTest::newRow("a line break inside")
        << QStringLiteral("Дом\nлевый") << QStringLiteral("Дом левый");
    // U+2028 breaks a line without being a newline character, so it has to be turned into a blank
    // as well.
    QTest::newRow("a line separator") << QStringLiteral("A\u2028B") << QStringLiteral("A B");
    // The limit is 24 UTF-16 units, which is what left(24) counts. The cut falls inside the fourth
    // word and takes its last letter.
    QTest::newRow("too long: cut") << QStringLiteral("Очень длинное имя бункера на поле")
                                   << QStringLiteral("Очень длинное имя бункера на поле").left(24);
    // The letters a to w are 23 units and the blank is the 24th. Cutting at 24 alone would leave
    // that blank at the end, so the ends have to be trimmed after the cut too.
    QTest::newRow("cut before a blank: no blank at the end")
        << QStringLiteral("abcdefghijklmnopqrstuvw xyz")
        << QStringLiteral("abcdefghijklmnopqrstuvw");
    // 23 letters and a character of two code units: it would be cut in half.
    QTest::newRow("not cut inside a character")
        << QString(23, QLatin1Char('x')) + QStringLiteral("\U0001F3AF")
        << QString(23, QLatin1Char('x'));
    // 0xD800 is the first half of a surrogate pair with no second half behind it. It goes without
    // leaving a blank, so the result is "ab" and not "a b".
    QTest::newRow("a half character dropped")
        << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") << QStringLiteral("ab");
    // A null and an empty QString compare equal, so the row accepts either as "no name".
    QTest::newRow("blanks only: no name") << QStringLiteral(" \n ") << QString();
}

void FigureNamesTest::typedNamesAreMadeNames() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QCOMPARE(FigureName::cleaned(typed), name);
    // Ties the two functions together: whatever cleaned() returns, the empty name included, must
    // also pass the check for faults.
    QCOMPARE(FigureName::fault(name), ShortText::Fault::none);
}

void FigureNamesTest::aNameIsOneStepAndReachesTheTwin_data() {
    QTest::addColumn<bool>("symmetric");
    QTest::addColumn<FigureId>("id");
    // The whole layout is expected, not just the one name, so a name that reached any further
    // figure would fail the row.
    QTest::addColumn<LayoutSnapshot>("expected");
    const QString home = QStringLiteral("Дом");
    const LayoutSnapshot& figures = twinLayout::figures;
    QTest::newRow("alone") << false << FigureId(1) << named(figures, 0, home);
    QTest::newRow("the twin too") << true << FigureId(1) << named(named(figures, 0, home), 1, home);
    // The same result as the row above from the other twin: it doesn't matter which of the two is
    // named.
    QTest::newRow("named from the right half")
        << true << FigureId(2) << named(named(figures, 0, home), 1, home);
    // Figure 5 mirrors onto itself, so one record changes even with symmetry on.
    QTest::newRow("on the line: its own twin") << true << FigureId(5) << named(figures, 4, home);
    QTest::newRow("no twin") << true << FigureId(6) << named(figures, 5, home);
}

void FigureNamesTest::aNameIsOneStepAndReachesTheTwin() {
    QFETCH(bool, symmetric);
    QFETCH(FigureId, id);
    QFETCH(LayoutSnapshot, expected);
    Layout layout(symmetric);
    const std::vector<FigureRecord> before = layout.document.model().records();
    // Typed with blanks around it while the expected name has none: the command itself must clean
    // what it is given.
    layout.commands.nameFigure(id, QStringLiteral("  Дом "));
    QCOMPARE(layout.document.model().snapshot(), expected);
    QUndoStack& history = layout.document.undoStack();
    // One step even where two figures were named, so a single undo takes the name from both twins.
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.text(0), QStringLiteral("Имя фигуры"));
    const std::vector<FigureRecord> after = layout.document.model().records();
    history.undo();
    QCOMPARE(layout.document.model().records(), before);
    history.redo();
    QCOMPARE(layout.document.model().records(), after);
    // The same name again is no step; an empty one takes it away.
    layout.commands.nameFigure(id, QStringLiteral("Дом"));
    QCOMPARE(history.count(), 1);
    // Clearing is a step of its own, unlike the repeated name above, and it reaches the twin too:
    // all records must equal those from before the first naming.
    layout.commands.nameFigure(id, QString());
    QCOMPARE(layout.document.model().records(), before);
    QCOMPARE(history.count(), 2);
}

void FigureNamesTest::twinsKeepTheirOwnNames() {
    // The pair named apart, as a file may have them: still twins, since
    // twins are found from places.
    const LayoutSnapshot start =
        named(named(twinLayout::figures, 0, QStringLiteral("Лев")), 1, QStringLiteral("Прав"));
    Layout layout(true, start);
    QCOMPARE(layout.document.currentTwins().value(1), FigureId(2));
    // Only the left brick is chosen. turnSelection and nudgeSelection work on this choice, while
    // turnFigureTo is told its figure by identity.
    layout.document.selection().select(1);
    layout.commands.turnSelection(1);
    layout.commands.turnFigureTo(1, 3);
    layout.commands.nudgeSelection(QPoint(3, 0));
    QCOMPARE(layout.nameOf(1), QStringLiteral("Лев"));
    QCOMPARE(layout.nameOf(2), QStringLiteral("Прав"));
    // Twins are found from places, so the pair can match after these edits only if figure 2 was
    // turned and moved along with figure 1.
    QCOMPARE(layout.document.currentTwins().value(1), FigureId(2));

    // Mirroring the left half copies each name with its bunker.
    Layout mirrored(false, {named({twinLayout::brick}, 0, QStringLiteral("Змейка 50"))});
    mirrored.commands.mirrorLeftHalf();
    // The one brick loaded has identity 1, so its mirrored copy is figure 2.
    QCOMPARE(mirrored.document.model().count(), 2);
    QCOMPARE(mirrored.nameOf(2), QStringLiteral("Змейка 50"));
}

void FigureNamesTest::namesTravelWithTheFigures() {
    Layout layout(false);
    layout.commands.nameFigure(3, QStringLiteral("Уголок"));
    layout.document.selection().select(3);
    layout.clipboard.copySelection();
    // The bytes are taken off the system clipboard and pasted from a QMimeData of the test's own,
    // so the paste rests on the fragment format alone.
    const QByteArray copied =
        QGuiApplication::clipboard()->mimeData()->data(FigureFragmentFormat::mimeType);
    QCOMPARE(FigureFragmentFormat::fromJson(copied).figures.front().name, QStringLiteral("Уголок"));
    QMimeData data;
    data.setData(FigureFragmentFormat::mimeType, copied);
    layout.clipboard.paste(data);
    const LayoutSnapshot figures = layout.document.model().snapshot();
    // Six figures from twinLayout and the pasted one, which is added at the end; back() is
    // therefore the copy and index 2 the original, figure 3.
    QCOMPARE(figures.size(), std::size_t(7));
    QCOMPARE(figures.back().name, QStringLiteral("Уголок"));
    QCOMPARE(figures.back().box.topLeft(), figures[2].box.topLeft() + QPoint(27, 27));
    // Duplicated, and saved with the layout.
    layout.commands.duplicateSelection();
    QCOMPARE(layout.document.model().snapshot().back().name, QStringLiteral("Уголок"));
    const FieldDocument saved = layout.document.document();
    // Writing and reading back must give an equal document, with the named figures in it.
    QCOMPARE(FieldDocumentFormat::fromJson(FieldDocumentFormat::toJson(saved)), saved);
}

// Makes the application object that QGuiApplication::clipboard() needs. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FigureNamesTest)
#include "tst_figurenames.moc"
