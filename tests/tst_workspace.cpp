// The workspace from one run to the next: the main window's place and size,
// whether it filled the screen, the zoom or the whole field, the recent
// layouts in the layout menu and where "Состав поля" stood. A start with no
// settings is the program's first start as it always was.

#include "app/BorderlessFrame.h"
#include "app/MainWindowWorkspace.h"
#include "app/RecentLayoutsMenu.h"
#include "editing/files/FieldDocumentFile.h"
#include "editing/files/LayoutFiles.h"
#include "editing/panels/TInventoryWindow.h"
#include "field/TFieldView.h"
#include "settings/RecentLayouts.h"
#include "settings/WorkspaceSettings.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Another window of the program started after the first closed, with the
// same settings.
std::unique_ptr<TmainForm> nextStart(const MainWindowFixture& fixture) {
    TmainForm::Options options;
    options.checkForUpdates = false;
    options.recoveryFolder = fixture.recoveryFolder();
    return std::make_unique<TmainForm>(std::move(options));
}

QStringList entryPaths(const TmainForm& window) {
    window.recentLayouts()->refresh();
    QStringList paths;
    for (const QAction* entry : window.recentLayouts()->entries()) {
        paths.append(entry->data().toString());
    }
    return paths;
}

QRect primaryArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class WorkspaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aStartWithoutSettingsIsTheFirstStart();
    void theNextStartFindsTheWorkspace_data();
    void theNextStartFindsTheWorkspace();
    void recentLayoutsNewestFirst();
    void inventoryOpensBesideSizedToItsRows();
    void besideTheMainWindow_data();
    void besideTheMainWindow();
};

void WorkspaceTest::aStartWithoutSettingsIsTheFirstStart() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    QCOMPARE(window.size(), TmainForm::initialSize);
    QCOMPARE(window.geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
    QCOMPARE(window.scrollBox->zoom(), 1.0);
    QVERIFY(!window.scrollBox->fitsField());
    QVERIFY(window.moveEnabled());
    QVERIFY(window.recentLayouts()->entries().isEmpty());
    // The start itself stores nothing.
    QVERIFY(!WorkspaceSettings::mainWindow().has_value());
    QVERIFY(!WorkspaceSettings::zoom().has_value());
}

void WorkspaceTest::theNextStartFindsTheWorkspace_data() {
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<bool>("fill");
    QTest::addColumn<qreal>("zoom"); // 0: the whole field
    QTest::addColumn<bool>("placeKept");

    QTest::newRow("moved and resized, 50 %") << QRect(40, 30, 700, 560) << false << 0.5 << true;
    QTest::newRow("the whole field") << QRect(10, 20, 640, 540) << false << 0.0 << true;
    QTest::newRow("filling the screen, 200 %") << QRect(50, 40, 620, 530) << true << 2.0 << true;
    // A screen taken away since: the window comes where it always did.
    QTest::newRow("off every screen") << QRect(-5000, -4000, 700, 560) << false << 1.0 << false;
}

