#include "support/MainWindowFixture.h"

#include "base/ErrorDisplay.h"
#include "editing/RecoveryKeeper.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "field/TFreeManager.h"

#include <QCoreApplication>
#include <QTest>
#include <QToolButton>

MainWindowFixture::MainWindowFixture(const std::function<void(TmainForm::Options&)>& adjust) {
    if (FreeManager == nullptr) {
        ownManager_ = std::make_unique<TFreeManager>();
        FreeManager = ownManager_.get();
    }
    ErrorDisplay::setSink([this](const QString& message) { errors.append(message); });
    TmainForm::Options options;
    options.chooseExportFile = [this](QWidget*) -> std::optional<SheetFileChoice> {
        ++exportDialogCalls;
        if (cancelDialogs || exportPath.isEmpty()) {
            return std::nullopt;
        }
        return SheetFileChoice{exportPath, exportFormat};
    };
    options.choosePdfFile = [this](QWidget*) -> std::optional<SheetPdfChoice> {
        ++pdfDialogCalls;
        if (cancelDialogs || pdfPath.isEmpty()) {
            return std::nullopt;
        }
        return SheetPdfChoice{pdfPath, pdfPaper};
    };
    options.choosePrinter = [this](QPrinter& printer, QWidget*) {
        ++printDialogCalls;
        if (cancelDialogs || !printerSetUp) {
            return false;
        }
        printerSetUp(printer);
        return true;
    };
    options.chooseLogoFile = [this](QWidget*) { return logoPath; };
    options.chooseOpenLayout = [this](QWidget*) { return openLayoutPath; };
    options.chooseSaveLayout = [this](QWidget*, const QString&) { return saveLayoutPath; };
    options.askRestoreRecovery = [this](QWidget*, const QString& question) {
        recoveryQuestions.append(question);
        return restoreAnswers.isEmpty() ? restoreAnswer : restoreAnswers.takeFirst();
    };
    options.askUnsavedChanges = [this](QWidget*, const QString& name) {
        unsavedQuestions.append(name);
        return static_cast<int>(unsavedAnswer);
    };
    options.recoveryFolder = recoveryFolder();
    options.checkForUpdates = false;
    if (adjust) {
        adjust(options);
    }
    window_ = std::make_unique<TmainForm>(std::move(options));
    // Shown, as in the program: a hidden widget learns of its new size only
    // when it is shown.
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get())) {
        qWarning("main window not exposed");
    }
}

MainWindowFixture::~MainWindowFixture() {
    if (ownManager_) {
        ownManager_->freeAll();
    }
    window_.reset();
    if (ownManager_) {
        FreeManager = nullptr;
        ownManager_.reset();
    }
    ErrorDisplay::setSink({});
}

QString MainWindowFixture::recoveryPath() const {
    return window_->recoveryKeeper().store().path();
}

void MainWindowFixture::setFieldAreaSize(QSize size) {
    const QSize chrome = window_->size() - window_->scrollBox->size();
    window_->resize(size + chrome);
}

TFieldFigure* MainWindowFixture::clickKind(int kindNumber) {
    for (QToolButton* button : window_->figureButtons) {
        if (button->property("kindNumber").toInt() == kindNumber) {
            const int before = static_cast<int>(window_->fieldFigures.size());
            button->click();
            if (window_->fieldFigures.size() > before) {
                return window_->fieldFigures.last();
            }
            return nullptr;
        }
    }
    return nullptr;
}

void deliverPostedEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
