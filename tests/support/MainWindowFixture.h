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

// A main window as the program builds it, without update checks or dialogs:
// the deferred-release manager exists, failures shown by the default error
// display are collected in `errors`, the file choosers answer with
// `exportPath` (in `exportFormat`), `pdfPath` (on `pdfPaper`) and `logoPath`,
// and the print dialog with `printerSetUp` (none cancels).
class MainWindowFixture {
public:
    // options: as the fixture sets them up, before the window is made.
    explicit MainWindowFixture(const std::function<void(TmainForm::Options&)>& adjust = {});
    ~MainWindowFixture();

    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    TmainForm& window() { return *window_; }

    // Resizes the window so that the field area has exactly this size.
    void setFieldAreaSize(QSize size);

    // Clicks the toolbar button of the kind and returns the new figure.
    TFieldFigure* clickKind(int kindNumber);

    QStringList errors;
    QString exportPath;
    SheetFileFormat exportFormat = SheetFileFormat::Jpeg;
    QString pdfPath;
    SheetPaper pdfPaper = SheetPaper::A4;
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