void WorkspaceTest::theNextStartFindsTheWorkspace() {
    QFETCH(QRect, bounds);
    QFETCH(bool, fill);
    QFETCH(qreal, zoom);
    QFETCH(bool, placeKept);
    MainWindowFixture fixture;
    {
        TmainForm& window = fixture.window();
        window.setGeometry(bounds);
        if (fill) {
            window.frame()->maximizeAndRestoreSizesForm();
        }
        if (zoom == 0.0) {
            window.scrollBox->fitField();
        } else {
            window.scrollBox->setZoom(zoom);
        }
        fixture.closeWindow();
    }
    const std::unique_ptr<TmainForm> next = nextStart(fixture);
    if (fill) {
        QCOMPARE(next->geometry(), primaryArea());
        QVERIFY(!next->moveEnabled());
        // A double click restores what it had before.
        next->frame()->maximizeAndRestoreSizesForm();
    }
    if (placeKept) {
        QCOMPARE(next->geometry(), bounds);
    } else {
        QCOMPARE(next->size(), TmainForm::initialSize);
        QCOMPARE(next->geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
    }
    if (zoom == 0.0) {
        QVERIFY(next->scrollBox->fitsField());
    } else {
        QVERIFY(!next->scrollBox->fitsField());
        QCOMPARE(next->scrollBox->zoom(), zoom);
    }
}

void WorkspaceTest::recentLayoutsNewestFirst() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    const QTemporaryDir folder;
    QStringList saved;
    for (int i = 1; i <= RecentLayouts::mostKept + 1; ++i) {
        fixture.saveLayoutPath = folder.filePath(QStringLiteral("Кубок %1.qvfield").arg(i));
        QVERIFY(window.layoutFiles().saveAs());
        saved.prepend(fixture.saveLayoutPath);
    }
    // The newest eight, newest first.
    QCOMPARE(entryPaths(window), saved.mid(0, RecentLayouts::mostKept));
    QCOMPARE(window.recentLayouts()->entries().constFirst()->text(),
             QStringLiteral("&1 Кубок 9.qvfield"));
    // Opening one puts it first again, once.
    const QString older = saved.at(3);
    window.openRecentLayout(older);
    QCOMPARE(window.layoutFiles().path(), older);
    QStringList expected = saved.mid(0, RecentLayouts::mostKept);
    expected.removeAll(older);
    expected.prepend(older);
    QCOMPARE(entryPaths(window), expected);
    // A file gone since is dropped, and picking it says so.
    QVERIFY(QFile::remove(saved.at(1)));
    expected.removeAll(saved.at(1));
    QCOMPARE(entryPaths(window), expected);
    QVERIFY(QFile::remove(saved.at(2)));
    window.openRecentLayout(saved.at(2));
    QVERIFY(window.statusLabel->text().startsWith(QStringLiteral("Схема не найдена: ")));
    QCOMPARE(window.layoutFiles().path(), older);
    // Another window started later offers them too.
    fixture.closeWindow();
    expected.removeAll(saved.at(2));
    const std::unique_ptr<TmainForm> next = nextStart(fixture);
    QCOMPARE(entryPaths(*next), expected);
}

void WorkspaceTest::inventoryOpensBesideSizedToItsRows() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.resize(TmainForm::minimumWindowSize);
    window.move(primaryArea().topLeft());
    LayoutSnapshot figures;
    // Fourteen kinds.
    const QStringList codes{"Br", "MT", "T",  "C", "Tr", "Ck",  "MD",
                            "SD", "SB", "MM", "E", "MZ", "TCk", "Xh"};
    for (int i = 0; i < codes.size(); ++i) {
        figures.push_back({codes.at(i), QRect(100 + 40 * i, 300, 30, 30), 0});
    }
    fixture.openFigures(figures);
    window.inventoryBtnClick();
    TInventoryWindow* inventory = window.inventoryWindow;
    QVERIFY(inventory->isVisible());
    auto* table = inventory->findChild<QTableWidget*>(QStringLiteral("inventoryTable"));
    QCOMPARE(table->rowCount(), 14);
    // Every row shows: nothing to scroll.
    QCOMPARE(table->verticalScrollBar()->maximum(), 0);
    QCOMPARE(inventory->pos(), MainWindowWorkspace::besideWindow(window.geometry(),
                                                                 inventory->size(), primaryArea()));
    // Where the user puts it, it opens again, also at the next start.
    const QPoint chosen = primaryArea().topLeft() + QPoint(30, 40);
    inventory->move(chosen);
    inventory->hide();
    window.inventoryBtnClick();
    QCOMPARE(inventory->pos(), chosen);
    fixture.closeWindow();
    const std::unique_ptr<TmainForm> next = nextStart(fixture);
    next->inventoryBtnClick();
    QCOMPARE(next->inventoryWindow->pos(), chosen);
}

void WorkspaceTest::besideTheMainWindow_data() {
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QPoint>("expected");
    // On a 1920 x 1080 screen, for a window of 300 x 500.
    QTest::newRow("room on the right") << QRect(100, 100, 866, 615) << QPoint(974, 230);
    QTest::newRow("room on the left only") << QRect(1000, 100, 866, 615) << QPoint(692, 230);
    QTest::newRow("no room either side") << QRect(0, 0, 1800, 1000) << QPoint(1492, 130);
    QTest::newRow("low on the screen") << QRect(100, 900, 866, 615) << QPoint(974, 580);
}

void WorkspaceTest::besideTheMainWindow() {
    QFETCH(QRect, main);
    QFETCH(QPoint, expected);
    QCOMPARE(MainWindowWorkspace::besideWindow(main, QSize(300, 500), QRect(0, 0, 1920, 1080)),
             expected);
}

QTEST_MAIN(WorkspaceTest)
#include "tst_workspace.moc"
