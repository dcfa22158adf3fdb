// The layout as a document in the real main window: undo and redo of every
// change, saving and opening, and the copy kept for recovery.
#include "app/mainUnit.h"
#include "editing/FieldDocumentFile.h"
#include "editing/FigureCatalogue.h"
#include "editing/FigureRegistry.h"
#include "editing/LayoutEditor.h"
#include "editing/LayoutFiles.h"
#include "editing/RecoveryKeeper.h"
#include "editing/TToolsPanel.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "support/MainWindowFixture.h"
#include "widgets/TPNGButton.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drags the figure by (dx, dy) as the pointer would.
void drag(TmainForm& window, TFieldFigure* figure, int dx, int dy) {
    const QPoint origin =
        window.mapToGlobal(QPoint(0, 0)) + QPoint(TmainForm::layoutMargin, figure->originY);
    const QPoint grab(5, 5);
    const QPoint start = origin + QPoint(figure->figureLeft(), figure->figureTop()) + grab;
    figure->imageMouseDown(Qt::LeftButton, grab.x(), grab.y());
    figure->imageMouseMove(start + QPoint(dx / 2, dy / 2));
    figure->imageMouseMove(start + QPoint(dx, dy));
    figure->imageMouseUp(Qt::LeftButton);
}

QString writeLogo(const QTemporaryDir& dir, QSize size, QColor colour) {
    QImage logo(size, QImage::Format_ARGB32);
    logo.fill(colour);
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    logo.save(path, "PNG");
    return path;
}

} // namespace

class LayoutDocumentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyChangeUndoesAndRedoes();
    void deletedFigureComesBackInItsPlace();
    void theLimitHoldsForRedo();
    void shortcutsAndButtonsReachTheHistory();
    void openingStartsTheHistory();
    void savedAndOpenedLayoutExportsTheSameBytes();
    void badFileChangesNothing();
    void openingAsksBeforeUnsavedChangesGo();
    void keysActOnTheSelectedFigure();
    void unsavedWorkIsKeptAndOffered();
    void restoredWorkOutlivesItsFileOnTheCommandLine();
    void recoveryWaitsForAPause();
};

void LayoutDocumentTest::everyChangeUndoesAndRedoes() {
    QTemporaryDir dir;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    LayoutEditor& editor = window.layoutEditor();
    QList<FieldDocument> states{editor.document()};
    QStringList steps;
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
    gm->rotateBtnClick();
    step("turn GM again");
    tree->deleteBtnClick();
    deliverPostedEvents();
    step("delete Tr");
    auto* name = childNamed<QLineEdit>(window.popupPnlInside, "exportEventName");
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Cup of Verona"));
    step("type the event name");
    childNamed<QCheckBox>(window.popupPnlInside, "figuresHintTransperent")->click();
    step("label mode");
    fixture.logoPath = writeLogo(dir, QSize(300, 200), Qt::darkGreen);
    window.openExportLogoImageBtnClick();
    step("logo");
    window.mirrorFieldBtnClick();
    QCOMPARE(window.fieldFigures.size(), 4);
    step("mirror");
    window.deleteAllFiguresClick();
    step("delete all");
    window.layoutFiles().newLayout();
    step("new layout");
    QCOMPARE(editor.document(), FieldDocument{});

    // Back to the start, one step at a time, and forward again.
    for (int i = int(steps.size()); i > 0; --i) {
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
    editor.undoStack().setIndex(0);
    QCOMPARE(window.exportLogoImage.width(), 435);
    QCOMPARE(name->text(), FieldDocument::defaultEventName);
}

void LayoutDocumentTest::deletedFigureComesBackInItsPlace() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(4);
    TFieldFigure* middle = fixture.clickKind(7);
    fixture.clickKind(9);
    const QRect box = window.figureRegistry().fieldBox(middle);
    middle->rotateBtnClick();
    const LayoutFigure before = window.figureRegistry().entryOf(middle);
    middle->deleteBtnClick();
    deliverPostedEvents();
    QCOMPARE(window.fieldFigures.size(), 2);

    window.layoutEditor().undoStack().undo();
    QCOMPARE(window.fieldFigures.size(), 3);
    TFieldFigure* back = window.fieldFigures.at(1);
    QCOMPARE(window.figureRegistry().entryOf(back), before);
    QCOMPARE(back->figureCaption(), QStringLiteral("MD"));
    // Drawn between its neighbours, as in the list.
    QVERIFY(window.fieldFigures.at(0)->imageControl()->zValue() < back->imageControl()->zValue());
    QVERIFY(back->imageControl()->zValue() < window.fieldFigures.at(2)->imageControl()->zValue());
    // Its turn undoes to the box it had.
    window.layoutEditor().undoStack().undo();
    QCOMPARE(window.figureRegistry().fieldBox(window.fieldFigures.at(1)), box);
}

