#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

// For the start-up benchmark (bench/bench_startup) only, and inert unless
// the environment variable QUORVANE_START_TIMES names a file: records when
// the splash and the main window first reach the screen and when the layout
// the program was started with lies on the field, painted, and then ends
// the program. Each line of the file is a name ("splash", "mapped",
// "settled") and the CLOCK_MONOTONIC time in nanoseconds, which the
// benchmark compares with the moment it started the program.
class StartTimesProbe : public QObject {
    Q_OBJECT
public:
    static constexpr char environmentVariable[] = "QUORVANE_START_TIMES";

    // The probe the environment asks for, watching every window of the
    // application from now on; none when it asks for none.
    static std::unique_ptr<StartTimesProbe> fromEnvironment();

    // The start-up work after the message loop has begun is done: once the
    // events it left have run (the repaint among them), notes the time and
    // ends the program.
    void settleAndQuit();

    // CLOCK_MONOTONIC in nanoseconds, the clock the file's times are on.
    static qint64 monotonicNs();

Q_SIGNALS:
    // The window named "mainForm" has reached the screen.
    void mainWindowMapped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit StartTimesProbe(QString path);
    void note(const char* name);

    QString path_;
    bool splashSeen_ = false;
    bool mainSeen_ = false;
};
