// The layout as a document in the real main window: undo and redo of every
// change, saving and opening, and the copy kept for recovery.
#include "app/mainUnit.h"
#include "editing/files/FieldDocumentFile.h"
#include "editing/files/LayoutFiles.h"
#include "editing/panels/TToolsPanel.h"
#include "editing/recovery/RecoveryKeeper.h"
#include "editing/recovery/RecoveryStore.h"
#include "field/FieldFigureItems.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "layout/FigureCatalogue.h"
#include "layout/LayoutDocument.h"
#include "support/MainWindowFixture.h"
#include "widgets/TPNGButton.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

namespace {

// A file that can't be opened gives an empty array, the same as an empty file. Two failed reads
// would therefore compare equal, so a caller has to check that its reference bytes are not empty.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drags the figure by (dx, dy) as the pointer would.
void drag(TmainForm& window, TFieldFigure* figure, int dx, int dy) {
    // The press takes a point inside the figure, the moves take points on the screen. So start
    // adds up the window's corner, the margins, the figure's own place and the same grab point;
    // without the grab the figure would jump by (5, 5) on the first move.
    const QPoint origin =
        window.mapToGlobal(QPoint(0, 0)) + QPoint(TmainForm::layoutMargin, figure->originY);
    const QPoint grab(5, 5);
    const QPoint start = origin + QPoint(figure->figureLeft(), figure->figureTop()) + grab;
    figure->imageMouseDown(Qt::LeftButton, grab.x(), grab.y());
    // Goes halfway first, so that a drag is made of more than one move: (-150, 40) passes through
    // (-75, 20). It must still come out as a single undo step.
    figure->imageMouseMove(start + QPoint(dx / 2, dy / 2));
    figure->imageMouseMove(start + QPoint(dx, dy));
    figure->imageMouseUp(Qt::LeftButton);
}

// The file is called logo.png each time, so a second call with the same folder replaces the first
// picture. The format has an alpha channel, which lets a caller ask for a see-through colour. The
// folder must outlive the use of the returned path.
QString writeLogo(const QTemporaryDir& dir, QSize size, QColor colour) {
    QImage logo(size, QImage::Format_ARGB32);
    logo.fill(colour);
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    logo.save(path, "PNG");
    return path;
}

} // namespace

// Each test makes its own MainWindowFixture, so no layout or history passes from one to the next.
// The fixture stands in for the user at the dialogs: its fields hold the paths and answers to
// give, and its lists keep the errors and questions that came up.
class LayoutDocumentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyChangeUndoesAndRedoes();
    void deletedFigureComesBackInItsPlace();
    void theLimitHoldsForRedo();
    void shortcutsAndButtonsReachTheHistory();
    void openingStartsTheHistory();
    void openingReportsTheCountOnce();
    void savedAndOpenedLayoutExportsTheSameBytes();
    void badFileChangesNothing();
    void openingAsksBeforeUnsavedChangesGo();
    void newLayoutAsksFirstAndUndoesToItsFile_data();
    void newLayoutAsksFirstAndUndoesToItsFile();
    void keysActOnTheSelectedFigure();
    void unsavedWorkIsKeptAndOffered();
    void onlyCopiesOfGoneWindowsAreOffered();
    void restoredWorkOutlivesItsFileOnTheCommandLine();
    void recoveryWaitsForAPause();
    void documentNameHasTheCaptionBarsRoom();
};

