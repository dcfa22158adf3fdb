#pragma once

#include "editing/ClipboardFragmentFetch.h"
#include "editing/FigureEdit.h"
#include "editing/FigureId.h"
#include "editing/GroupDragPlan.h"
#include "editing/LayoutSnapshot.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

class FigureRegistry;
class LayoutEditor;
class QMimeData;

// What the user does to many figures at once, each as one undo step: adding
// a kind from the toolbar, deleting, turning and nudging the selection, and
// the clipboard (copy, cut, paste, duplicate). Figures added come selected.
// With symmetry on every such edit is repeated, mirrored, on the twins
// across the centre line, in the same step.
class FigureCommands : public QObject {
    Q_OBJECT
public:
    FigureCommands(FigureRegistry& registry, LayoutEditor& editor, QObject* parent = nullptr);

    // A new figure of the kind centred at centre (viewport coordinates);
    // nothing, silently, when the field is full.
    void addKind(const QString& code, QPoint centre);
    void deleteSelection();
    // Turns every selected figure about its own centre: +1 a step clockwise,
    // -1 a step back.
    void turnSelection(int steps);
    // Moves the selection together, as far as its limits let the whole group.
    void nudgeSelection(QPoint by);

    void copySelection();
    void cutSelection();
    // Adds the figures on the clipboard, if it holds a fragment of figures:
    // centred on the field point at, or otherwise beside where they were
    // copied from (a metre further at each paste of the same figures).
    void paste(std::optional<QPointF> at = std::nullopt);
    void paste(const QMimeData& data, std::optional<QPointF> at = std::nullopt);
    // Figures fetched from the clipboard: of the program's own type, or text
    // that may be a fragment (anything else is left alone without a word).
    void pasteBytes(const QByteArray& bytes, bool ownType, std::optional<QPointF> at);
    // Copies of the selection beside it, without the clipboard.
    void duplicateSelection();

    // One metre of field, rounded to field pixels, across and along: how far
    // pasted and duplicated copies stand off their originals.
    QPoint besideOffset() const;
    // The boxes moved by shift as a group, stopping whole at the drag limits.
    LayoutSnapshot placedGroup(const LayoutSnapshot& figures, QPoint shift) const;

    // The figures that move with a drag of leader (or, for none, with the
    // keys) when the chosen ones move: each with how it follows. With
    // symmetry on, their twins follow mirrored, and a figure on the centre
    // line moves only along it.
    std::vector<GroupDragPlan::Member> groupOf(const QList<FigureId>& chosen,
                                               FigureId leader = 0) const;
    // What a drag of the figure moves: the selection if the figure is in
    // it, or the figure alone; and their twins.
    std::vector<GroupDragPlan::Member> dragGroup(FigureId dragged) const;
    // The figures with their twins' mirror images added, for those off the
    // centre line, when symmetry is on.
    LayoutSnapshot withTwins(const LayoutSnapshot& figures) const;

    // Nudges merge into one step while the same figures are nudged.
    static constexpr int nudgeMergeId = 1000;

Q_SIGNALS:
    // Something the user should read in the status line.
    void message(const QString& text);
    // Why the last command did nothing: to be read before later reports
    // replace it.
    void refused(const QString& text);

private:
    LayoutSnapshot selectedFigures() const;
    // Adds the figures as one step when the field has room for them;
    // otherwise adds nothing and says why.
    bool addIfRoom(const LayoutSnapshot& figures, const QString& text);

    FigureRegistry& registry_;
    LayoutEditor& editor_;
    // The fragment last pasted, and how many times in a row: repeated
    // pastes cascade instead of stacking.
    QByteArray lastPasted_;
    int pasteRun_ = 0;
    std::optional<QPointF> pasteAt_;
    ClipboardFragmentFetch clipboard_;
};
