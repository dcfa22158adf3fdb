#pragma once

#include "layout/SightSettings.h"

#include <QObject>
#include <QPointF>

#include <optional>

class LayoutDocument;
class LiveSight;
class SightMarksItem;
class SightPointItem;
class SightSettingsCommands;
class SightShadeItem;
class TFieldView;

// The sight tool on the field: the shade of what the eye cannot see, the
// seen or hidden mark of every bunker, the eye and the two start points.
// A press on the bare field puts the eye there, the eye can be dragged
// anywhere in the playing area, a start point dragged and let go moves as
// one step of the layout (its twin with it on a symmetric field), a start
// point clicked becomes the eye, and one clicked with the right button goes
// back to the middle of its end. Nothing of it is the layout's or
// the sheet's: it only shows while the tool is on.
class FieldSightLayer : public QObject {
    Q_OBJECT
public:
    // The shade lies just above the item at planZ, the field's plan, and
    // below the figures, which stack above it a whole step each.
    FieldSightLayer(LiveSight& sight, SightSettingsCommands& commands,
                    const LayoutDocument& document, TFieldView* view, qreal planZ,
                    QObject* parent = nullptr);
    ~FieldSightLayer() override;

    bool isShown() const { return shown_; }
    void setShown(bool shown);

    SightShadeItem* shadeItem() const { return shade_; }
    SightMarksItem* marksItem() const { return marks_; }
    SightPointItem* eyeItem() const { return eye_; }
    SightPointItem* startItem(StartSide side) const;

Q_SIGNALS:
    // A start point was moved on the field but the layout refused it.
    void refused(const QString& text);

private:
    void follow();
    void placeStarts();
    // Where a start dragged to wanted shows, and its twin on a symmetric
    // field; kept to the playing area.
    void previewStart(StartSide side, QPointF wanted);
    void releaseStart(StartSide side, QPointF at, bool moved);

    LiveSight& sight_;
    SightSettingsCommands& commands_;
    const LayoutDocument& document_;
    TFieldView* view_;
    bool shown_ = false;
    // Owned by the view's scene.
    SightShadeItem* shade_ = nullptr;
    SightMarksItem* marks_ = nullptr;
    SightPointItem* eye_ = nullptr;
    SightPointItem* leftStart_ = nullptr;
    SightPointItem* rightStart_ = nullptr;
};