// Keeps a copy of the document after each step and then walks the history back and forth,
// comparing at each stop. states has one entry more than steps: states[0] is the start, and
// steps[i - 1] names the change that leads from states[i - 1] to states[i].
void LayoutDocumentTest::everyChangeUndoesAndRedoes() {
    QTemporaryDir dir;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    LayoutDocument& editor = window.layoutDocument();
    QList<FieldDocument> states{editor.document()};
    QStringList steps;
    // The history's index must equal the number of steps so far, which proves that each action
    // pushed exactly one command: none was lost and none fell apart into several. A failed
    // comparison here leaves only the lambda, but is still counted against the test.
    const auto step = [&](const char* what) {
        states.append(editor.document());
        steps.append(QLatin1String(what));
        QCOMPARE(editor.undoStack().index(), int(steps.size()));
    };

    fixture.clickKind(1);
    step("add Br");
    TFieldFigure* gm = fixture.clickKind(12);
    step("add GM");
    TFieldFigure* tree = fixture.clickKind(5);
    step("add Tr");
    drag(window, window.fieldFigures.at(0), -150, 40);
    step("drag Br");
    gm->rotateBtnClick();
    step("turn GM");
    // The same figure is turned twice in a row on purpose: the two turns must stay two steps and
    // not be merged into one.
    gm->rotateBtnClick();
    step("turn GM again");
    tree->deleteBtnClick();
    // Whatever the deletion left for the event loop is carried out before the document is copied.
    deliverPostedEvents();
    step("delete Tr");
    auto* name = childNamed<QLineEdit>(window.popupPnlInside, "exportEventName");
    // With the old text selected, the first key replaces it. The 13 characters typed must end up
    // as one step, since step() lets the index grow by one only.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Cup of Verona"));
    step("type the event name");
    childNamed<QCheckBox>(window.popupPnlInside, "figuresHintTransperent")->click();
    step("label mode");
    fixture.logoPath = writeLogo(dir, QSize(300, 200), Qt::darkGreen);
    window.openExportLogoImageBtnClick();
    step("logo");
    window.mirrorFieldBtnClick();
    // Br and GM are left after Tr was deleted, and the mirror adds a copy of each: 2 + 2 = 4.
    QCOMPARE(window.fieldFigures.size(), 4);
    step("mirror");
    window.deleteAllFiguresClick();
    step("delete all");
    // The field is already empty here, but the event name, label mode and logo are still changed.
    // The new layout has to put these back as well, which the comparison with a default
    // FieldDocument shows, and it stays a step that can be undone.
    window.layoutFiles().newLayout();
    step("new layout");
    QCOMPARE(editor.document(), FieldDocument{});

    // Back to the start, one step at a time, and forward again.
    for (int i = int(steps.size()); i > 0; --i) {
        // With i steps applied, one undo must land on states[i - 1]. The whole document is
        // compared, so a command that forgets to restore some part of it fails at its own name.
        editor.undoStack().undo();
        QVERIFY2(editor.document() == states.at(i - 1), qPrintable(steps.at(i - 1)));
    }
    QVERIFY(window.fieldFigures.isEmpty());
    for (int i = 1; i <= steps.size(); ++i) {
        editor.undoStack().redo();
        QVERIFY2(editor.document() == states.at(i), qPrintable(steps.at(i - 1)));
    }
    // The widgets follow: the logo the export uses and the label texts.
    editor.undoStack().setIndex(int(steps.indexOf(QStringLiteral("logo"))) + 1);
    QCOMPARE(window.exportLogoImage.width(), 300);
    QCOMPARE(name->text(), QStringLiteral("Cup of Verona"));
    // Goes from step 10 to the start in one call. The logo and the name field must follow the
    // document there too, not only when single steps are undone.
    editor.undoStack().setIndex(0);
    QCOMPARE(window.exportLogoImage.width(), 435);
    QCOMPARE(name->text(), FieldDocument::defaultEventName);
}

// Deletes the second of three figures and undoes that: the figure must return to index 1 with its
// turn kept, not be added at the end.
void LayoutDocumentTest::deletedFigureComesBackInItsPlace() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(4);
    TFieldFigure* middle = fixture.clickKind(7);
    fixture.clickKind(9);
    // The box is taken before the turn and the record after it, so the two undos below can be told
    // apart: the first gives back the turned figure, the second its unturned box.
    const QRect box = fieldBoxOf(window, middle);
    middle->rotateBtnClick();
    const LayoutFigure before = recordOf(window, middle);
    middle->deleteBtnClick();
    deliverPostedEvents();
    QCOMPARE(window.fieldFigures.size(), 2);

    window.layoutDocument().undoStack().undo();
    QCOMPARE(window.fieldFigures.size(), 3);
    // The figure is fetched from the list anew; the pointer from before the deletion is not used
    // again.
    TFieldFigure* back = window.fieldFigures.at(1);
    QCOMPARE(recordOf(window, back), before);
    QCOMPARE(back->figureCaption(), QStringLiteral("MD"));
    // Drawn between its neighbours, as in the list.
    QVERIFY(window.fieldFigures.at(0)->imageControl()->zValue() < back->imageControl()->zValue());
    QVERIFY(back->imageControl()->zValue() < window.fieldFigures.at(2)->imageControl()->zValue());
    // Its turn undoes to the box it had.
    window.layoutDocument().undoStack().undo();
    QCOMPARE(fieldBoxOf(window, window.fieldFigures.at(1)), box);
}

// Fills the field to one below the limit and then tries to pass it by a click and by the mirror. A
// change that is refused must not leave a command behind, or undo would have a step that does
// nothing.
void LayoutDocumentTest::theLimitHoldsForRedo() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    LayoutDocument& editor = window.layoutDocument();
    FieldDocument full;
    for (int i = 0; i < TmainForm::maxFigures - 1; ++i) {
        // Lays the figures out in rows of 40, with 25 pixels between columns and 30 between rows:
        // figure 41 comes to x = 100 + 1 * 25 = 125 and y = 100 + 1 * 30 = 130.
        full.figures.push_back(
            {QStringLiteral("Tr"), QRect(100 + i % 40 * 25, 100 + i / 40 * 30, 29, 29), 0});
    }
    editor.load(full);
    QVERIFY(fixture.clickKind(5) != nullptr);
    QCOMPARE(window.fieldFigures.size(), TmainForm::maxFigures);
    QVERIFY(fixture.clickKind(5) == nullptr);
    // Loading is not a step, so the one command is the click that was accepted; the refused one
    // gave a null figure and pushed nothing.
    QCOMPARE(editor.undoStack().count(), 1);

    editor.undoStack().undo();
    QCOMPARE(window.fieldFigures.size(), TmainForm::maxFigures - 1);
    // Redo adds the figure again when the field is one short of full, so the limit must let the
    // last place be taken and not stop one early.
    editor.undoStack().redo();
    QCOMPARE(window.fieldFigures.size(), TmainForm::maxFigures);
    // Mirroring a full field adds nothing, and leaves no empty step.
    childNamed<TPNGButton>(window.popupPnlInside, "mirrorFieldBtn")->click();
    QCOMPARE(window.fieldFigures.size(), TmainForm::maxFigures);
    QCOMPARE(fixture.errors, QStringList{QStringLiteral("Error try mirroring field :(")});
    QCOMPARE(editor.undoStack().count(), 1);
}

