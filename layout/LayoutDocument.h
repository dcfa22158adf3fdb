#pragma once

#include "field/pictures/TPNGObject.h"
#include "layout/FieldDocument.h"
#include "layout/FieldGeometry.h"
#include "layout/FigureEdit.h"
#include "layout/FigureId.h"
#include "layout/LayoutModel.h"
#include "layout/LayoutSelection.h"
#include "layout/SymmetryTwins.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QUndoStack>

#include <functional>
#include <optional>

// The layout as a document: the model of what is on the field and on the
// sheet, the selection beside it, and the undo history of the commands that
// change it. Every change the user makes is a command pushed onto the
// history, which makes it; a document opened whole is put in place and
// starts the history afresh. Commands name figures by their identities,
// never by list places that a delete shifts. Needs no window: the export,
// the files and the recovery copy read it as they read a window's.
class LayoutDocument : public QObject {
    Q_OBJECT
public:
    explicit LayoutDocument(const TPNGObject& defaultLogo, const FieldGeometry& geometry = {},
                            QObject* parent = nullptr);

    LayoutModel& model() { return model_; }
    const LayoutModel& model() const { return model_; }
    LayoutSelection& selection() { return selection_; }
    const LayoutSelection& selection() const { return selection_; }
    QUndoStack& undoStack() { return undoStack_; }
    const FieldGeometry& geometry() const { return geometry_; }

    // The layout as it is now.
    FieldDocument document() const { return model_.document(); }
    // Puts the document in place; the history starts afresh from it.
    void load(const FieldDocument& document);
    // The same for a layout that was never saved as it is (a recovered one).
    void loadUnsaved(const FieldDocument& document);
    // An empty field with the default texts and logo, as one undoable step.
    // switched runs after the step is made or made again (true) and after
    // it is undone (false), for what belongs with the layout outside it
    // (its file).
    void newLayout(const std::function<void(bool isNew)>& switched = {});

    // The logo the sheet shows: the user's own, or the built-in one.
    const TPNGObject& logo() const { return logo_; }
    // The user's own logo, from its PNG file's bytes and their decoded
    // picture, as one undoable step.
    void replaceLogo(const QByteArray& png, const TPNGObject& picture);
    // The sheet's texts (typing merges into one step per text) and the
    // labels' background, each as a step.
    void setEventName(const QString& text);
    void setEventLocation(const QString& text);
    void setLabelsTransparent(bool transparent);
    // Whether the exported sheet shows the annotations, as a step.
    void setAnnotationsOnSheet(bool shown);
    // The sheet's settings without a step: what the sheet's own boxes show
    // when the program writes to them.
    void writeSheetWithoutStep(const SheetSettings& sheet) { model_.setSheet(sheet); }

    // Makes the edit as one step; steps with the same merge id over the same
    // figures, one after the other (a run of nudges), become one. Figures
    // the edit adds come selected. An empty edit is no step. With between,
    // the first time the figures it adds join one by one, between runs
    // after each.
    void edit(FigureEdit edit, const QString& text, int mergeId = -1,
              std::function<void()> between = {});
    // The same, the selection left as it is, now and when the step is undone
    // or made again: the figures it adds or takes away are symmetry's own
    // (a twin gained, a pair become one), not the user's choice.
    void editKeepingSelection(FigureEdit edit, const QString& text, int mergeId = -1);
    // Appends the figures in their order as one step; they come selected.
    // Returns their identities.
    QList<FigureId> addFigures(const LayoutSnapshot& figures, const QString& text);
    // Removes the figures as one step.
    void removeFigures(const QList<FigureId>& ids, const QString& text);
    // Gives the figures these states as one step; figures that already are
    // so are left out of it.
    void changeFigures(const std::vector<std::pair<FigureId, LayoutFigure>>& states,
                       const QString& text, int mergeId = -1);
    // Gives a figure this state without a step: what a figure's own
    // accessors write.
    void placeWithoutStep(FigureId id, const LayoutFigure& state);

    // Whether edits of a figure are repeated, mirrored, on its twin.
    bool isSymmetric() const { return model_.sheet().symmetric; }
    // Switches symmetry as one step; switching on may add mirror images
    // (the twins still missing) in the same step.
    void setSymmetric(bool on, const LayoutSnapshot& twinsToAdd = {});
    // The field's symmetry about its centre line.
    SymmetryTwins symmetry() const { return geometry_.symmetry(); }
    // Each figure's twin, as the figures stand now; empty with symmetry off.
    QHash<FigureId, FigureId> currentTwins() const;

    bool isModified() const { return !undoStack_.isClean(); }
    void markSaved() { undoStack_.setClean(); }
    // The file it was saved in no longer holds it (another window or
    // program replaced it): unsaved, and undoing back no longer makes it
    // saved.
    void markUnsaved() { undoStack_.resetClean(); }

Q_SIGNALS:
    // The layout or the sheet changed: by the user, by undo or redo, or by
    // opening a document.
    void changed();
    void logoChanged();
    void modifiedChanged(bool modified);
    void symmetryChanged(bool on);

private:
    void changeSheet(const QString& text, const std::function<void(SheetSettings&)>& change,
                     int mergeId = -1);
    // Follows the sheet's logo and symmetry, which change by commands, undo
    // and opening alike.
    void followSheet();
    TPNGObject pictureOf(const std::optional<QByteArray>& png) const;

    const TPNGObject defaultLogo_;
    const FieldGeometry geometry_;
    LayoutModel model_;
    LayoutSelection selection_;
    TPNGObject logo_;
    std::optional<QByteArray> shownLogoPng_;
    // The picture of the logo last replaced, so that its step need not
    // decode it again.
    std::optional<std::pair<QByteArray, TPNGObject>> decoded_;
    bool shownSymmetric_ = false;
    QUndoStack undoStack_;
};
