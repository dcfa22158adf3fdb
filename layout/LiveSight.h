#pragma once

#include "layout/FigureId.h"
#include "layout/LayoutSnapshot.h"
#include "layout/SightSettings.h"
#include "layout/sight/SightScene.h"
#include "layout/sight/SightTypes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LayoutDocument;
class ShownFigureFootprints;

// What an eye placed on the layout sees, kept up to date as the layout
// changes. While it is off it follows nothing and works nothing out; once on,
// a notice about some figures places only their footprints again and a
// moved eye costs one look, so that dragging the eye over a full field stays
// well within a frame. Everything runs on the calling thread and is done by
// the time a setter returns: the field paints what is here and never waits.
class LiveSight : public QObject {
    Q_OBJECT
public:
    explicit LiveSight(LayoutDocument& document, QObject* parent = nullptr);
    ~LiveSight() override;

    bool isOn() const { return on_; }
    void setOn(bool on);

    // Where the eye stands, kept to the playing area; none until placed.
    std::optional<QPointF> eye() const { return eye_; }
    void setEye(QPointF fieldPoint);
    double eyeHeight() const { return eyeHeight_; }
    void setEyeHeight(double metres);
    // The eye goes to the start point of that side.
    void lookFrom(StartSide side);

    // Where a drag on its way shows figures (their boxes' left and top),
    // so that the eye sees them there before the drag is let go.
    void setShownPlaces(std::function<QHash<FigureId, QPoint>()> places);
    // The drag showed its figures somewhere else.
    void followShownPlaces();

    // Where the side starts on this layout.
    QPointF start(StartSide side) const;
    // The playing area the eye stays in, in field coordinates, and the
    // point of it nearest to point (edges included).
    QRectF area() const;
    QPointF keptToArea(QPointF point) const;

    // What the eye sees now; none while off or before an eye is placed.
    const std::optional<qv::sight::SightResult>& result() const { return result_; }
    // The engine's figures in the order of the result's, and whose they are.
    const std::vector<qv::sight::SightFigure>& figures() const { return figures_; }
    const std::vector<FigureId>& figureIds() const { return ids_; }
    // Whether the figure is seen from the eye; none without an answer.
    std::optional<bool> isSeen(FigureId id) const;

    // The readout's text: "Обзор: видно 63 % поля · с колена".
    QString readoutText() const;
    // What the user calls an eye height: "с колена", or "глаза на 1,2 м".
    static QString postureName(double metres);

Q_SIGNALS:
    // The answer, the eye, its height or the start points changed.
    void changed();

private:
    void placeAll();
    void placeFigures(const QList<FigureId>& ids);
    // The figure as the field shows it now.
    std::optional<LayoutFigure> shownFigure(FigureId id,
                                            const QHash<FigureId, QPoint>& places) const;
    QHash<FigureId, QPoint> shownPlaces() const;
    void followSheet();
    void look();

    LayoutDocument& document_;
    std::unique_ptr<ShownFigureFootprints> footprints_;
    bool on_ = false;
    std::optional<QPointF> eye_;
    double eyeHeight_;
    SightSettings sight_;
    std::vector<qv::sight::SightFigure> figures_;
    std::vector<FigureId> ids_;
    QHash<FigureId, int> places_;
    std::function<QHash<FigureId, QPoint>()> shownPlaces_;
    // The figures last placed where a drag showed them.
    QList<FigureId> shownMoved_;
    // Made again only when a footprint or a height changed.
    std::unique_ptr<qv::sight::SightScene> scene_;
    std::optional<qv::sight::SightResult> result_;
};