void LayoutDocumentTest::shortcutsAndButtonsReachTheHistory() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.activateWindow();
    // Shortcuts reach only the active window, so the keys below would be lost without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(!window.undoBtn->isEnabled());
    fixture.clickKind(3);
    fixture.clickKind(4);
    QVERIFY(window.undoBtn->isEnabled());
    QVERIFY(window.undoBtn->toolTip().contains(QStringLiteral("Ctrl+Z")));
    QVERIFY(window.redoBtn->toolTip().contains(QStringLiteral("Ctrl+Y")));

    // Four ways into the same history, followed by the count of figures: Ctrl+Z leaves 1, the
    // button 0, Ctrl+Y brings back 1 and Ctrl+Shift+Z the second. After that nothing is left to
    // redo, and the button must show it.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.fieldFigures.size(), 1);
    window.undoBtn->click();
    QCOMPARE(window.fieldFigures.size(), 0);
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(window.fieldFigures.size(), 1);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.fieldFigures.size(), 2);
    QVERIFY(!window.redoBtn->isEnabled());

    // The document's name shows in the caption bar, with a star while unsaved.
    QCOMPARE(window.documentBtn->text(), QStringLiteral("Без имени*"));
    QTemporaryDir dir;
    // The name is in Cyrillic on purpose, so that saving, the caption and opening are all tried
    // with letters outside ASCII.
    fixture.saveLayoutPath = dir.filePath(QStringLiteral("поле.qvfield"));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(fixture.saveLayoutPath));
    QCOMPARE(window.documentBtn->text(), QStringLiteral("поле.qvfield"));
    // A new layout is a step in the history and has no file, so the caption loses the file's name
    // and carries the star although the field is empty.
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(window.fieldFigures.isEmpty());
    QCOMPARE(window.documentBtn->text(), QStringLiteral("Без имени*"));
    fixture.openLayoutPath = fixture.saveLayoutPath;
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(window.fieldFigures.size(), 2);
    QCOMPARE(window.documentBtn->text(), QStringLiteral("поле.qvfield"));
}

// Opens the file again over a window that has one figure more than it. The earlier steps must be
// gone afterwards, since undoing them would apply changes to a layout they were not made on.
void LayoutDocumentTest::openingStartsTheHistory() {
    QTemporaryDir dir;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(2);
    fixture.saveLayoutPath = dir.filePath(QStringLiteral("a.qvfield"));
    QVERIFY(window.layoutFiles().save());
    fixture.clickKind(6);
    QVERIFY(window.layoutDocument().isModified());

    QVERIFY(window.layoutFiles().open(fixture.saveLayoutPath));
    QCOMPARE(window.fieldFigures.size(), 1);
    QVERIFY(!window.layoutDocument().undoStack().canUndo());
    QVERIFY(!window.layoutDocument().isModified());
    // The action is checked besides the stack: it has to follow when the history is cleared, not
    // only when steps are pushed.
    QVERIFY(!window.undoAction->isEnabled());
}

// The counters show the layout's count once it is on the field, redrawn
// once, not for every figure placed or removed on the way.
void LayoutDocumentTest::openingReportsTheCountOnce() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    const auto layoutOf = [](int count) {
        FieldDocument document;
        for (int i = 0; i < count; ++i) {
            document.figures.push_back({QStringLiteral("Tr"), QRect(100 + 40 * i, 100, 29, 29), 0});
        }
        return document;
    };
    QSignalSpy counts(&window.layoutModel(), &LayoutModel::countChanged);
    // The counts make the field grow, shrink, go empty and grow again, and each differs from the
    // one before, so one signal is due each time. The spy is cleared in between, so that its first
    // entry belongs to the load just made.
    for (const int count : {4, 2, 0, 3}) {
        counts.clear();
        window.layoutDocument().load(layoutOf(count));
        QCOMPARE(counts.size(), 1);
        QCOMPARE(counts.first().first().toInt(), count);
        QCOMPARE(window.statusLabel->text(), QStringLiteral("Количество фигур: %1").arg(count));
    }
    // Single changes still report at once.
    counts.clear();
    // Three figures are left from the last load and the click adds one. This shows that the
    // reporting held back during a load was let go again afterwards.
    fixture.clickKind(2);
    QCOMPARE(counts.size(), 1);
    QCOMPARE(window.statusLabel->text(), QStringLiteral("Количество фигур: 4"));
}

