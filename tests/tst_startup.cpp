/*
 * Runs program starts through StartUp and checks the order of what happened. The main window
 * factory, the fake window, the splash filter, the shutdown hook and a timer all append to one
 * log, which the tests compare with an expected sequence or search. The timer plays the user: it
 * ticks inside run(), during the modal help as well as in the main loop, and picks what to close
 * by StartUp's state. Flags and stored values have to be set before run(), which returns only when
 * the start-up is over. One test drives a whole QuorvaneProgram instead, with a timer of its own.
 */
#include "BuildSettings.h"
#include "app/QuorvaneProgram.h"
#include "app/StartUp.h"
#include "app/TaboutForm.h"
#include "app/ThelpQvForm.h"
#include "app/TsplashForm.h"
#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "editing/files/FieldDocumentFile.h"
#include "settings/TAppConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using State = StartUp::State;

namespace {

// A stand-in main window that counts how often it is shown and may refuse
// its first close.
class FakeMainWindow : public QWidget {
public:
    explicit FakeMainWindow(QStringList& log) : events(log) { resize(866, 615); }

    int shows = 0;
    // Closes still to be refused: with 1 the first close is ignored and the second goes through,
    // since a close event arrives accepted.
    int refusals = 0;

protected:
    void showEvent(QShowEvent*) override {
        ++shows;
        events.append(QStringLiteral("main shown"));
    }

    void closeEvent(QCloseEvent* event) override {
        if (refusals > 0) {
            --refusals;
            event->ignore();
        }
    }

private:
    QStringList& events;
};

class SplashWatcher : public QObject {
public:
    explicit SplashWatcher(QStringList& log) : events(log) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            events.append(QStringLiteral("splash hidden"));
        // False passes the event on, so the splash still hides as usual.
        return false;
    }

private:
    QStringList& events;
};

// The local QSettings writes its changes out when it is destroyed, so the value is stored before
// run() looks for it.
void storeFlag(const QVariant& raw) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                    QString::fromUtf8(qv::settings::kSettingsOrganisation),
                    QString::fromUtf8(qv::settings::kSettingsApplication));
    store.setValue(QStringLiteral("ShowStartHelp"), raw);
}

// Gives a number the form the native store uses: an integer on Windows, elsewhere text with eight
// hex digits, so 1 becomes "dword:00000001". The cast to quint32 keeps a negative number at eight
// digits.
QVariant storedNumber(qint32 number) {
#ifdef Q_OS_WIN
    return QVariant(number);
#else
    return QVariant(QStringLiteral("dword:%1").arg(quint32(number), 8, 16, QLatin1Char('0')));
#endif
}

} // namespace

