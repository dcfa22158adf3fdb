#include "app/StartUp.h"

#include "BuildSettings.h"
#include "app/ErrorMessageBox.h"
#include "app/RussianQtTexts.h"
#include "app/TaboutForm.h"
#include "app/ThelpQvForm.h"
#include "app/TsplashForm.h"
#include "assets/Artwork.h"
#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "base/utilsUnit.h"
#include "settings/TAppConfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <optional>

namespace {

// How long the splash may take to reach the screen before the main window
// is built anyway.
constexpr int splashExposeTimeoutMs = 500;

void waitUntilExposed(QWidget& window) {
    QElapsedTimer clock;
    clock.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) &&
           clock.elapsed() < splashExposeTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
}

QIcon applicationIcon() {
    QIcon icon;
    for (const char* path :
         {qv::art::kAppIcon16, qv::art::kAppIcon32, qv::art::kAppIcon48, qv::art::kAppIcon256})
        icon.addFile(QString::fromLatin1(path));
    return icon;
}

} // namespace

StartUp::StartUp(MainWindowFactory mainWindowFactory, ShutdownHook shutdownHook)
    : createMainWindow_(std::move(mainWindowFactory)),
      beforeWindowsDestroyed_(std::move(shutdownHook)) {}

StartUp::~StartUp() = default;

int StartUp::run() {
    ErrorMessageBox::install();
    appConfig = std::make_unique<TAppConfig>();
    std::optional<QString> failure;
    try {
        createWindows();
    } catch (const AppError& error) {
        failure = error.text();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // Also after a failure, as far as the windows exist.
    presentWindows();
    if (failure) {
        ErrorDisplay::show(*failure);
        shutdown();
        return EXIT_FAILURE;
    }
    const int exitCode = runMessageLoop();
    shutdown();
    return exitCode;
}

void StartUp::initialiseApplication() {
    // The title goes into the application's name, not its display name: the
    // platform appends a display name to every window title, which would turn
    // " Little help" into " Little help — Quorvane".
    QGuiApplication::setApplicationName(applicationTitle());
    // The loop ends when the main window closes, not when the last window does:
    // closing the start help must never end the program.
    QApplication::setQuitOnLastWindowClosed(false);
}

// What only the windows after the splash use: the splash shows no text and
// no icon.
void StartUp::initialiseForWindows() {
    if (auto* application = QCoreApplication::instance()) {
        RussianQtTexts::install(*application);
    }
    QGuiApplication::setWindowIcon(applicationIcon());
}

void StartUp::createWindows() {
    initialiseApplication();
    splash_ = std::make_unique<TsplashForm>();
    // On screen before the other windows are made: the start help's and the
    // about window's pictures and fonts take as long as the splash itself.
    showSplash();
    initialiseForWindows();
    if (!TAppConfig::readBool(ThelpQvForm::flagName()))
        help_ = std::make_unique<ThelpQvForm>();
    about_ = std::make_unique<TaboutForm>();
    main_ = createMainWindow_(*about_);
    if (!main_)
        throw AppError(QStringLiteral("Error try create main window :("));
}

// The splash must be on screen before the main window, which takes longest,
// is built.
void StartUp::showSplash() {
    splash_->show();
    waitUntilExposed(*splash_);
    splash_->repaint();
    current_ = State::Splash;
}

void StartUp::presentWindows() {
    if (main_)
        main_->show();
    if (splash_)
        splash_->hide();
    designateMainWindow();
    splash_.reset();
    if (main_ && shown_) {
        guardUiEvent(shown_);
    }
    showStartHelp();
    appConfig.reset();
}

void StartUp::designateMainWindow() {
    if (!main_)
        return;
    main_->installEventFilter(this);
    // A main window that deletes itself on close is no longer ours to delete.
    connect(main_.get(), &QObject::destroyed, this, [this] {
        (void)main_.release();
        endMessageLoop();
    });
}

void StartUp::showStartHelp() {
    if (!help_)
        return;
    current_ = State::StartHelp;
    if (main_) {
        help_->winId();
        help_->windowHandle()->setTransientParent(main_->windowHandle());
    }
    help_->exec();
}

int StartUp::runMessageLoop() {
    if (mainWindowClosed_)
        return EXIT_SUCCESS;
    current_ = State::Running;
    if (started_) {
        QTimer::singleShot(0, this, [this] { guardUiEvent(started_); });
    }
    return QApplication::exec();
}

void StartUp::shutdown() {
    current_ = State::Ending;
    if (main_) {
        main_->removeEventFilter(this);
        disconnect(main_.get(), &QObject::destroyed, this, nullptr);
    }
    if (beforeWindowsDestroyed_)
        beforeWindowsDestroyed_();
    main_.reset();
    about_.reset();
    help_.reset();
}

bool StartUp::eventFilter(QObject* watched, QEvent* event) {
    // The window may still refuse to close; look once its close has run.
    if (watched == main_.get() && event->type() == QEvent::Close)
        QMetaObject::invokeMethod(this, &StartUp::checkMainWindowClosed, Qt::QueuedConnection);
    return false;
}

void StartUp::checkMainWindowClosed() {
    if (main_ && !main_->isVisible())
        endMessageLoop();
}

void StartUp::endMessageLoop() {
    mainWindowClosed_ = true;
    QCoreApplication::exit(EXIT_SUCCESS);
}