// Exports a full field, saves it, and exports it again from a second window that has only the file
// to go by. The first window lives in an inner block and is destroyed before the second is made,
// so nothing can pass between them in memory.
void LayoutDocumentTest::savedAndOpenedLayoutExportsTheSameBytes() {
    QTemporaryDir dir;
    FieldDocument saved;
    QByteArray exported;
    {
        MainWindowFixture fixture;
        TmainForm& window = fixture.window();
        // The first window is scrolled and the second is not. As both must give the same bytes,
        // the picture may not depend on what part of the field is in view.
        window.scrollBox->setScrollX(200);
        window.scrollBox->setScrollY(100);
        // Every kind at every step through the toolbar, then spread over
        // the field: 144 figures, and more up to the limit.
        for (int i = 0; i < TmainForm::maxFigures; ++i) {
            // The kind changes with each figure and the turn after each 18, which gives 18 * 8 =
            // 144 different pairs: figure 19 is kind 1 at turn 1, and figure 144 starts over with
            // kind 0 at turn 0.
            const FigureKind& kind = FigureCatalogue::kinds().at(std::size_t(i % 18));
            TFieldFigure* figure = fixture.clickKind(kind.kindNumber);
            QVERIFY(figure != nullptr);
            const quint8 step = quint8(i / 18 % 8);
            // Multiplying and taking the remainder scatters the figures while keeping them in
            // bounds: x runs from 60 to 1109 and y from 60 to 859 at most. Figure 30 gets x = 60 +
            // 1110 % 1050 = 120 and y = 60 + 1590 % 800 = 850. The places are fixed by i, so each
            // run has the same layout.
            setRecordAt(window, i,
                        figureAt(QString::fromLatin1(kind.code),
                                 QPoint(60 + i * 37 % 1050, 60 + i * 53 % 800), step));
        }
        // The colour is partly see-through, so the logo's alpha has to survive the file as well:
        // losing it would change the exported bytes.
        fixture.logoPath = writeLogo(dir, QSize(500, 300), QColor(30, 60, 200, 180));
        window.openExportLogoImageBtnClick();
        auto* location = childNamed<QLineEdit>(window.popupPnlInside, "exportEventLocation");
        location->selectAll();
        QTest::keyClicks(location, QStringLiteral("1 June, Moscow"));
        fixture.exportPath = dir.filePath(QStringLiteral("before.jpg"));
        window.exportFieldBtnClick();
        exported = fileBytes(fixture.exportPath);
        // Needed because fileBytes() gives an empty array for a missing file: without it, exports
        // that all failed would compare equal.
        QVERIFY(!exported.isEmpty());
        // The same layout always gives the same picture, whatever was
        // drawn before.
        fixture.exportPath = dir.filePath(QStringLiteral("again.jpg"));
        window.exportFieldBtnClick();
        QVERIFY(fileBytes(fixture.exportPath) == exported);
        fixture.saveLayoutPath = dir.filePath(QStringLiteral("field.qvfield"));
        QVERIFY(window.layoutFiles().saveAs());
        saved = window.layoutDocument().document();
        QCOMPARE(int(saved.figures.size()), TmainForm::maxFigures);
    }
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    QVERIFY(window.layoutFiles().open(dir.filePath(QStringLiteral("field.qvfield"))));
    // The documents are compared before the pictures. If this passes and the bytes below differ,
    // the cause lies in the drawing and not in the file.
    QCOMPARE(window.layoutDocument().document(), saved);
    fixture.exportPath = dir.filePath(QStringLiteral("after.jpg"));
    window.exportFieldBtnClick();
    QVERIFY(fileBytes(fixture.exportPath) == exported);
    QVERIFY(fixture.errors.isEmpty());
}

// A file that can't be read must leave the window as it was: the figures, the history and the
// caption. So open() may replace nothing until the file has been accepted.
void LayoutDocumentTest::badFileChangesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.qvfield"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Valid JSON, but refused for its version number; the message checked below tells the user
    // that a newer version of the program wrote it, and not just that the file is bad.
    file.write("{\"format\": \"quorvane-field-layout\", \"version\": 7}");
    file.close();
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(8);
    const FieldDocument before = window.layoutDocument().document();
    QVERIFY(!window.layoutFiles().open(path));
    QCOMPARE(fixture.errors.size(), 1);
    QVERIFY(fixture.errors.first().contains(QStringLiteral("более новой версией")));
    QCOMPARE(window.layoutDocument().document(), before);
    QVERIFY(window.layoutDocument().undoStack().canUndo());
    QCOMPARE(window.documentBtn->text(), QStringLiteral("Без имени*"));
}

// Takes the question through two of its answers and then through the case where it isn't needed,
// all in one window, so the count of questions adds up along the way.
void LayoutDocumentTest::openingAsksBeforeUnsavedChangesGo() {
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.qvfield"));
    FieldDocument otherLayout;
    otherLayout.figures.push_back({QStringLiteral("X"), QRect(300, 300, 148, 148), 0});
    FieldDocumentFile::write(other, otherLayout);

    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(1);
    const FieldDocument unsaved = window.layoutDocument().document();

    // Cancel makes open() return false and leaves both the layout and its history. The question
    // names the layout as untitled, since it has not been saved yet.
    fixture.unsavedAnswer = LayoutFiles::UnsavedChoice::cancel;
    QVERIFY(!window.layoutFiles().open(other));
    QCOMPARE(fixture.unsavedQuestions, QStringList{QStringLiteral("Без имени")});
    QCOMPARE(window.layoutDocument().document(), unsaved);
    QVERIFY(window.layoutDocument().undoStack().canUndo());

    // Saved first, where the user says, then replaced.
    fixture.unsavedAnswer = LayoutFiles::UnsavedChoice::save;
    // The layout has no file yet, so saving has to ask for a path, which the fixture gives. The
    // file must hold the layout from before the opening, so the save has to be finished before the
    // replacement starts.
    fixture.saveLayoutPath = dir.filePath(QStringLiteral("mine.qvfield"));
    QVERIFY(window.layoutFiles().open(other));
    QCOMPARE(FieldDocumentFile::read(fixture.saveLayoutPath), unsaved);
    QCOMPARE(window.layoutDocument().document(), otherLayout);

    // Nothing unsaved: nothing asked.
    QVERIFY(window.layoutFiles().open(fixture.saveLayoutPath));
    // Two questions in all: one cancelled, one answered with save. The last open() came right
    // after another, with nothing changed since, and added none.
    QCOMPARE(fixture.unsavedQuestions.size(), 2);
    QCOMPARE(window.layoutDocument().document(), unsaved);
}

