/*
 * Runs a real main window for tests, with its dialogs answered from the fixture's fields and its
 * error messages collected in a list. The constructor sets up the shared state (figure manager,
 * error sink, settings path) before it makes the window, and the destructor takes the window down
 * before the manager and the sink. The callbacks read the fields when they are called, so a test
 * can change an answer while the window is open. The free functions at the end read or change
 * figures through the window's layout model and its items.
 */
#include "support/MainWindowFixture.h"

#include "base/ErrorDisplay.h"
#include "editing/recovery/RecoveryKeeper.h"
#include "field/FieldFigureItems.h"
#include "field/TFieldFigure.h"
#include "field/TFieldRuler.h"
#include "field/TFieldView.h"
#include "field/TFreeManager.h"
#include "field/pictures/FigureTurn.h"
#include "layout/LayoutDocument.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTest>
#include <QToolButton>

MainWindowFixture::MainWindowFixture(const std::function<void(TmainForm::Options&)>& adjust) {
    // A manager that exists already is used and left alone: ownManager_ stays empty, and the
    // destructor goes by that.
    if (FreeManager == nullptr) {
        ownManager_ = std::make_unique<TFreeManager>();
        FreeManager = ownManager_.get();
    }
    ErrorDisplay::setSink([this](const QString& message) { errors.append(message); });
    // The path affects QSettings objects made after this call, so it is set before the window
    // exists.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    TmainForm::Options options;
    // The callbacks capture this, so the fixture must stay at its address for as long as the
    // window lives.
    options.chooseExportFile = [this](QWidget*,
                                      const QString& suggested) -> std::optional<SheetFileChoice> {
        // Counted before the cancel check, so cancelled dialogs count as well. The PDF and print
        // callbacks do the same.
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
        SheetPdfChoice choice{pdfPath, pdfPaper, pdfWithCrewPages, pdfWithSightPages, pdfEyeHeight};
        choice.withPlayersPage = pdfWithPlayersPage;
        return choice;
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
    // Queued answers go first, in order, and then restoreAnswer serves for the rest: with two
    // queued, the third question gets restoreAnswer.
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
    // Runs after the defaults are filled in, so a test can replace any of them, the callbacks
    // included.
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
    // The figures are freed while the window is still there, and FreeManager stays set until the
    // window is gone.
    if (ownManager_) {
        ownManager_->freeAll();
    }
    window_.reset();
    if (ownManager_) {
        FreeManager = nullptr;
        ownManager_.reset();
    }
    // Cleared last, so that messages from the teardown still reach errors, and before errors
    // itself is destroyed.
    ErrorDisplay::setSink({});
}

// window_ is null afterwards, so the methods that use the window must not be called again. The
// destructor can still run.
void MainWindowFixture::closeWindow() {
    window_->closeForm();
    window_.reset();
}

QString MainWindowFixture::recoveryPath() const {
    return window_->recoveryKeeper().store().path();
}

// The difference between window and scroll box is taken as constant. With a window 1500 wide, a
// scroll box of 1400 and a ruler of 20, a field width of 1320 needs 1320 + 20 + 100 = 1440.
void MainWindowFixture::setFieldAreaSize(QSize size) {
    const QSize chrome = window_->size() - window_->scrollBox->size();
    window_->resize(size + rulerSpace() + chrome);
}

QSize MainWindowFixture::rulerSpace() const {
    const TFieldView* area = window_->scrollBox;
    if (!area->hasRulers()) {
        return {};
    }
    // The vertical ruler narrows the field by its width, and the horizontal one lowers it by its
    // height.
    return {area->ruler(Qt::Vertical)->width(), area->ruler(Qt::Horizontal)->height()};
}

TFieldFigure* MainWindowFixture::clickKind(int kindNumber) {
    for (QToolButton* button : window_->figureButtons) {
        if (button->property("kindNumber").toInt() == kindNumber) {
            const int before = static_cast<int>(window_->fieldFigures.size());
            button->click();
            // The new figure is known by the list having grown, and is taken from its end. A click
            // that adds nothing gives null, as does a kind with no button.
            if (window_->fieldFigures.size() > before) {
                return window_->fieldFigures.last();
            }
            return nullptr;
        }
    }
    return nullptr;
}

void MainWindowFixture::openFigures(const LayoutSnapshot& figures, bool symmetric) {
    // Sized before the load, so that the figures arrive in a field area already at its final size.
    setFieldAreaSize(QSize(1320, 1071));
    FieldDocument document;
    document.figures = figures;
    document.symmetric = symmetric;
    window_->layoutDocument().load(document);
    QCoreApplication::processEvents();
}

// The indices are places in fieldFigures and must be in range. They are turned into ids, which the
// selection works with.
void MainWindowFixture::selectAt(const QList<int>& indices) {
    QList<FigureId> ids;
    for (const int index : indices) {
        ids.append(window_->fieldItems().idOf(window_->fieldFigures.at(index)));
    }
    window_->layoutDocument().selection().set(ids);
}

// Calls the figure's mouse handlers directly. The press takes a point relative to the figure's
// corner, the drags take global screen positions, and byOnScreen is in screen pixels: under a view
// transform that doubles sizes, 40 of them span 20 field units.
void MainWindowFixture::dragFigure(TFieldFigure* figure, QPoint byOnScreen,
                                   Qt::KeyboardModifiers keys) {
    const QRect box = fieldBoxOf(*window_, figure);
    const QPoint grab = box.center() - box.topLeft();
    QWidget* viewport = window_->scrollBox->viewport();
    const QPoint at = window_->scrollBox->viewportTransform().map(QPointF(box.center())).toPoint();
    figure->imageMouseDown(Qt::LeftButton, grab.x(), grab.y());
    // The first drag is at the press point itself; the second carries the whole movement.
    figure->imageDrag(viewport->mapToGlobal(at), keys);
    figure->imageDrag(viewport->mapToGlobal(at + byOnScreen), keys);
    figure->imageMouseUp(Qt::LeftButton);
}

void deliverPostedEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QPoint pointOnFigure(TFieldFigure* figure, QPoint local) {
    return QPoint(figure->figureLeft(), figure->figureTop()) + local;
}

// Finds the fully opaque pixel nearest the middle by Manhattan distance, in image coordinates. On
// a tie the first in row order stays, and (-1, -1) means that no pixel is opaque.
QPoint opaqueSpotOf(TFieldFigure* figure) {
    const QImage& image = figure->imageControl()->shownImage();
    const QPoint middle(image.width() / 2, image.height() / 2);
    QPoint best(-1, -1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255 &&
                (best.x() < 0 ||
                 (QPoint(x, y) - middle).manhattanLength() < (best - middle).manhattanLength())) {
                best = QPoint(x, y);
            }
        }
    }
    return best;
}

