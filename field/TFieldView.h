#pragma once

#include "base/RulerScale.h"
#include "base/RulerTicks.h"

#include <QGraphicsView>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QGraphicsLineItem;
class QGraphicsScene;
class QRubberBand;
class TFieldRuler;
class TMeasureLine;

// The scrolling field area. Its scene is in field coordinates (origin at the
// field picture's top-left corner); positions handed out to the rest of the
// program are viewport coordinates, i.e. field coordinates minus the scroll
// positions. The view may be zoomed: then only the drawing scales, and every
// position and scroll position handed out stays in field pixels. Rulers
// along its top and left edges, once given their scales, lie outside the
// viewport and never scroll.
class TFieldView : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr int scrollArrowStep = 4;

    explicit TFieldView(QWidget* parent = nullptr);
    ~TFieldView() override;

    QGraphicsScene* fieldScene() const { return scene_; }

    // The scrollable extent: the field picture's rectangle.
    void setFieldSize(QSize size);

    int scrollX() const;
    int scrollY() const;
    void setScrollX(int value);
    void setScrollY(int value);
    int maxScrollX() const;
    int maxScrollY() const;

    // 1 shows the field pixel for pixel.
    qreal zoom() const { return zoom_; }
    // Whether the zoom follows the area's size so that the whole field shows.
    bool fitsField() const { return fitting_; }
    // Zooms so that the field point shown at anchor (a viewport position;
    // none: the viewport's centre) stays where it is. Leaves fitting.
    void setZoom(qreal factor, std::optional<QPointF> anchor = std::nullopt);
    void zoomIn();
    void zoomOut();
    // Shows the whole field, now and whenever the area's size changes,
    // until another zoom is chosen.
    void fitField();

    // The area's outer size, scroll bars included and the rulers left out,
    // in field pixels.
    QSize fieldAreaSize() const;
    // The field point shown at a viewport position.
    QPointF fieldPointAt(QPointF viewportPos) const;
    // The viewport coordinates (field pixels) of a viewport position.
    QPoint areaPointAt(QPoint viewportPos) const;
    // The part of the field that shows, in field coordinates.
    QRect visibleFieldRect() const;
    // Scrolls by screen pixels, whatever the zoom; whether anything moved.
    bool scrollByPixels(QPoint delta);

    // How often the view has scrolled or zoomed: each time the pixels on the
    // screen moved without the items painting them again.
    quint64 scrollCount() const { return scrollCount_; }

    // Every item placed on the field stacks above those placed before it.
    qreal nextZ() { return ++topZ_; }

    // The measuring tool: while on, a left-button drag anywhere on the
    // field draws a measuring line instead of acting on what lies there.
    // A drag with Ctrl on the empty field draws one too.
    bool isMeasuring() const { return measuring_; }
    void setMeasuring(bool on);
    // The line drawn last, in field coordinates; none once cleared.
    std::optional<QLineF> measureLine() const;
    void setMeasureText(const QString& text);
    void clearMeasure();

    // Thin lines across the field where a dragged figure's centre was
    // drawn to: an upright one at this x, a level one at this y (field
    // coordinates); none hides it. Only on the screen.
    void showGuides(std::optional<double> upright, std::optional<double> level);
    std::optional<double> shownUprightGuide() const;
    std::optional<double> shownLevelGuide() const;

    // Rulers along the area's top and left edges, in the unit of these
    // scales (in field pixels: along the field's length, across it); each
    // marks its scale's stretch, with labels at steps of 1, 2 or 5 times a
    // power of ten that never crowd at the present zoom. Given again, as
    // when the unit changes, they show the new scales.
    void setRulers(const RulerScale& along, const RulerScale& across);
    bool hasRulers() const { return rulerTop_ != nullptr; }
    // What the rulers show now: the marks along the top edge (horizontal)
    // or the left edge, in viewport pixels, and the labelled step in tenths
    // of the unit.
    std::vector<RulerTick> rulerTicks(Qt::Orientation orientation) const;
    int rulerStepTenths() const;
    TFieldRuler* ruler(Qt::Orientation orientation) const;
    TFieldRuler* rulerCorner() const { return rulerCorner_; }
    // Labels on the top ruler are this far apart at least, and this far
    // clear of each other; small marks at least minorSpacing.
    static constexpr double labelSpacing = 36;
    static constexpr double labelGap = 10;
    static constexpr double minorSpacing = 6;

    // Names of the controls on the field: valid identifiers, unique in the
    // area. Throws the toolkit's naming errors; the old name stays then.
    void renameComponent(const QObject* owner, const QString& oldName, const QString& newName);
    void releaseComponentName(const QString& name);

Q_SIGNALS:
    // The main window turns wheel notches into scrolling itself; the event
    // counts as handled.
    void wheelTurned(QWheelEvent* event);
    void zoomChanged(qreal factor, bool fitting);
    // A left-button drag that began on the empty field drew this rectangle
    // (field coordinates), with these keys held at the press.
    void areaChosen(const QRectF& fieldRect, Qt::KeyboardModifiers modifiers);
    // A left click on the empty field, without a drag.
    void emptyClicked(Qt::KeyboardModifiers modifiers);
    // The measuring line was drawn or changed (field coordinates); the
    // listener labels it with setMeasureText.
    void measureChanged(const QLineF& fieldLine);

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Whether the wheel event went to the listener.
    bool handOverWheel(QWheelEvent* event);
    void startMeasure(QPointF viewportPos);

    void applyZoom(qreal factor, QPointF anchor);
    QRectF fieldRect() const;
    // The area's size without the rulers.
    QSize sizeBesideRulers() const;
    void placeRulers();
    void updateRulers();
    void showPointerOnRulers(std::optional<QPoint> viewportPos);
    // A scale seen through the view's present zoom and scroll.
    RulerScale viewed(const RulerScale& scale, Qt::Orientation orientation) const;

    QGraphicsScene* scene_;
    qreal zoom_ = 1.0;
    bool fitting_ = false;
    qreal topZ_ = 0;
    quint64 scrollCount_ = 0;
    QHash<QString, const QObject*> names_;
    // A drag over the empty field: where it began (viewport pixels) and the
    // keys held then; the band shows the rectangle it draws.
    std::optional<QPoint> bandStart_;
    Qt::KeyboardModifiers bandKeys_;
    QRubberBand* band_ = nullptr;
    bool measuring_ = false;
    // Drawing a measuring line: the drag began there (field coordinates).
    std::optional<QPointF> measureStart_;
    TMeasureLine* measure_ = nullptr;
    QGraphicsLineItem* uprightGuide_ = nullptr;
    QGraphicsLineItem* levelGuide_ = nullptr;
    RulerScale along_;
    RulerScale across_;
    // The labelled step last worked out, and the pixels a unit took then:
    // measuring labels costs more than the marks themselves.
    mutable double stepForPixels_ = 0;
    mutable int step_ = 0;
    TFieldRuler* rulerTop_ = nullptr;
    TFieldRuler* rulerLeft_ = nullptr;
    TFieldRuler* rulerCorner_ = nullptr;
};