// Each row gives the answer, whether the field is emptied, and the caption expected at the end.
// After "save" the file holds both figures, so undoing the new layout comes back to the saved
// state and shows no star. After "discard" the file lacks the second figure, so the star returns.
// After "cancel" nothing moved at all.
void LayoutDocumentTest::newLayoutAsksFirstAndUndoesToItsFile_data() {
    QTest::addColumn<LayoutFiles::UnsavedChoice>("answer");
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<QString>("captionAfterUndo");
    QTest::newRow("Сохранить") << LayoutFiles::UnsavedChoice::save << true
                               << QStringLiteral("a.qvfield");
    QTest::newRow("Не сохранять") << LayoutFiles::UnsavedChoice::discard << true
                                  << QStringLiteral("a.qvfield*");
    QTest::newRow("Отмена") << LayoutFiles::UnsavedChoice::cancel << false
                            << QStringLiteral("a.qvfield*");
}

// Ctrl+N over unsaved changes asks as opening does; undoing the new layout
// brings back the figures and the file they belong to.
void LayoutDocumentTest::newLayoutAsksFirstAndUndoesToItsFile() {
    QFETCH(LayoutFiles::UnsavedChoice, answer);
    QFETCH(bool, emptied);
    QFETCH(QString, captionAfterUndo);
    QTemporaryDir dir;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    fixture.clickKind(2);
    fixture.saveLayoutPath = dir.filePath(QStringLiteral("a.qvfield"));
    QVERIFY(window.layoutFiles().save());
    fixture.clickKind(6);
    // The file holds one figure and the window two at this point, with two steps in the history;
    // the checks below measure against this state.
    const FieldDocument unsaved = window.layoutDocument().document();
    const int steps = window.layoutDocument().undoStack().count();

    fixture.unsavedAnswer = answer;
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(fixture.unsavedQuestions, QStringList{QStringLiteral("a.qvfield")});
    // Read back from disk: only the answer "save" may have added the second figure to the file.
    QCOMPARE(int(FieldDocumentFile::read(fixture.saveLayoutPath).figures.size()),
             answer == LayoutFiles::UnsavedChoice::save ? 2 : 1);
    // After a cancel there is no new layout to undo, so the row ends once document, history and
    // caption are seen to be unchanged.
    if (!emptied) {
        QCOMPARE(window.layoutDocument().document(), unsaved);
        QCOMPARE(window.layoutDocument().undoStack().count(), steps);
        QCOMPARE(window.documentBtn->text(), captionAfterUndo);
        return;
    }
    QVERIFY(window.fieldFigures.isEmpty());
    QCOMPARE(window.documentBtn->text(), QStringLiteral("Без имени*"));

    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.layoutDocument().document(), unsaved);
    // The path comes back together with the figures, so a later save goes to the old file. path()
    // is absolute, hence the expected one is made absolute too.
    QCOMPARE(window.layoutFiles().path(), QFileInfo(fixture.saveLayoutPath).absoluteFilePath());
    QCOMPARE(window.documentBtn->text(), captionAfterUndo);
    // Made again, it is a new layout again.
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(window.fieldFigures.isEmpty());
    QCOMPARE(window.documentBtn->text(), QStringLiteral("Без имени*"));
}