void LayoutDocumentTest::theLimitHoldsForRedo() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    LayoutEditor& editor = window.layoutEditor();
    FieldDocument full;
    for (int i = 0; i < TmainForm::maxFigures - 1; ++i) {
        full.figures.push_back(
            {QStringLiteral("Tr"), QRect(100 + i % 40 * 25, 100 + i / 40 * 30, 29, 29), 0});
    }
    editor.load(full);
    QVERIFY(fixture.clickKind(5) != nullptr);
    QCOMPARE(window.fieldFigures.size(), TmainForm::maxFigures);
    QVERIFY(fixture.clickKind(5) == nullptr);
    QCOMPARE(editor.undoStack().count(), 1);

    editor.undoStack().undo();
    QCOMPARE(window.fieldFigures.size(), TmainForm::maxFigures - 1);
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
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(!window.undoBtn->isEnabled());
    fixture.clickKind(3);
    fixture.clickKind(4);
    QVERIFY(window.undoBtn->isEnabled());
    QVERIFY(window.undoBtn->toolTip().contains(QStringLiteral("Ctrl+Z")));
    QVERIFY(window.redoBtn->toolTip().contains(QStringLiteral("Ctrl+Y")));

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
    fixture.saveLayoutPath = dir.filePath(QStringLiteral("поле.qvfield"));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(fixture.saveLayoutPath));
    QCOMPARE(window.documentBtn->text(), QStringLiteral("поле.qvfield"));
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(window.fieldFigures.isEmpty());
    QCOMPARE(window.documentBtn->text(), QStringLiteral("Без имени*"));
    fixture.openLayoutPath = fixture.saveLayoutPath;
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(window.fieldFigures.size(), 2);
    QCOMPARE(window.documentBtn->text(), QStringLiteral("поле.qvfield"));
}

void LayoutDocumentTest::openingStartsTheHistory() {
    QTemporaryDir dir;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(2);
    fixture.saveLayoutPath = dir.filePath(QStringLiteral("a.qvfield"));
    QVERIFY(window.layoutFiles().save());
    fixture.clickKind(6);
    QVERIFY(window.layoutEditor().isModified());

    QVERIFY(window.layoutFiles().open(fixture.saveLayoutPath));
    QCOMPARE(window.fieldFigures.size(), 1);
    QVERIFY(!window.layoutEditor().undoStack().canUndo());
    QVERIFY(!window.layoutEditor().isModified());
    QVERIFY(!window.undoAction->isEnabled());
}

void LayoutDocumentTest::savedAndOpenedLayoutExportsTheSameBytes() {
    QTemporaryDir dir;
    FieldDocument saved;
    QByteArray exported;
    {
        MainWindowFixture fixture;
        TmainForm& window = fixture.window();
        window.scrollBox->setScrollX(200);
        window.scrollBox->setScrollY(100);
        // Every kind at every step through the toolbar, then spread over
        // the field: 144 figures, and more up to the limit.
        for (int i = 0; i < TmainForm::maxFigures; ++i) {
            const FigureKind& kind = FigureCatalogue::kinds().at(std::size_t(i % 18));
            TFieldFigure* figure = fixture.clickKind(kind.kindNumber);
            QVERIFY(figure != nullptr);
            const quint8 step = quint8(i / 18 % 8);
            window.figureRegistry().setStateAt(
                i, {QString::fromLatin1(kind.code),
                    QRect(60 + i * 37 % 1050, 60 + i * 53 % 800, 0, 0), step});
        }
        fixture.logoPath = writeLogo(dir, QSize(500, 300), QColor(30, 60, 200, 180));
        window.openExportLogoImageBtnClick();
        auto* location = childNamed<QLineEdit>(window.popupPnlInside, "exportEventLocation");
        location->selectAll();
        QTest::keyClicks(location, QStringLiteral("1 June, Moscow"));
        fixture.exportPath = dir.filePath(QStringLiteral("before.jpg"));
        window.exportFieldBtnClick();
        exported = fileBytes(fixture.exportPath);
        QVERIFY(!exported.isEmpty());
        // The same layout always gives the same picture, whatever was
        // drawn before.
        fixture.exportPath = dir.filePath(QStringLiteral("again.jpg"));
        window.exportFieldBtnClick();
        QVERIFY(fileBytes(fixture.exportPath) == exported);
        fixture.saveLayoutPath = dir.filePath(QStringLiteral("field.qvfield"));
        QVERIFY(window.layoutFiles().saveAs());
        saved = window.layoutEditor().document();
        QCOMPARE(int(saved.figures.size()), TmainForm::maxFigures);
    }
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    QVERIFY(window.layoutFiles().open(dir.filePath(QStringLiteral("field.qvfield"))));
    QCOMPARE(window.layoutEditor().document(), saved);
    fixture.exportPath = dir.filePath(QStringLiteral("after.jpg"));
    window.exportFieldBtnClick();
    QVERIFY(fileBytes(fixture.exportPath) == exported);
    QVERIFY(fixture.errors.isEmpty());
}

