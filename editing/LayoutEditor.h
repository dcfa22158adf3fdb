#pragma once

#include "editing/FieldDocument.h"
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
// undo history. It records what the user does to the figures (through the
// registry) and to the sheet's settings (through the tools panel) as
// undoable steps, and puts a whole document in place when one is opened.
// Steps name figures by their place in the list, which undoing and redoing
// in order keeps valid.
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

    // Gives a figure this state as one step; steps with the same merge id
    // one after the other (nudges of one figure) become one.
    void changeFigure(TFieldFigure* figure, const LayoutFigure& state, const QString& text,
                      int mergeId = -1);

    bool isModified() const { return !undoStack_.isClean(); }
    void markSaved() { undoStack_.setClean(); }

Q_SIGNALS:
    // The layout or the sheet changed: by the user, by undo or redo, or by
    // opening a document.
    void changed();
    void logoChanged();
    void modifiedChanged(bool modified);

private:
    void connectRegistry();
    void connectPanel();
    void push(const QString& text, std::function<void()> undo, std::function<void()> redo,
              bool alreadyDone, int mergeId = -1);
    // Runs a change that must not be recorded, then takes note of the
    // figures' states.
    void applying(const std::function<void()>& change);
    void noteFigures();
    bool recording() const { return applying_ == 0; }

    void figureAdded(TFieldFigure* figure);
    void figureRemoved(TFieldFigure* figure, int index);
    void figureMoved(TFieldFigure* figure, QRect from);
    void figureTurned(TFieldFigure* figure);
    void aboutToClear();

    void putDocument(const FieldDocument& document);
    void putLabelMode(bool transparent);
    void putEventName(const QString& text);
    void putEventLocation(const QString& text);
    void putLogo(const std::optional<QByteArray>& png, const TPNGObject& picture);

    FigureRegistry& registry_;
    TToolsPanel& panel_;
    const TPNGObject defaultLogo_;
    TPNGObject logo_;
    std::optional<QByteArray> logoPng_;
    QString eventName_;
    QString eventLocation_;
    // Each figure's state as last recorded, for the step a turn makes.
    QHash<TFieldFigure*, LayoutFigure> known_;
    int applying_ = 0;
    QUndoStack undoStack_;
};
