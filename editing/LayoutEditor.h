#pragma once

#include "editing/FieldDocument.h"
#include "editing/FigureEdit.h"
#include "editing/FigureId.h"
#include "editing/SymmetryTwins.h"
#include "field/pictures/TPNGObject.h"

#include <QHash>
#include <QObject>
#include <QUndoStack>

#include <functional>
#include <optional>

class FigureRegistry;
class TFieldFigure;
class TToolsPanel;

// The layout as a document: what is on the field and on the sheet, with an
// undo history. Commands on the figures are pushed as undoable steps that
// make the change; what a figure does by itself (a drag, its own turn and
// delete buttons) and the sheet's settings (through the tools panel) are
// recorded as steps already made. A document opened whole is put in place.
// Steps name figures by their identities, never by list places that a
// delete shifts.
class LayoutEditor : public QObject {
    Q_OBJECT
public:
    LayoutEditor(FigureRegistry& registry, TToolsPanel& panel, const TPNGObject& defaultLogo,
                 QObject* parent = nullptr);

    QUndoStack& undoStack() { return undoStack_; }

    // The layout as it is now.
    FieldDocument document() const;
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

    // Runs a command that appends figures (mirroring) and records what it
    // added as one step, also when it fails part way.
    void recordAppending(const QString& text, const std::function<void()>& command);

    // Makes the edit as one step; steps with the same merge id over the same
    // figures, one after the other (a run of nudges), become one. Figures
    // the edit adds come selected. An empty edit is no step.
    void edit(FigureEdit edit, const QString& text, int mergeId = -1);
    // Appends the figures in their order as one step; they come selected.
    // Returns their identities.
    QList<FigureId> addFigures(const LayoutSnapshot& figures, const QString& text);
    // Removes the figures as one step.
    void removeFigures(const QList<FigureId>& ids, const QString& text);
    // Gives the figures these states as one step.
    void changeFigures(const std::vector<std::pair<FigureId, LayoutFigure>>& states,
                       const QString& text, int mergeId = -1);
    // Gives a figure this state as one step.
    void changeFigure(TFieldFigure* figure, const LayoutFigure& state, const QString& text,
                      int mergeId = -1);

    // Whether edits of a figure are repeated, mirrored, on its twin.
    bool isSymmetric() const { return symmetric_; }
    // Switches symmetry as one step; switching on may add mirror images
    // (the twins still missing) in the same step.
    void setSymmetric(bool on, const LayoutSnapshot& twinsToAdd = {});
    // The field's symmetry about its centre line.
    SymmetryTwins symmetry() const;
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
    void connectRegistry();
    void connectPanel();
    void push(const QString& text, std::function<void()> undo, std::function<void()> redo,
              bool alreadyDone, int mergeId = -1);
    void pushEdit(FigureEdit edit, const QString& text, bool alreadyDone, int mergeId = -1);
    void applyEdit(const FigureEdit& edit);
    // Runs a change that must not be recorded, then takes note of the
    // figures' states.
    void applying(const std::function<void()>& change);
    void noteFigures();
    bool recording() const { return applying_ == 0; }

    void figureAdded(TFieldFigure* figure);
    void figureRemoved(TFieldFigure* figure, int index);
    void figuresMoved(const QList<QPair<FigureId, QRect>>& from);
    void figureTurned(TFieldFigure* figure);
    void aboutToClear();

    void putDocument(const FieldDocument& document, bool withFigures = true);
    void putLabelMode(bool transparent);
    void putEventName(const QString& text);
    void putEventLocation(const QString& text);
    void putLogo(const std::optional<QByteArray>& png, const TPNGObject& picture);
    void putSymmetric(bool on);
    // The twin a figure had before the change being recorded, with symmetry
    // on; 0 for none or itself.
    FigureId knownTwinOf(FigureId id) const;

    FigureRegistry& registry_;
    TToolsPanel& panel_;
    const TPNGObject defaultLogo_;
    TPNGObject logo_;
    std::optional<QByteArray> logoPng_;
    QString eventName_;
    QString eventLocation_;
    bool symmetric_ = false;
    // Each figure's state as last recorded, for the step a turn makes.
    QHash<FigureId, LayoutFigure> known_;
    int applying_ = 0;
    QUndoStack undoStack_;
};
