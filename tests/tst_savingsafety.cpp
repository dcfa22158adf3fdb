// What saving and the recovery copy promise on a bad day: steady editing
// still gets a copy every second, a copy that cannot be written is said
// once, two windows on one file ask before one replaces the other's work
// and a window whose file another replaced knows its layout is unsaved,
// links are written through and kept, a read-only file is never replaced,
// and what a killed save left beside a file is cleaned up.
#include "app/mainUnit.h"
#include "base/AtomicFileWrite.h"
#include "editing/files/FieldDocumentFile.h"
#include "editing/files/FieldDocumentFormat.h"
#include "editing/files/LayoutFiles.h"
#include "editing/recovery/RecoveryKeeper.h"
#include "layout/LayoutDocument.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QStringList codesIn(const QString& path) {
    QStringList codes;
    for (const LayoutFigure& figure : FieldDocumentFile::read(path).figures) {
        codes.append(figure.code);
    }
    return codes;
}

QStringList codesOf(TmainForm& window) {
    QStringList codes;
    for (const LayoutFigure& figure : window.layoutDocument().document().figures) {
        codes.append(figure.code);
    }
    return codes;
}

} // namespace

class SavingSafetyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void steadyEditingIsKeptEverySecond();
    void aCopyThatCannotBeWrittenIsSaidOnce();
    void secondWindowAsksBeforeReplacing_data();
    void secondWindowAsksBeforeReplacing();
    void aWindowNoticesItsFileChanged_data();
    void aWindowNoticesItsFileChanged();
    void linksAreWrittenThroughAndKept();
    void readOnlyFileNeedsSaveAs();
    void leftoversOfAKilledSaveGo();
};

// Edits a quarter of a second apart never leave a pause of a second; the
// copy still follows them.
void SavingSafetyTest::steadyEditingIsKeptEverySecond() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    QElapsedTimer editing;
    editing.start();
    while (editing.elapsed() < 4 * RecoveryKeeper::pauseMs) {
        fixture.clickKind(1);
        QTest::qWait(RecoveryKeeper::pauseMs / 4);
    }
    QVERIFY(QFile::exists(fixture.recoveryPath()));
    QVERIFY2(window.recoveryKeeper().writeCount() >= 2,
             qPrintable(QString::number(window.recoveryKeeper().writeCount())));
    // What the copy holds is at most a second behind.
    const qsizetype inCopy = codesIn(fixture.recoveryPath()).size();
    QVERIFY(inCopy >= qsizetype(window.layoutDocument().document().figures.size()) - 5);
}

void SavingSafetyTest::aCopyThatCannotBeWrittenIsSaidOnce() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    RecoveryKeeper& keeper = window.recoveryKeeper();
    QSignalSpy said(&keeper, &RecoveryKeeper::trouble);
    // A folder in the copy's place: no write can take its name.
    QVERIFY(QDir().mkpath(fixture.recoveryPath()));
    for (int i = 0; i < 3; ++i) {
        fixture.clickKind(2);
        keeper.flush();
        if (i == 0) {
            QVERIFY2(window.statusLabel->text().startsWith(QStringLiteral(
                         "Копия несохранённой схемы не записана (на месте файла — папка")),
                     qPrintable(window.statusLabel->text()));
        }
    }
    QCOMPARE(said.count(), 1);
    // Once it can be written again, a later failure is news again.
    QVERIFY(QDir().rmdir(fixture.recoveryPath()));
    keeper.flush();
    QCOMPARE(codesIn(fixture.recoveryPath()).size(), 3);
    QVERIFY(QFile::remove(fixture.recoveryPath()));
    QVERIFY(QDir().mkpath(fixture.recoveryPath()));
    fixture.clickKind(2);
    keeper.flush();
    QCOMPARE(said.count(), 2);
    QVERIFY(QDir().rmdir(fixture.recoveryPath()));
}

void SavingSafetyTest::secondWindowAsksBeforeReplacing_data() {
    QTest::addColumn<int>("answer");
    // Whether the file keeps what the first window saved.
    QTest::addColumn<bool>("keepsFirst");
    QTest::addColumn<bool>("savedElsewhere");
    QTest::newRow("cancel") << int(LayoutFiles::ChangedChoice::cancel) << true << false;
    QTest::newRow("replace") << int(LayoutFiles::ChangedChoice::replace) << false << false;
    QTest::newRow("save as") << int(LayoutFiles::ChangedChoice::saveAs) << true << true;
}