// Drives one start-up like a user: closes the start help while it is shown
// modally, then closes the main window once the message loop runs, writing
// down what it saw on the way.
class StartUpTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> settingsLocation;
    QStringList log;
    std::unique_ptr<StartUp> startUp;
    // Does not own the window; it turns null once the window is destroyed, which is how the tests
    // notice the deletion.
    QPointer<FakeMainWindow> mainWindow;
    std::unique_ptr<SplashWatcher> splashWatcher;
    QTimer user;
    int mainCloseRefusals = 0;
    bool tickHelpBox = false;
    bool mainDeletesOnClose = false;
    bool helpWasModal = false;
    bool helpCreated = false;
    bool mainAliveBeforeWindowsDestroyed = false;

    std::unique_ptr<QWidget> createMainWindow(TaboutForm&) {
        log.append(QStringLiteral("create main"));
        TsplashForm* splash = startUp->splashForm();
        if (splash && splash->isVisible())
            log.append(QStringLiteral("splash visible"));
        // Noted while the main window is being made: a help form that is due exists by then, and
        // one that is not due has not been created at all.
        helpCreated = startUp->helpQvForm() != nullptr;
        if (splash) {
            splash->installEventFilter(splashWatcher.get());
            connect(splash, &QObject::destroyed, this,
                    [this] { log.append(QStringLiteral("splash destroyed")); });
        }
        auto window = std::make_unique<FakeMainWindow>(log);
        window->refusals = mainCloseRefusals;
        window->setAttribute(Qt::WA_DeleteOnClose, mainDeletesOnClose);
        mainWindow = window.get();
        // Started only here, so the first tick finds a main window. A factory that replaces this
        // one has to start the timer itself, or nobody closes the help.
        user.start();
        return window;
    }

    // Does at most one thing per tick. When no branch fits, such as before the help is visible, it
    // does nothing and the next tick looks again.
    void actLikeAUser() {
        ThelpQvForm* help = startUp->helpQvForm();
        if (startUp->state() == State::StartHelp && help && help->isVisible()) {
            // Has to be read before close(), after which the help is no longer the active modal
            // widget.
            helpWasModal = QApplication::activeModalWidget() == help;
            log.append(QStringLiteral("help shown"));
            if (tickHelpBox)
                help->findChild<QCheckBox*>(QStringLiteral("dontShowAgain"))->click();
            help->close();
        } else if (startUp->state() == State::Running && mainWindow) {
            if (startUp->settingsStoreAlive())
                log.append(QStringLiteral("store alive in the loop"));
            log.append(QStringLiteral("loop running"));
            mainWindow->close();
        } else if (startUp->state() == State::Running) {
            log.append(QStringLiteral("loop without a main window"));
            // With no window left to close the loop would run on and the test would hang; code 2
            // also differs from the 0 that the tests expect.
            QCoreApplication::exit(2);
        }
    }

    StartUp::MainWindowFactory factory() {
        return [this](TaboutForm& about) { return createMainWindow(about); };
    }

    StartUp::ShutdownHook shutdownHook() {
        return [this] {
            log.append(QStringLiteral("before windows destroyed"));
            mainAliveBeforeWindowsDestroyed = !mainWindow.isNull();
        };
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        user.setInterval(20);
        // Connected once for the whole run; in init() each test would add another connection and a
        // tick would act several times.
        connect(&user, &QTimer::timeout, this, &StartUpTest::actLikeAUser);
    }

    void init() {
        settingsLocation = std::make_unique<QTemporaryDir>();
        // Comes before StartUp is made, because a new path does not affect QSettings objects that
        // already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsLocation->path());
        log.clear();
        splashWatcher = std::make_unique<SplashWatcher>(log);
        startUp = std::make_unique<StartUp>(factory(), shutdownHook());
        mainCloseRefusals = 0;
        tickHelpBox = false;
        mainDeletesOnClose = false;
        helpWasModal = false;
        helpCreated = false;
        mainAliveBeforeWindowsDestroyed = false;
    }

    void cleanup() {
        // Stopped first, because actLikeAUser() uses startUp without checking it for null.
        user.stop();
        startUp.reset();
        // The sinks capture local lists of the tests by reference, so none may stay installed for
        // the next test.
        ErrorDisplay::setSink({});
    }

    void firstRunShowsTheHelpBeforeTheLoop() {
        const int exitCode = startUp->run();

        QCOMPARE(exitCode, 0);
        const QStringList expected{
            QStringLiteral("create main"),      QStringLiteral("splash visible"),
            QStringLiteral("main shown"),       QStringLiteral("splash hidden"),
            QStringLiteral("splash destroyed"), QStringLiteral("help shown"),
            QStringLiteral("loop running"),     QStringLiteral("before windows destroyed"),
        };
        // Comparing the whole list also rules out extra entries, such as "store alive in the loop"
        // or a second "main shown".
        QCOMPARE(log, expected);
        QVERIFY(helpWasModal);
        QVERIFY(mainAliveBeforeWindowsDestroyed);
        // The shutdown hook still found the window alive, so it was destroyed between the hook and
        // the return of run().
        QVERIFY(mainWindow.isNull());
        QCOMPARE(startUp->state(), State::Ending);
        QCOMPARE(QGuiApplication::applicationName(),
                 QString::fromUtf8(qv::settings::kProductTitle));
        QVERIFY(!QApplication::quitOnLastWindowClosed());
    }

    // Only the number 1 suppresses the help. The text "1" does not, so the stored type counts as
    // well as the value.
    void storedFlagDecidesTheHelp_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("helpShown");

        QTest::newRow("nothing stored") << QVariant() << true;
        QTest::newRow("number 1") << storedNumber(1) << false;
        QTest::newRow("number 0") << storedNumber(0) << true;
        QTest::newRow("number 2") << storedNumber(2) << true;
        QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << true;
    }

    void storedFlagDecidesTheHelp() {
        QFETCH(QVariant, stored);
        QFETCH(bool, helpShown);
        if (stored.isValid())
            storeFlag(stored);

        QCOMPARE(startUp->run(), 0);

        QCOMPARE(helpCreated, helpShown);
        QCOMPARE(log.contains(QStringLiteral("help shown")), helpShown);
        QCOMPARE(log.count(QStringLiteral("main shown")), 1);
        QVERIFY(log.contains(QStringLiteral("loop running")));
        QVERIFY(!log.contains(QStringLiteral("store alive in the loop")));
    }

    void tickingTheHelpBoxSkipsItNextTime() {
        tickHelpBox = true;
        QCOMPARE(startUp->run(), 0);
        QVERIFY(log.contains(QStringLiteral("help shown")));

        // The settings folder stays the same, as init() does not run in between, so the second
        // start reads what the first one stored. The log is cleared after the assignment because
        // that also destroys the first StartUp.
        startUp = std::make_unique<StartUp>(factory(), shutdownHook());
        log.clear();
        QCOMPARE(startUp->run(), 0);
        QVERIFY(!helpCreated);
        QVERIFY(!log.contains(QStringLiteral("help shown")));
    }

    void refusedCloseKeepsTheLoopRunning() {
        storeFlag(storedNumber(1));
        // The first tick logs "loop running" and its close is refused; the loop goes on, and the
        // next tick logs again and closes the window. Hence the count of 2.
        mainCloseRefusals = 1;
        QCOMPARE(startUp->run(), 0);
        QCOMPARE(log.count(QStringLiteral("loop running")), 2);
        QCOMPARE(log.count(QStringLiteral("main shown")), 1);
    }

    void mainWindowDeletingItselfEndsTheLoop() {
        storeFlag(storedNumber(1));
        // The window now deletes itself on close although StartUp received it as a unique_ptr;
        // run() still has to return 0, not the 2 from actLikeAUser().
        mainDeletesOnClose = true;
        QCOMPARE(startUp->run(), 0);
        QVERIFY(mainWindow.isNull());
        QVERIFY(log.contains(QStringLiteral("loop running")));
    }

    void failingMainWindowShowsTheErrorWithoutTheLoop_data() {
        QTest::addColumn<bool>("helpDue");
        QTest::newRow("help not due") << false;
        QTest::newRow("help due") << true;
    }

    void commandLineLayoutIsThereUnderTheHelp();

    void failingMainWindowShowsTheErrorWithoutTheLoop() {
        QFETCH(bool, helpDue);
        if (!helpDue)
            storeFlag(storedNumber(1));
        QStringList shown;
        // Reads startUp through this at the time of the error, so it asks the StartUp assigned
        // below, not the one from init().
        ErrorDisplay::setSink([this, &shown](const QString& message) {
            shown.append(message);
            if (startUp->settingsStoreAlive())
                log.append(QStringLiteral("store alive at the error"));
            log.append(QStringLiteral("error shown"));
        });
        startUp = std::make_unique<StartUp>(
            [this](TaboutForm&) -> std::unique_ptr<QWidget> {
                log.append(QStringLiteral("create main"));
                // Started before the throw, since the help still appears after the failure when it
                // is due and needs someone to close it.
                user.start();
                throw AppError(QStringLiteral("Error try create Field Figure :("));
            },
            shutdownHook());

        QVERIFY(startUp->run() != 0);

        QCOMPARE(shown, QStringList{QStringLiteral("Error try create Field Figure :(")});
        // When the help is due it comes before the error. Neither "loop running" nor "store alive
        // at the error" may appear.
        QStringList expected{QStringLiteral("create main")};
        if (helpDue)
            expected << QStringLiteral("help shown");
        expected << QStringLiteral("error shown") << QStringLiteral("before windows destroyed");
        QCOMPARE(log, expected);
        QVERIFY(!startUp->splashForm());
        QVERIFY(!startUp->mainForm());
    }
};

