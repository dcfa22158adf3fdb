#include "support/MainWindowFixture.h"

#include "base/ErrorDisplay.h"
#include "editing/FigureRegistry.h"
#include "editing/LayoutEditor.h"
#include "editing/RecoveryKeeper.h"
#include "field/TFieldFigure.h"
#include "field/TFieldRuler.h"
#include "field/TFieldView.h"
#include "field/TFreeManager.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTest>
#include <QToolButton>

MainWindowFixture::MainWindowFixture(const std::function<void(TmainForm::Options&)>& adjust) {
    if (FreeManager == nullptr) {
        ownManager_ = std::make_unique<TFreeManager>();
        FreeManager = ownManager_.get();
    }
    ErrorDisplay::setSink([this](const QString& message) { errors.append(message); });
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    TmainForm::Options options;
    options.chooseExportFile = [this](QWidget*,
                                      const QString& suggested) -> std::optional<SheetFileChoice> {
        ++exportDialogCalls;
        suggestedName = suggested;
        if (cancelDialogs || exportPath.isEmpty()) {
            return std::nullopt;
        }
        return SheetFileChoice{exportPath, exportFormat};
    };
    options.choosePdfFile = [this](QWidget*,
                                   const QString& suggested) -> std::optional<SheetPdfChoice> {
        ++pdfDialogCalls;
        suggestedName = suggested;
        if (cancelDialogs || pdfPath.isEmpty()) {
            return std::nullopt;
        }
        return SheetPdfChoice{pdfPath, pdfPaper, pdfWithCrewPages};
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

void MainWindowFixture::closeWindow() {
    window_->closeForm();
    window_.reset();
}

QString MainWindowFixture::recoveryPath() const {
    return window_->recoveryKeeper().store().path();
}

void MainWindowFixture::setFieldAreaSize(QSize size) {
    const QSize chrome = window_->size() - window_->scrollBox->size();
    window_->resize(size + rulerSpace() + chrome);
}

QSize MainWindowFixture::rulerSpace() const {
    const TFieldView* area = window_->scrollBox;
    if (!area->hasRulers()) {
        return {};
    }
    return {area->ruler(Qt::Vertical)->width(), area->ruler(Qt::Horizontal)->height()};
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

void MainWindowFixture::openFigures(const LayoutSnapshot& figures, bool symmetric) {
    setFieldAreaSize(QSize(1320, 1071));
    FieldDocument document;
    document.figures = figures;
    document.symmetric = symmetric;
    window_->layoutEditor().load(document);
    QCoreApplication::processEvents();
}

void MainWindowFixture::selectAt(const QList<int>& indices) {
    FigureRegistry& registry = window_->figureRegistry();
    QList<FigureId> ids;
    for (const int index : indices) {
        ids.append(registry.idOf(window_->fieldFigures.at(index)));
    }
    registry.setSelection(ids);
}

void MainWindowFixture::dragFigure(TFieldFigure* figure, QPoint byOnScreen,
                                   Qt::KeyboardModifiers keys) {
    const QRect box = window_->figureRegistry().fieldBox(figure);
    const QPoint grab = box.center() - box.topLeft();
    QWidget* viewport = window_->scrollBox->viewport();
    const QPoint at = window_->scrollBox->viewportTransform().map(QPointF(box.center())).toPoint();
    figure->imageMouseDown(Qt::LeftButton, grab.x(), grab.y());
    figure->imageDrag(viewport->mapToGlobal(at), keys);
    figure->imageDrag(viewport->mapToGlobal(at + byOnScreen), keys);
    figure->imageMouseUp(Qt::LeftButton);
}

void deliverPostedEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
