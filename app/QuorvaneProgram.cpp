#include "app/QuorvaneProgram.h"

#include "app/TaboutForm.h"
#include "field/TFreeManager.h"

#include <QCoreApplication>

QuorvaneProgram::QuorvaneProgram(QStringList arguments, TmainForm::Options options)
    // "quorvane field.qvfield" opens the layout.
    : fileToOpen_(arguments.size() > 1 ? arguments.at(1) : QString()), options_(std::move(options)),
      // Lives from before the first window until after the message loop;
      // what it still holds then is destroyed before the windows are.
      freeManager_(std::make_unique<TFreeManager>()) {
    FreeManager = freeManager_.get();
    startUp_ = std::make_unique<StartUp>(
        [this](TaboutForm& about) {
            auto form = std::make_unique<TmainForm>(options_);
            form->setAboutForm(&about);
            mainForm_ = form.get();
            return std::unique_ptr<QWidget>(std::move(form));
        },
        [this] {
            FreeManager = nullptr;
            freeManager_.reset();
        });
    // The layout the user came for is on the field before the start help
    // covers it.
    startUp_->setShownHook([this] {
        if (mainForm_) {
            mainForm_->openAtStart(fileToOpen_);
        }
    });
    // However the program is made to quit, what is unsaved is kept.
    quitting_ = QObject::connect(qApp, &QCoreApplication::aboutToQuit, [this] {
        if (mainForm_) {
            mainForm_->keepUnsaved();
        }
    });
    startUp_->setStartedHook([this] {
        if (mainForm_) {
            mainForm_->afterStart();
        }
        if (startedHook_) {
            startedHook_();
        }
    });
}

void QuorvaneProgram::end() {
    if (mainForm_) {
        mainForm_->keepUnsaved();
    }
    QCoreApplication::exit(0);
}

QuorvaneProgram::~QuorvaneProgram() {
    QObject::disconnect(quitting_);
    startUp_.reset();
    if (FreeManager == freeManager_.get()) {
        FreeManager = nullptr;
    }
}

int QuorvaneProgram::run() {
    return startUp_->run();
}
