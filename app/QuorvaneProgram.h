#pragma once

#include "app/StartUp.h"
#include "app/mainUnit.h"

#include <QPointer>
#include <QStringList>

#include <functional>

#include <memory>

class TFreeManager;

// The whole program as main() runs it: start-up with the real main window,
// the deferred-release manager around it, and the command line. A layout
// named on the command line is on the field as the main window first shows,
// before the start help; the questions about earlier runs come after it.
class QuorvaneProgram {
public:
    // arguments as the command line gives them, the program's name first.
    explicit QuorvaneProgram(QStringList arguments, TmainForm::Options options = {});
    ~QuorvaneProgram();

    QuorvaneProgram(const QuorvaneProgram&) = delete;
    QuorvaneProgram& operator=(const QuorvaneProgram&) = delete;

    // The process exit code.
    int run();

    // Ends the program at once, keeping the unsaved layout's recovery copy
    // first; the questions of the start go unanswered.
    void end();

    // Runs once the start-up work after the message loop has begun is done.
    void setStartedHook(std::function<void()> hook) { startedHook_ = std::move(hook); }

    StartUp& startUp() { return *startUp_; }
    TmainForm* mainForm() const { return mainForm_; }

private:
    QString fileToOpen_;
    TmainForm::Options options_;
    std::unique_ptr<TFreeManager> freeManager_;
    QPointer<TmainForm> mainForm_;
    std::unique_ptr<StartUp> startUp_;
    std::function<void()> startedHook_;
    QMetaObject::Connection quitting_;
};