void LayoutDocumentTest::keysActOnTheSelectedFigure() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    LayoutSelection& selection = window.layoutDocument().selection();
    // Asks the selection anew on each call, so the checks below see what is selected at that
    // moment; it gives null when nothing is.
    const auto selected = [&] { return window.fieldItems().figureOf(selection.current()); };
    QUndoStack& history = window.layoutDocument().undoStack();
    fixture.clickKind(4);
    TFieldFigure* gm = fixture.clickKind(12);
    // A new figure comes selected.
    QCOMPARE(selected(), gm);
    // Adding the figure had already selected it. It is cleared so that the selection seen next can
    // only come from the press.
    selection.clear();

    // The press selects, and an outline shows it.
    gm->imageMouseDown(Qt::LeftButton, 84, 84);
    gm->imageMouseUp(Qt::LeftButton);
    QCOMPARE(selected(), gm);
    QVERIFY(gm->imageControl()->isSelectedFigure());
    const LayoutFigure start = recordOf(window, gm);
    const int steps = history.count();

    // The turn counts from 0 to 7 and wraps: R gives 1, Shift+R goes back to 0, and Shift+R again
    // gives 7. The centre must stay put even though the box may change its size with the turn.
    QTest::keyClick(&window, Qt::Key_R);
    QCOMPARE(int(gm->rotationStep()), 1);
    QTest::keyClick(&window, Qt::Key_R, Qt::ShiftModifier);
    QCOMPARE(recordOf(window, gm), start);
    QTest::keyClick(&window, Qt::Key_R, Qt::ShiftModifier);
    QCOMPARE(int(gm->rotationStep()), 7);
    QCOMPARE(fieldBoxOf(window, gm).center(), start.box.center());
    // Each of the three turns is a step of its own, unlike the nudges below. So one undo goes back
    // only over the last, from turn 7 to turn 0, which is the start.
    QCOMPARE(history.count(), steps + 3);
    history.undo();
    QCOMPARE(recordOf(window, gm), start);

    // Nudges: 1 pixel, 10 with Shift; a run of them is one step.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&window, Qt::Key_Right);
    }
    // Three pixels right and ten down make the offset (3, 10). The Shift nudge in another
    // direction joins the same run, so the single undo below takes back all four keys.
    QTest::keyClick(&window, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(fieldBoxOf(window, gm).topLeft(), start.box.topLeft() + QPoint(3, 10));
    history.undo();
    QCOMPARE(recordOf(window, gm), start);
    // Never past the limits a drag keeps to.
    setRecordAt(window, 1, {start.code, QRect(53, 50, 168, 168), 0});
    QTest::keyClick(&window, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&window, Qt::Key_Up);
    QCOMPARE(fieldBoxOf(window, gm).topLeft(), QPoint(53, 50));

    // Esc: nothing selected, and the keys go back to the rest of the window.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(selected() == nullptr);
    QVERIFY(!gm->imageControl()->isSelectedFigure());
    // With nothing selected, Delete must not fall back on the last figure used; both stay.
    QTest::keyClick(&window, Qt::Key_Delete);
    QCOMPARE(window.fieldFigures.size(), 2);

    // The selection was cleared above, so a press has to set it again before Delete can act.
    // Deleting by key is a step like the button's, and it must also empty the selection, as the
    // figure it pointed to is gone.
    gm->imageMouseDown(Qt::LeftButton, 84, 84);
    gm->imageMouseUp(Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_Delete);
    deliverPostedEvents();
    QCOMPARE(window.fieldFigures.size(), 1);
    QVERIFY(selected() == nullptr);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.fieldFigures.size(), 2);
}

// Three windows live one after another in blocks of their own and share only the recovery folder.
// The first leaves unsaved work, the second takes it over, the third turns it down.
void LayoutDocumentTest::unsavedWorkIsKeptAndOffered() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("recovery"));
    const auto inFolder = [&folder](TmainForm::Options& options) {
        options.recoveryFolder = folder;
    };
    const QString savedPath = dir.filePath(QStringLiteral("saved.qvfield"));
    QString firstCopy;
    FieldDocument unsaved;
    {
        MainWindowFixture fixture(inFolder);
        TmainForm& window = fixture.window();
        firstCopy = fixture.recoveryPath();
        QVERIFY(!QFile::exists(firstCopy));
        fixture.clickKind(10);
        // Writes the copy at once; without this the test would have to wait for the keeper's
        // pause.
        window.recoveryKeeper().flush();
        QVERIFY(QFile::exists(firstCopy));
        // Saving leaves nothing to recover.
        fixture.saveLayoutPath = savedPath;
        QVERIFY(window.layoutFiles().save());
        QVERIFY(!QFile::exists(firstCopy));
        fixture.clickKind(11);
        window.close(); // closing keeps what is unsaved
        QVERIFY(QFile::exists(firstCopy));
        // The document is still there to be read after close(), as the window itself lives until
        // the fixture goes at the end of the block.
        unsaved = window.layoutDocument().document();
    }
    {
        MainWindowFixture fixture(inFolder);
        // The answer has to be set before afterStart(), which is what looks for copies and asks
        // about them.
        fixture.restoreAnswer = true;
        TmainForm& window = fixture.window();
        window.afterStart();
        QCOMPARE(fixture.recoveryQuestions.size(), 1);
        QVERIFY(fixture.recoveryQuestions.first().contains(QStringLiteral("«saved.qvfield»")));
        QCOMPARE(window.layoutDocument().document(), unsaved);
        // The restored layout has its file's name and path but not its contents, so it must count
        // as modified; otherwise it could be closed without being saved.
        QVERIFY(window.layoutDocument().isModified());
        QCOMPARE(window.layoutFiles().path(), QFileInfo(savedPath).absoluteFilePath());
        QCOMPARE(window.documentBtn->text(), QStringLiteral("saved.qvfield*"));
        // Taken over: this window's own copy holds it now.
        QVERIFY(!QFile::exists(firstCopy));
        // The new copy must exist by the time the old one is gone, or a crash right after
        // restoring would lose the work.
        QCOMPARE(FieldDocumentFile::read(fixture.recoveryPath()), unsaved);
    }
    {
        // The second window went away without saving, so its copy is offered here. No answer is
        // set this time and the offer is turned down: the field stays empty and the copy is
        // deleted, so it is not offered again at the next start.
        MainWindowFixture fixture(inFolder);
        fixture.window().afterStart();
        QCOMPARE(fixture.recoveryQuestions.size(), 1);
        QVERIFY(fixture.window().fieldFigures.isEmpty());
        QVERIFY(QDir(folder).entryList({QStringLiteral("*.qvfield")}, QDir::Files).isEmpty());
    }
}

