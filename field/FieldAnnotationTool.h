#pragma once

#include "field/AnnotationBinding.h"
#include "layout/Annotation.h"
#include "layout/FigureId.h"
#include "layout/GroupDragPlan.h"

#include <QObject>
#include <QPoint>
#include <QPointF>

#include <memory>
#include <optional>
#include <vector>

class FieldAnnotationItems;
class FieldFigureItems;
class FigureCommands;
class LayoutDocument;
class TAnnotationItem;
class TFieldView;
class TInPlaceEditor;

// The drawing tools on the field and what the user does to the annotations
// drawn: with a drawing tool a left-button drag draws a lane or a rectangle
// zone, clicks set a polygon's corners one by one (a double click or Enter
// closes it, Esc drops it), a click opens a note's editor there; the tool
// stays until Esc or the select tool. With the select tool an annotation is
// selected, moved with the whole selection (bunkers too) and reshaped by a
// handle as a bunker is dragged, shown as it goes and one step when let go,
// and a double click edits a note's text or a bunker's name in place. The
// chosen colour, width and arrow go to new annotations and, one step, to the
// selected ones.
class FieldAnnotationTool : public QObject, public AnnotationBinding {
    Q_OBJECT
public:
    enum class Tool { select, lane, rectangle, polygon, note };

    FieldAnnotationTool(LayoutDocument& document, FigureCommands& commands,
                        FieldFigureItems& figures, FieldAnnotationItems& annotations,
                        TFieldView* view, QObject* parent = nullptr);
    ~FieldAnnotationTool() override;

    Tool tool() const { return tool_; }
    void setTool(Tool tool);

    AnnotationColour colour() const { return colour_; }
    AnnotationWidth width() const { return width_; }
    bool arrow() const { return arrow_; }
    void setColour(AnnotationColour colour);
    void setWidth(AnnotationWidth width);
    void setArrow(bool arrow);
    // What the palette shows: the style the selected annotations share
    // (none where they differ), or with none selected the tool's own.
    struct Style {
        std::optional<AnnotationColour> colour;
        std::optional<AnnotationWidth> width;
        std::optional<bool> arrow;
    };
    Style shownStyle() const;

    // Closes the polygon being drawn (with at least three corners); whether
    // one was being drawn.
    bool finishPolygon();
    // Esc: drops what is being drawn or typed, or else leaves a drawing
    // tool for the select tool; whether it did either.
    bool cancel();
    // Whether an annotation is being drawn, dragged or typed.
    bool isBusy() const;

    // Opens the name editor of the figure; what Enter applies is one step.
    void editName(FigureId id);
    // Opens the text editor of the note.
    void editNote(AnnotationId id);
    TInPlaceEditor* editor() const { return editor_; }
    // What is being drawn, and with symmetry its twin, as the field shows
    // them before they are added; none when nothing is being drawn.
    std::vector<Annotation> drafts() const;

    void annotationPressed(TAnnotationItem& item, QPointF fieldPos, Qt::KeyboardModifiers keys,
                           int handle) override;
    void annotationDragged(TAnnotationItem& item, QPointF fieldPos,
                           Qt::KeyboardModifiers keys) override;
    void annotationReleased(TAnnotationItem& item) override;
    void annotationDoubleClicked(TAnnotationItem& item) override;

Q_SIGNALS:
    void toolChanged(Tool tool);
    // shownStyle() changed, or may have.
    void styleShown();
    // A drag showed annotations somewhere else.
    void dragMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Drag {
        AnnotationId grabbed = 0;
        QPointF from;
        // How the grabbed one follows the plan's shift.
        GroupDragPlan::Follow follow = GroupDragPlan::Follow::along;
        std::optional<GroupDragPlan> plan;
        QPoint shift;
    };
    struct Reshape {
        AnnotationId id = 0;
        int index = 0;
        std::optional<QPoint> point;
    };

    bool drawPress(QPointF fieldPos);
    void drawMove(QPointF fieldPos);
    void drawRelease(QPointF fieldPos);
    void drawDoubleClick();
    void showDraft(const std::vector<QPoint>& points, AnnotationKind kind);
    void showDraftItem(std::unique_ptr<TAnnotationItem>& item, const Annotation& shown);
    void dropDraft();
    Annotation styled(AnnotationKind kind, std::vector<QPoint> points) const;
    QPoint onPlan(QPointF fieldPos) const;
    bool doubleClickOnFigure(QPoint viewportPos);
    void addNoteAt(QPoint point);
    void planDrag();
    void showDrag(QPointF fieldPos);
    void showReshape(QPointF fieldPos);
    void forgetGesture();
    void abandonIfMoving(const QList<quint32>& ids, GroupDragPlan::Layer layer);
    void selectTouched(const QRectF& area, Qt::KeyboardModifiers keys);

    LayoutDocument& document_;
    FigureCommands& commands_;
    FieldFigureItems& figures_;
    FieldAnnotationItems& annotations_;
    TFieldView* view_;
    Tool tool_ = Tool::select;
    AnnotationColour colour_ = AnnotationColour::red;
    AnnotationWidth width_ = AnnotationWidth::thin;
    bool arrow_ = true;
    // A lane or rectangle being dragged out, or a polygon's corners so far.
    std::vector<QPoint> drawn_;
    bool pressed_ = false;
    std::unique_ptr<TAnnotationItem> draft_;
    std::unique_ptr<TAnnotationItem> draftTwin_;
    std::optional<Drag> drag_;
    std::optional<Reshape> reshape_;
    // A plain press on an annotation of a larger selection keeps the
    // selection for a drag; released without moving, only it stays chosen.
    AnnotationId narrowOnRelease_ = 0;
    TInPlaceEditor* editor_;
};
