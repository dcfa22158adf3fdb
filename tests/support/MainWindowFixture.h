#pragma once

#include "app/mainUnit.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

class TFieldFigure;
class TFreeManager;

// A main window as the program builds it, without update checks or dialogs,
// with settings of its own:
// the deferred-release manager exists, failures shown by the default error
// display are collected in `errors`, the file choosers answer with
// `exportPath` (in `exportFormat`), `pdfPath` (on `pdfPaper`, with the set-up
// pages unless `pdfWithCrewPages` is cleared, with the "Обзор" pages seen
// from `pdfEyeHeight` when `pdfWithSightPages` is set, the players' page
// when `pdfWithPlayersPage` is set) and `logoPath`, and the print
// dialog with `printerSetUp` (none cancels). The name the picture and PDF
// dialogs were last offered is kept in `suggestedName`.
class MainWindowFixture {
public:
    // options: as the fixture sets them up, before the window is made.
    explicit MainWindowFixture(const std::function<void(TmainForm::Options&)>& adjust = {});
    ~MainWindowFixture();

    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    TmainForm& window() { return *window_; }
    // Closes the window with its close button's command and destroys it,
    // as the program's end does; window() is gone afterwards.
    void closeWindow();

    // Resizes the window so that the field area beside its rulers has
    // exactly this size.
    void setFieldAreaSize(QSize size);
    // What the rulers take of the field area: the left one's width, the
    // top one's height.
    QSize rulerSpace() const;

    // Clicks the toolbar button of the kind and returns the new figure.
    TFieldFigure* clickKind(int kindNumber);

    // Opens a layout of these figures with the whole field showing at 100 %,
    // so that viewport pixels are field pixels; the history starts afresh.
    void openFigures(const LayoutSnapshot& figures, bool symmetric = false);
    // Selects the figures at these places in the list.
    void selectAt(const QList<int>& indices);
    // Presses the figure where its box's middle shows, moves the pointer
    // there and then by byOnScreen with keys held, and lets go: a drag as
    // the pointer makes it, at whatever zoom.
    void dragFigure(TFieldFigure* figure, QPoint byOnScreen, Qt::KeyboardModifiers keys = {});

    QStringList errors;
    QString exportPath;
    SheetFileFormat exportFormat = SheetFileFormat::Jpeg;
    QString pdfPath;
    SheetPaper pdfPaper = SheetPaper::A4;
    bool pdfWithCrewPages = true;
    bool pdfWithSightPages = false;
    double pdfEyeHeight = 1.0;
    bool pdfWithPlayersPage = false;
    QString suggestedName;
    QString logoPath;
    // The answer to "save the unsaved changes?" before another layout
    // replaces them, and the layouts it was asked for.
    LayoutFiles::UnsavedChoice unsavedAnswer = LayoutFiles::UnsavedChoice::discard;
    QStringList unsavedQuestions;
    // Answers of the layout file dialogs.
    QString openLayoutPath;
    QString saveLayoutPath;
    // Where the windows keep their unsaved layouts: a folder of the
    // fixture's own unless the options name another.
    QString recoveryFolder() const { return recoveryDir_.path(); }
    // This window's own unsaved-layout copy.
    QString recoveryPath() const;
    // The answers to "restore the layout left unsaved?" in turn, then
    // restoreAnswer; and the questions asked.
    QList<bool> restoreAnswers;
    bool restoreAnswer = false;
    QStringList recoveryQuestions;
    std::function<void(QPrinter&)> printerSetUp;
    // The dialogs are cancelled although a path was picked: what they would
    // have answered must stay untouched.
    bool cancelDialogs = false;
    int exportDialogCalls = 0;
    int pdfDialogCalls = 0;
    int printDialogCalls = 0;

private:
    QTemporaryDir recoveryDir_;
    // The user's settings (units, snapping) live here, not in the real
    // settings file: no test sees what another one left.
    QTemporaryDir settingsDir_;
    std::unique_ptr<TFreeManager> ownManager_;
    std::unique_ptr<TmainForm> window_;
};

// The named child of parent; a missing one fails the test run at once.
template <typename T> T* childNamed(const QObject* parent, const char* name) {
    T* child = parent->findChild<T*>(QLatin1String(name));
    if (child == nullptr) {
        qFatal("no child %s", name);
    }
    return child;
}

// Runs the event loop until posted events (deferred releases) are delivered.
void deliverPostedEvents();

// The record a figure on the field shows, and its box (field coordinates);
// a figure of no record fails the test run at once.
LayoutFigure recordOf(TmainForm& window, const TFieldFigure* figure);
QRect fieldBoxOf(TmainForm& window, const TFieldFigure* figure);
// A figure of the kind with its box's top-left there, the box of the size
// the kind has at step.
LayoutFigure figureAt(const QString& code, QPoint topLeft, quint8 step = 0);
// Gives the record of the figure at this place in the list this state,
// without an undo step.
void setRecordAt(TmainForm& window, int index, const LayoutFigure& state);

// Whether the figure's label lies centred under its picture and its buttons
// at the picture's right, one above the other about its middle, as a figure
// placed alone has them.
bool controlsBesideThePicture(const TFieldFigure* figure);

// The viewport point at local inside the figure's picture.
QPoint pointOnFigure(TFieldFigure* figure, QPoint local);
// A point of the figure's picture control where its picture is opaque, the
// nearest to the picture's middle: presses on see-through pixels go to what
// lies beneath.
QPoint opaqueSpotOf(TFieldFigure* figure);