void SavingSafetyTest::secondWindowAsksBeforeReplacing() {
    QFETCH(int, answer);
    QFETCH(bool, keepsFirst);
    QFETCH(bool, savedElsewhere);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("поле.qvfield"));
    FieldDocumentFile::write(path, FieldDocument{});
    QStringList asked;
    const auto answering = [&](TmainForm::Options& options) {
        options.askReplaceChanged = [&](QWidget*, const QString& name) {
            asked.append(name);
            return answer;
        };
    };
    MainWindowFixture first(answering);
    MainWindowFixture second(answering);
    QVERIFY(first.window().layoutFiles().open(path));
    QVERIFY(second.window().layoutFiles().open(path));
    first.clickKind(1);
    QVERIFY(first.window().layoutFiles().save());
    QVERIFY(asked.isEmpty());
    second.clickKind(8);
    const QStringList secondCodes = codesOf(second.window());
    second.saveLayoutPath = dir.filePath(QStringLiteral("другое.qvfield"));
    const bool saved = second.window().layoutFiles().save();
    QCOMPARE(asked, QStringList{QStringLiteral("поле.qvfield")});
    QCOMPARE(codesIn(path), keepsFirst ? codesOf(first.window()) : secondCodes);
    QCOMPARE(saved, answer != int(LayoutFiles::ChangedChoice::cancel));
    QCOMPARE(QFile::exists(second.saveLayoutPath), savedElsewhere);
    if (savedElsewhere) {
        QCOMPARE(codesIn(second.saveLayoutPath), secondCodes);
    }
    // After its own save a window replaces its file without asking again.
    if (saved && !savedElsewhere) {
        second.clickKind(1);
        QVERIFY(second.window().layoutFiles().save());
        QCOMPARE(asked.size(), 1);
    }
}

void SavingSafetyTest::aWindowNoticesItsFileChanged_data() {
    // What another window or program does to the file the window saved.
    QTest::addColumn<std::function<void(const QString& path)>>("change");
    QTest::addColumn<QString>("message");
    // Whether saving over it then asks first: a removed file has nothing
    // to lose.
    QTest::addColumn<bool>("asks");
    const QString changed = QStringLiteral("Файл «поле.qvfield» изменён другим окном или "
                                           "программой: схема в этом окне в нём больше не "
                                           "сохранена.");
    QTest::newRow("replaced by another window's save")
        << std::function<void(const QString&)>([](const QString& path) {
               MainWindowFixture other;
               QVERIFY(other.window().layoutFiles().open(path));
               other.clickKind(8);
               QVERIFY(other.window().layoutFiles().save());
           })
        << changed << true;
    QTest::newRow("written in place")
        << std::function<void(const QString&)>([](const QString& path) {
               QFile file(path);
               QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
               FieldDocument other;
               other.eventName = QStringLiteral("Другая схема");
               QVERIFY(file.write(FieldDocumentFormat::toJson(other)) > 0);
           })
        << changed << true;
    QTest::newRow("removed")
        << std::function<void(const QString&)>(
               [](const QString& path) { QVERIFY(QFile::remove(path)); })
        << QStringLiteral("Файл «поле.qvfield» удалён или переименован: схема в этом окне "
                          "больше нигде не сохранена.")
        << false;
}

// The window still showing "saved" would close without a copy and lose
// the only one of its layout.
void SavingSafetyTest::aWindowNoticesItsFileChanged() {
    QFETCH(std::function<void(const QString&)>, change);
    QFETCH(QString, message);
    QFETCH(bool, asks);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("поле.qvfield"));
    FieldDocumentFile::write(path, FieldDocument{});
    int asked = 0;
    MainWindowFixture fixture([&asked](TmainForm::Options& options) {
        options.askReplaceChanged = [&asked](QWidget*, const QString&) {
            ++asked;
            return int(LayoutFiles::ChangedChoice::replace);
        };
    });
    TmainForm& window = fixture.window();
    LayoutFiles& files = window.layoutFiles();
    QVERIFY(files.open(path));
    fixture.clickKind(1);
    fixture.clickKind(4);
    QVERIFY(files.save());
    // Its own save is no change by another.
    QTest::qWait(300);
    QVERIFY(!window.layoutDocument().isModified());
    QCOMPARE(files.displayName(), QStringLiteral("поле.qvfield"));
    QVERIFY(!QFile::exists(fixture.recoveryPath()));

    change(path);
    QTRY_VERIFY(window.layoutDocument().isModified());
    QCOMPARE(files.displayName(), QStringLiteral("поле.qvfield*"));
    QCOMPARE(window.statusLabel->text(), message);
    QTRY_VERIFY(QFile::exists(fixture.recoveryPath()));
    QCOMPARE(codesIn(fixture.recoveryPath()), codesOf(window));
    // Saved again, it holds the window's layout and is its own once more.
    QVERIFY(files.save());
    QCOMPARE(asked, asks ? 1 : 0);
    QCOMPARE(codesIn(path), codesOf(window));
    QVERIFY(!window.layoutDocument().isModified());
    QTRY_VERIFY(!QFile::exists(fixture.recoveryPath()));
    QTest::qWait(300);
    QVERIFY(!window.layoutDocument().isModified());
}