// Copies left by two windows that are gone and one kept by a window still
// running: the two are offered, the newest first, each answer is about its
// own copy, and the running window's copy is left alone.
void LayoutDocumentTest::onlyCopiesOfGoneWindowsAreOffered() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("recovery"));
    const auto inFolder = [&folder](TmainForm::Options& options) {
        options.recoveryFolder = folder;
    };
    // This window stays open for the whole test, which is what sets its copy apart from the two
    // made below.
    MainWindowFixture running(inFolder);
    running.clickKind(3);
    running.window().recoveryKeeper().flush();
    QVERIFY(QFile::exists(running.recoveryPath()));

    const auto leftCopy = [&](const QString& name, const QString& documentPath,
                              const QDateTime& changedAt, int figures) {
        FieldDocument document;
        for (int i = 0; i < figures; ++i) {
            document.figures.push_back({QStringLiteral("Tr"), QRect(100 + 40 * i, 100, 29, 29), 0});
        }
        const QString path = QDir(folder).filePath(name);
        // The store is a temporary and ends with this statement, so nobody holds the copy
        // afterwards, just as when a window is gone.
        QVERIFY(RecoveryStore(path).write(document, documentPath, changedAt));
        // The files' own times order the offers, as for copies written one
        // after another.
        QFile file(path);
        // A file has to be open before its time can be set. ReadWrite doesn't empty it, as
        // WriteOnly alone would.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(changedAt, QFileDevice::FileModificationTime));
    };
    const QDateTime older(QDate(2024, 5, 11), QTime(9, 30));
    const QDateTime newer(QDate(2024, 5, 12), QTime(14, 3));
    leftCopy(QStringLiteral("a.qvfield"), dir.filePath(QStringLiteral("Кубок.qvfield")), newer, 1);
    // The empty path stands for a layout that was not saved to any file; its question must call it
    // untitled. The two copies hold 1 and 2 figures, so the count shows later which was restored.
    leftCopy(QStringLiteral("b.qvfield"), QString(), older, 2);

    MainWindowFixture starting(inFolder);
    // Answers are used in the order of the questions: no to the newest copy, yes to the older one.
    starting.restoreAnswers = {false, true};
    starting.window().afterStart();
    const QStringList& questions = starting.recoveryQuestions;
    QCOMPARE(questions.size(), 2);
    QVERIFY2(questions.at(0).contains(QStringLiteral("«Кубок.qvfield»")) &&
                 questions.at(0).contains(QStringLiteral("12 мая 2024, 14:03")),
             qPrintable(questions.at(0)));
    QVERIFY2(questions.at(1).contains(QStringLiteral("«Без имени»")) &&
                 questions.at(1).contains(QStringLiteral("11 мая 2024, 09:30")),
             qPrintable(questions.at(1)));
    // Two figures, so it was the older copy that was restored. Both files are gone all the same:
    // the first because it was refused, the second because this window's own copy replaces it.
    QCOMPARE(starting.window().fieldFigures.size(), 2);
    QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("a.qvfield"))));
    QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("b.qvfield"))));
    QVERIFY(QFile::exists(starting.recoveryPath()));
    QCOMPARE(FieldDocumentFile::read(running.recoveryPath()),
             running.window().layoutDocument().document());

    // The running window finds nothing to offer: every copy left is held.
    running.window().afterStart();
    QVERIFY(running.recoveryQuestions.isEmpty());
    // The second window opened beside the first, not on top of it.
    QCOMPARE(starting.window().pos() - running.window().pos(),
             QPoint(TmainForm::cascadeStep, TmainForm::cascadeStep));
}

// "quorvane saved.qvfield" after a crash while saved.qvfield was being
// edited: the file is opened as the window shows, and the restored layout
// is that file with the changes the crash nearly took.
void LayoutDocumentTest::restoredWorkOutlivesItsFileOnTheCommandLine() {
    // The order at program start matters here: the file named on the command line is opened first,
    // and the recovery offer comes after it and has to win.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("recovery"));
    const auto inFolder = [&folder](TmainForm::Options& options) {
        options.recoveryFolder = folder;
    };
    const QString savedPath = dir.filePath(QStringLiteral("saved.qvfield"));
    FieldDocument unsaved;
    {
        MainWindowFixture fixture(inFolder);
        TmainForm& window = fixture.window();
        fixture.clickKind(10);
        fixture.saveLayoutPath = savedPath;
        QVERIFY(window.layoutFiles().save());
        fixture.clickKind(11);
        // The block ends without close(), so the copy is written explicitly; it holds two figures
        // while the saved file has one.
        window.recoveryKeeper().flush();
        unsaved = window.layoutDocument().document();
    }
    MainWindowFixture fixture(inFolder);
    fixture.restoreAnswer = true;
    TmainForm& window = fixture.window();
    window.openAtStart(savedPath);
    // One figure: this is the file as it was saved. Only the accepted offer in afterStart() brings
    // the second, and the path stays that of the file, so the next save puts the restored work
    // where it belongs.
    QCOMPARE(window.fieldFigures.size(), 1);
    window.afterStart();
    QCOMPARE(window.layoutDocument().document(), unsaved);
    QVERIFY(window.layoutDocument().isModified());
    QCOMPARE(window.layoutFiles().path(), QFileInfo(savedPath).absoluteFilePath());
    QVERIFY(QFile::exists(fixture.recoveryPath()));
}