// "quorvane Кубок.qvfield" with the start help due: the layout is on the
// field and named in the caption as soon as the main window shows, with the
// help over it.
void StartUpTest::commandLineLayoutIsThereUnderTheHelp() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Кубок.qvfield"));
    FieldDocument cup;
    cup.figures = {{QStringLiteral("Br"), QRect(300, 200, 68, 68), 0},
                   {QStringLiteral("X"), QRect(500, 400, 148, 148), 0}};
    FieldDocumentFile::write(path, cup);
    QStringList errors;
    ErrorDisplay::setSink([&errors](const QString& message) { errors.append(message); });
    TmainForm::Options options;
    options.checkForUpdates = false;
    options.recoveryFolder = dir.filePath(QStringLiteral("recovery"));
    QuorvaneProgram program({QStringLiteral("quorvane"), path}, options);

    bool helpShown = false;
    bool mainVisible = false;
    // Starts at -1 so that a watcher that never got to look differs from an empty field.
    qsizetype figures = -1;
    QString caption;
    // The shared timer watches the StartUp from init(), while this program has its own, so it
    // needs its own watcher.
    QTimer watcher;
    watcher.setInterval(20);
    connect(&watcher, &QTimer::timeout, this, [&] {
        StartUp& start = program.startUp();
        ThelpQvForm* help = start.helpQvForm();
        TmainForm* main = program.mainForm();
        if (start.state() == State::StartHelp && help && help->isVisible() && !helpShown) {
            helpShown = true;
            mainVisible = main->isVisible();
            // Figures and caption are read before the help closes, so they describe the window as
            // it stands under the help.
            figures = main->fieldFigures.size();
            caption = main->documentBtn->text();
            help->close();
        } else if (start.state() == State::Running && main) {
            main->close();
        }
    });
    watcher.start();

    QCOMPARE(program.run(), 0);
    QVERIFY(helpShown);
    QVERIFY(mainVisible);
    QCOMPARE(figures, 2);
    QCOMPARE(caption, QStringLiteral("Кубок.qvfield"));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
}

QTEST_MAIN(StartUpTest)
#include "tst_startup.moc"