void LayoutDocumentTest::badFileChangesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.qvfield"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"format\": \"quorvane-field-layout\", \"version\": 7}");
    file.close();
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(8);
    const FieldDocument before = window.layoutEditor().document();
    QVERIFY(!window.layoutFiles().open(path));
    QCOMPARE(fixture.errors.size(), 1);
    QVERIFY(fixture.errors.first().contains(QStringLiteral("более новой версией")));
    QCOMPARE(window.layoutEditor().document(), before);
    QVERIFY(window.layoutEditor().undoStack().canUndo());
    QCOMPARE(window.documentBtn->text(), QStringLiteral("Без имени*"));
}

void LayoutDocumentTest::openingAsksBeforeUnsavedChangesGo() {
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.qvfield"));
    FieldDocument otherLayout;
    otherLayout.figures.push_back({QStringLiteral("X"), QRect(300, 300, 148, 148), 0});
    FieldDocumentFile::write(other, otherLayout);

    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(1);
    const FieldDocument unsaved = window.layoutEditor().document();

    fixture.unsavedAnswer = LayoutFiles::UnsavedChoice::cancel;
    QVERIFY(!window.layoutFiles().open(other));
    QCOMPARE(fixture.unsavedQuestions, QStringList{QStringLiteral("Без имени")});
    QCOMPARE(window.layoutEditor().document(), unsaved);
    QVERIFY(window.layoutEditor().undoStack().canUndo());

    // Saved first, where the user says, then replaced.
    fixture.unsavedAnswer = LayoutFiles::UnsavedChoice::save;
    fixture.saveLayoutPath = dir.filePath(QStringLiteral("mine.qvfield"));
    QVERIFY(window.layoutFiles().open(other));
    QCOMPARE(FieldDocumentFile::read(fixture.saveLayoutPath), unsaved);
    QCOMPARE(window.layoutEditor().document(), otherLayout);

    // Nothing unsaved: nothing asked.
    QVERIFY(window.layoutFiles().open(fixture.saveLayoutPath));
    QCOMPARE(fixture.unsavedQuestions.size(), 2);
    QCOMPARE(window.layoutEditor().document(), unsaved);
}

void LayoutDocumentTest::keysActOnTheSelectedFigure() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    FigureRegistry& registry = window.figureRegistry();
    QUndoStack& history = window.layoutEditor().undoStack();
    fixture.clickKind(4);
    TFieldFigure* gm = fixture.clickKind(12);
    // A new figure comes selected.
    QCOMPARE(registry.selected(), gm);
    registry.select(nullptr);

    // The press selects, and an outline shows it.
    gm->imageMouseDown(Qt::LeftButton, 84, 84);
    gm->imageMouseUp(Qt::LeftButton);
    QCOMPARE(registry.selected(), gm);
    QVERIFY(gm->imageControl()->isSelectedFigure());
    const LayoutFigure start = registry.entryOf(gm);
    const int steps = history.count();

    QTest::keyClick(&window, Qt::Key_R);
    QCOMPARE(int(gm->rotationStep()), 1);
    QTest::keyClick(&window, Qt::Key_R, Qt::ShiftModifier);
    QCOMPARE(registry.entryOf(gm), start);
    QTest::keyClick(&window, Qt::Key_R, Qt::ShiftModifier);
    QCOMPARE(int(gm->rotationStep()), 7);
    QCOMPARE(registry.fieldBox(gm).center(), start.box.center());
    QCOMPARE(history.count(), steps + 3);
    history.undo();
    QCOMPARE(registry.entryOf(gm), start);

    // Nudges: 1 pixel, 10 with Shift; a run of them is one step.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&window, Qt::Key_Right);
    }
    QTest::keyClick(&window, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(registry.fieldBox(gm).topLeft(), start.box.topLeft() + QPoint(3, 10));
    history.undo();
    QCOMPARE(registry.entryOf(gm), start);
    // Never past the limits a drag keeps to.
    registry.setStateAt(1, {start.code, QRect(53, 50, 168, 168), 0});
    QTest::keyClick(&window, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&window, Qt::Key_Up);
    QCOMPARE(registry.fieldBox(gm).topLeft(), QPoint(53, 50));

    // Esc: nothing selected, and the keys go back to the rest of the window.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(registry.selected() == nullptr);
    QVERIFY(!gm->imageControl()->isSelectedFigure());
    QTest::keyClick(&window, Qt::Key_Delete);
    QCOMPARE(window.fieldFigures.size(), 2);

    gm->imageMouseDown(Qt::LeftButton, 84, 84);
    gm->imageMouseUp(Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_Delete);
    deliverPostedEvents();
    QCOMPARE(window.fieldFigures.size(), 1);
    QVERIFY(registry.selected() == nullptr);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.fieldFigures.size(), 2);
}