void SavingSafetyTest::linksAreWrittenThroughAndKept() {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.qvfield"));
    const QString link2 = dir.filePath(QStringLiteral("link2.qvfield"));
    const QString link1 = dir.filePath(QStringLiteral("sub/link1.qvfield"));
    FieldDocumentFile::write(real, FieldDocument{});
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("sub"))));
    QCOMPARE(::symlink("real.qvfield", QFile::encodeName(link2).constData()), 0);
    QCOMPARE(::symlink("../link2.qvfield", QFile::encodeName(link1).constData()), 0);
    MainWindowFixture fixture;
    QVERIFY(fixture.window().layoutFiles().open(link1));
    fixture.clickKind(3);
    QVERIFY(fixture.window().layoutFiles().save());
    QVERIFY(QFileInfo(link1).isSymLink());
    QVERIFY(QFileInfo(link2).isSymLink());
    QCOMPARE(codesIn(real), codesOf(fixture.window()));
    QCOMPARE(fixture.window().layoutFiles().path(), link1);
    QVERIFY(fixture.errors.isEmpty());
}

void SavingSafetyTest::readOnlyFileNeedsSaveAs() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("защищено.qvfield"));
    FieldDocumentFile::write(path, FieldDocument{});
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    MainWindowFixture fixture;
    QVERIFY(fixture.window().layoutFiles().open(path));
    fixture.clickKind(5);
    // Save as is offered; cancelled, nothing is written.
    QVERIFY(!fixture.window().layoutFiles().save());
    QCOMPARE(fixture.errors,
             QStringList{QStringLiteral("Файл «защищено.qvfield» защищён от записи: схема в нём "
                                        "не заменена. Выберите, куда сохранить её.")});
    QVERIFY(codesIn(path).isEmpty());
    QCOMPARE(QFileInfo(path).permissions() &
                 (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QVERIFY(fixture.window().layoutDocument().isModified());
    // Given another name, it is saved there.
    fixture.saveLayoutPath = dir.filePath(QStringLiteral("копия.qvfield"));
    QVERIFY(fixture.window().layoutFiles().save());
    QCOMPARE(codesIn(fixture.saveLayoutPath), codesOf(fixture.window()));
    QVERIFY(codesIn(path).isEmpty());
}

void SavingSafetyTest::leftoversOfAKilledSaveGo() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("поле.qvfield"));
    FieldDocumentFile::write(path, FieldDocument{});
    const auto leftover = [&dir](const char* name) {
        const QString at = dir.filePath(QString::fromUtf8(name));
        QFile file(at);
        return file.open(QIODevice::WriteOnly) && file.write("{\"half\":") > 0 ? at : QString();
    };
    const QString killed = leftover(".поле.qvfield.0badf00d");
    const QString running = leftover(".поле.qvfield.12345678");
    const QString unrelated = leftover(".поле.qvfield.notours");
    QVERIFY(!killed.isEmpty() && !running.isEmpty() && !unrelated.isEmpty());
    // A write under way holds its new file's lock.
    const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX), 0);
    MainWindowFixture fixture;
    QVERIFY(fixture.window().layoutFiles().open(path));
    QVERIFY(!QFile::exists(killed));
    QVERIFY(QFile::exists(running));
    QVERIFY(QFile::exists(unrelated));
    ::close(held);
    // Saving cleans up too, once the write that held it is gone.
    QFile again(killed);
    QVERIFY(again.open(QIODevice::WriteOnly));
    again.close();
    fixture.clickKind(1);
    QVERIFY(fixture.window().layoutFiles().save());
    QVERIFY(!QFile::exists(killed));
    QVERIFY(!QFile::exists(running));
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList{QStringLiteral(".поле.qvfield.notours"), QStringLiteral("поле.qvfield")}));
}

QTEST_MAIN(SavingSafetyTest)
#include "tst_savingsafety.moc"