void LayoutDocumentTest::recoveryWaitsForAPause() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    RecoveryKeeper& keeper = window.recoveryKeeper();
    TFieldFigure* figure = fixture.clickKind(12);
    // Five drags and five turns after the added figure make eleven changes, each of which could
    // have caused a write.
    for (int i = 0; i < 5; ++i) {
        drag(window, figure, 7, 3);
        figure->rotateBtnClick();
    }
    // A burst of changes writes nothing while it lasts...
    QCOMPARE(keeper.writeCount(), 0);
    QVERIFY(!QFile::exists(fixture.recoveryPath()));
    // ...and once, shortly after it ends.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(fixture.recoveryPath()), 3 * RecoveryKeeper::pauseMs);
    QCOMPARE(keeper.writeCount(), 1);
    // The copy must hold the state after the last change, not one from the middle of the burst.
    QCOMPARE(FieldDocumentFile::read(fixture.recoveryPath()).figures,
             window.layoutDocument().document().figures);
}

namespace {

// The columns of a picture where it differs from other.
QList<int> differingColumns(const QImage& picture, const QImage& other) {
    QList<int> columns;
    // Goes from left to right and leaves a column at its first differing pixel, so each column is
    // listed once and in rising order. The caller relies on that when it takes first() and last()
    // as the edges. Both pictures must have the same size, as other is read at the same points.
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            if (picture.pixel(x, y) != other.pixel(x, y)) {
                columns.append(x);
                break;
            }
        }
    }
    return columns;
}

} // namespace

// The layout's name in the caption bar: whole when the bar has room for it,
// cut in the middle only when it has not, never over the program's name,
// and clear of the menu arrow with its star.
void LayoutDocumentTest::documentNameHasTheCaptionBarsRoom() {
    // Tries a name of some 80 letters at two window widths, and then compares pictures of the
    // button to see that its text and its arrow don't overlap.
    QTemporaryDir dir;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    const QString name =
        QStringLiteral("Кубок Вероны, финал сезона 2024 года, поле номер два, вариант с тремя "
                       "змейками.qvfield");
    const QString path = dir.filePath(name);
    // The layout itself may be empty; only the length of the file's name matters here.
    FieldDocumentFile::write(path, FieldDocument{});
    QVERIFY(window.layoutFiles().open(path));
    const auto clearOfTheTitle = [&] {
        return window.documentBtn->geometry().left() > window.topPnlAppNameLbl->geometry().right();
    };

    window.resize(1920, 900);
    QCOMPARE(window.documentBtn->text(), name);
    QVERIFY(clearOfTheTitle());
    // The button has to fit its text anew when the window gets narrower. Cut in the middle, the
    // name keeps its first word and its ending, with the ellipsis character between them.
    window.resize(TmainForm::initialSize);
    QVERIFY(window.documentBtn->text().contains(QChar(0x2026))); // …
    QVERIFY(window.documentBtn->text().startsWith(QStringLiteral("Кубок")));
    QVERIFY(window.documentBtn->text().endsWith(QStringLiteral(".qvfield")));
    QVERIFY(clearOfTheTitle());

    // The star and the arrow, each where the other is not.
    fixture.clickKind(3);
    QVERIFY(window.documentBtn->text().endsWith(QStringLiteral("*")));
    // The place is noted once and used for all three pictures, so they cover the same area even if
    // the button changes while its text is taken away or it is hidden.
    const QRect button = window.documentBtn->geometry();
    const QImage withName = window.topPnl->grab(button).toImage();
    const QString text = window.documentBtn->text();
    // Without its text the button shows only the arrow, and hidden it shows only the bar behind.
    // Comparing the first picture with the second therefore leaves the columns of the text, and
    // the second with the third those of the arrow.
    window.documentBtn->setText(QString());
    const QImage arrowOnly = window.topPnl->grab(button).toImage();
    window.documentBtn->hide();
    const QImage background = window.topPnl->grab(button).toImage();
    window.documentBtn->show();
    window.documentBtn->setText(text);
    const QList<int> textColumns = differingColumns(withName, arrowOnly);
    const QList<int> arrowColumns = differingColumns(arrowOnly, background);
    // Must come before the next check: last() and first() may not be called on an empty list, and
    // an empty one would mean that the text or the arrow was not drawn at all.
    QVERIFY(!textColumns.isEmpty() && !arrowColumns.isEmpty());
    QVERIFY2(textColumns.last() < arrowColumns.first(),
             qPrintable(QStringLiteral("text up to %1, arrow from %2")
                            .arg(textColumns.last())
                            .arg(arrowColumns.first())));
}

// Makes a full QApplication, which the widgets of the main window can't do without.
QTEST_MAIN(LayoutDocumentTest)
#include "tst_layoutdocument.moc"