void LayoutDocumentTest::unsavedWorkIsKeptAndOffered() {
    QTemporaryDir dir;
    QString recoveryPath;
    FieldDocument unsaved;
    const QString savedPath = dir.filePath(QStringLiteral("saved.qvfield"));
    {
        MainWindowFixture fixture;
        TmainForm& window = fixture.window();
        recoveryPath = dir.filePath(QStringLiteral("recovery.qvfield"));
        QFile::copy(fixture.recoveryPath(), recoveryPath); // nothing yet
        QVERIFY(!QFile::exists(fixture.recoveryPath()));
        fixture.clickKind(10);
        window.recoveryKeeper().flush();
        QVERIFY(QFile::exists(fixture.recoveryPath()));
        // Saving leaves nothing to recover.
        fixture.saveLayoutPath = savedPath;
        QVERIFY(window.layoutFiles().save());
        QVERIFY(!QFile::exists(fixture.recoveryPath()));
        fixture.clickKind(11);
        window.close(); // closing keeps what is unsaved
        QVERIFY(QFile::copy(fixture.recoveryPath(), recoveryPath));
        unsaved = window.layoutEditor().document();
    }
    {
        MainWindowFixture fixture([&](TmainForm::Options& options) {
            options.recoveryPath = recoveryPath;
            options.askRestoreRecovery = [](QWidget*) { return true; };
        });
        TmainForm& window = fixture.window();
        window.afterStart();
        QCOMPARE(window.layoutEditor().document(), unsaved);
        QVERIFY(window.layoutEditor().isModified());
        QCOMPARE(window.layoutFiles().path(), QFileInfo(savedPath).absoluteFilePath());
        QCOMPARE(window.documentBtn->text(), QStringLiteral("saved.qvfield*"));
        QVERIFY(QFile::exists(recoveryPath));
    }
    {
        MainWindowFixture fixture([&](TmainForm::Options& options) {
            options.recoveryPath = recoveryPath;
            options.askRestoreRecovery = [](QWidget*) { return false; };
        });
        fixture.window().afterStart();
        QVERIFY(fixture.window().fieldFigures.isEmpty());
        QVERIFY(!QFile::exists(recoveryPath));
    }
}

// "quorvane saved.qvfield" after a crash while saved.qvfield was being
// edited: the restored layout is that file with the changes the crash
// nearly took, and must not be thrown away by opening the file again.
void LayoutDocumentTest::restoredWorkOutlivesItsFileOnTheCommandLine() {
    QTemporaryDir dir;
    const QString savedPath = dir.filePath(QStringLiteral("saved.qvfield"));
    const QString recoveryPath = dir.filePath(QStringLiteral("recovery.qvfield"));
    FieldDocument unsaved;
    {
        MainWindowFixture fixture;
        TmainForm& window = fixture.window();
        fixture.clickKind(10);
        fixture.saveLayoutPath = savedPath;
        QVERIFY(window.layoutFiles().save());
        fixture.clickKind(11);
        window.recoveryKeeper().flush();
        QVERIFY(QFile::copy(fixture.recoveryPath(), recoveryPath));
        unsaved = window.layoutEditor().document();
    }
    MainWindowFixture fixture([&](TmainForm::Options& options) {
        options.recoveryPath = recoveryPath;
        options.askRestoreRecovery = [](QWidget*) { return true; };
    });
    TmainForm& window = fixture.window();
    window.afterStart(savedPath);
    QCOMPARE(window.layoutEditor().document(), unsaved);
    QVERIFY(window.layoutEditor().isModified());
    QCOMPARE(window.layoutFiles().path(), QFileInfo(savedPath).absoluteFilePath());
    QVERIFY(QFile::exists(recoveryPath));
}

void LayoutDocumentTest::recoveryWaitsForAPause() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    RecoveryKeeper& keeper = window.recoveryKeeper();
    TFieldFigure* figure = fixture.clickKind(12);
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
    QCOMPARE(FieldDocumentFile::read(fixture.recoveryPath()).figures,
             window.layoutEditor().document().figures);
}

QTEST_MAIN(LayoutDocumentTest)
#include "tst_layoutdocument.moc"