LayoutFigure recordOf(TmainForm& window, const TFieldFigure* figure) {
    const FigureId id = window.fieldItems().idOf(figure);
    const std::optional<LayoutFigure> state = window.layoutModel().figure(id);
    if (!state) {
        // qFatal ends the program, so the dereference below has a record to read.
        qFatal("the figure shows no record");
    }
    return *state;
}

QRect fieldBoxOf(TmainForm& window, const TFieldFigure* figure) {
    return recordOf(window, figure).box;
}

LayoutFigure figureAt(const QString& code, QPoint topLeft, quint8 step) {
    // The box is square, with a side that depends on the kind's size and the turn step. The code
    // must be in the catalogue, as its entry is read without a check.
    const int side = figureBoxSide(FigureCatalogue::kindForCode(code)->size, step);
    return {code, QRect(topLeft, QSize(side, side)), step};
}

void setRecordAt(TmainForm& window, int index, const LayoutFigure& state) {
    const FigureId id = window.fieldItems().idOf(window.fieldFigures.at(index));
    window.layoutDocument().placeWithoutStep(id, state);
}

// Compares exact pixels, with halves rounded down. For a picture at (100, 100) of 80 x 60, a label
// 40 wide and buttons 20 high, the label belongs at (120, 160), the rotate button at (180, 120)
// and the delete button right below it at (180, 140).
bool controlsBesideThePicture(const TFieldFigure* figure) {
    const TFieldImage* image = figure->imageControl();
    const TFigureLabel* label = figure->labelControl();
    const TFigureButton* rotate = figure->rotateButton();
    const TFigureButton* remove = figure->deleteButton();
    const int middle = image->top() + image->height() / 2;
    return label->left() == image->left() + image->width() / 2 - label->width() / 2 &&
           label->top() == image->top() + image->height() &&
           rotate->left() == image->left() + image->width() &&
           rotate->top() == middle - rotate->height() / 2 && remove->left() == rotate->left() &&
           remove->top() == middle + remove->height() / 2;
}
