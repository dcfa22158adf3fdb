#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QWidget;
class TAppConfig;
class TaboutForm;
class ThelpQvForm;
class TsplashForm;

// The program's start-up and shutdown: creates the settings store and the
// windows in their fixed order, keeps the splash up while the main window is
// built, shows the start help once the main window is visible, runs the
// message loop until the main window closes, then tears everything down.
class StartUp : public QObject {
    Q_OBJECT
public:
    enum class State { Starting, Splash, StartHelp, Running, Ending };

    // Builds the main window; it may show the about window from its "?" button.
    using MainWindowFactory = std::function<std::unique_ptr<QWidget>(TaboutForm& aboutForm)>;
    // Runs after the message loop, while every window still exists.
    using ShutdownHook = std::function<void()>;

    StartUp(MainWindowFactory createMainWindow, ShutdownHook beforeWindowsDestroyed);
    ~StartUp() override;

    // Runs right after the main window is shown, before the start help and
    // before anything is painted: the moment to put on it what the user
    // asked for.
    void setShownHook(std::function<void()> hook) { shown_ = std::move(hook); }
    // Runs once the message loop has started, after the start help: the
    // moment for questions about the work of an earlier run.
    void setStartedHook(std::function<void()> hook) { started_ = std::move(hook); }

    // The whole run; the process exit code. A failure while creating the
    // windows is shown by the error display and the loop is never entered.
    int run();

    State state() const { return current_; }
    bool settingsStoreAlive() const { return appConfig != nullptr; }
    TsplashForm* splashForm() const { return splash_.get(); }
    ThelpQvForm* helpQvForm() const { return help_.get(); }
    TaboutForm* aboutForm() const { return about_.get(); }
    QWidget* mainForm() const { return main_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initialiseApplication();
    void initialiseForWindows();
    void createWindows();
    void showSplash();
    void presentWindows();
    void designateMainWindow();
    void showStartHelp();
    int runMessageLoop();
    void shutdown();
    void checkMainWindowClosed();
    void endMessageLoop();

    MainWindowFactory createMainWindow_;
    ShutdownHook beforeWindowsDestroyed_;
    std::function<void()> shown_;
    std::function<void()> started_;
    State current_ = State::Starting;
    bool mainWindowClosed_ = false;
    std::unique_ptr<TAppConfig> appConfig;
    std::unique_ptr<TsplashForm> splash_;
    std::unique_ptr<ThelpQvForm> help_;
    std::unique_ptr<TaboutForm> about_;
    std::unique_ptr<QWidget> main_;
};
