#include "field/TFieldView.h"

#include "base/AppError.h"
#include "field/FieldZoom.h"
#include "field/TFieldRuler.h"
#include "field/TMeasureLine.h"

#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QRubberBand>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

bool isValidIdentifier(const QString& name) {
    if (name.isEmpty()) {
        return false;
    }
    const auto isLetter = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    };
    if (!isLetter(name.front())) {
        return false;
    }
    for (const QChar c : name) {
        if (!isLetter(c) && !(c >= u'0' && c <= u'9')) {
            return false;
        }
    }
    return true;
}

} // namespace

TFieldView::TFieldView(QWidget* parent) : QGraphicsView(parent), scene_(new QGraphicsScene(this)) {
    setScene(scene_);
    // Figures move in groups of hundreds at a time: an index of where items
    // are would be rebuilt at every step, and a plain list is quick enough
    // for the few thousand items a full field has.
    scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(Qt::white);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    // What changed is repainted as one rectangle around it: a group of
    // hundreds moving at once would otherwise be gathered into a region of
    // thousands of pieces, at a cost growing with their square. A single
    // figure's changes lie close together anyway.
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    setOptimizationFlags(QGraphicsView::DontSavePainterState);
    setMouseTracking(true);
    horizontalScrollBar()->setSingleStep(scrollArrowStep);
    verticalScrollBar()->setSingleStep(scrollArrowStep);
    // A scroll bar would take the wheel itself, with its own step and a page
    // for Ctrl: over the bars the wheel follows the same rule as elsewhere.
    horizontalScrollBar()->installEventFilter(this);
    verticalScrollBar()->installEventFilter(this);
    setFieldSize(QSize(0, 0));
}

TFieldView::~TFieldView() {
    // The controls release their names as they go, so they must go while
    // the name table still exists.
    scene_->clear();
}

void TFieldView::setFieldSize(QSize size) {
    scene_->setSceneRect(0, 0, size.width(), size.height());
    setSceneRect(0, 0, size.width(), size.height());
    updateRulers();
}

// The scroll bars count screen pixels; the rest of the program counts field
// pixels. At 100 % the two are the same numbers.
int TFieldView::scrollX() const {
    return qRound(horizontalScrollBar()->value() / zoom_);
}

int TFieldView::scrollY() const {
    return qRound(verticalScrollBar()->value() / zoom_);
}

void TFieldView::setScrollX(int value) {
    horizontalScrollBar()->setValue(qRound(value * zoom_));
}

void TFieldView::setScrollY(int value) {
    verticalScrollBar()->setValue(qRound(value * zoom_));
}

int TFieldView::maxScrollX() const {
    return qRound(horizontalScrollBar()->maximum() / zoom_);
}

int TFieldView::maxScrollY() const {
    return qRound(verticalScrollBar()->maximum() / zoom_);
}

void TFieldView::setZoom(qreal factor, std::optional<QPointF> anchor) {
    fitting_ = false;
    applyZoom(FieldZoom::clamp(factor), anchor.value_or(QRectF(viewport()->rect()).center()));
}

void TFieldView::zoomIn() {
    setZoom(FieldZoom::stepIn(zoom_));
}

void TFieldView::zoomOut() {
    setZoom(FieldZoom::stepOut(zoom_));
}

void TFieldView::fitField() {
    fitting_ = true;
    applyZoom(FieldZoom::fitting(fieldRect().size().toSize(), sizeBesideRulers()), QPointF(0, 0));
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void TFieldView::applyZoom(qreal factor, QPointF anchor) {
    const QPointF shown = fieldPointAt(anchor);
    const bool changed = factor != zoom_;
    zoom_ = factor;
    // At 100 % the view keeps no transform at all, so the picture on the
    // screen is the very pixels it was before zooming existed.
    setTransform(factor == 1.0 ? QTransform() : QTransform::fromScale(factor, factor));
    // Zoomed out, a field smaller than its area sits in the middle of it
    // rather than leaving a blank band on one side.
    setAlignment(factor < 1.0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    setRenderHint(QPainter::SmoothPixmapTransform, factor != 1.0);
    const int step = std::max(1, qRound(scrollArrowStep * factor));
    horizontalScrollBar()->setSingleStep(step);
    verticalScrollBar()->setSingleStep(step);
    horizontalScrollBar()->setValue(qRound(shown.x() * factor - anchor.x()));
    verticalScrollBar()->setValue(qRound(shown.y() * factor - anchor.y()));
    updateRulers();
    if (changed || fitting_) {
        Q_EMIT zoomChanged(zoom_, fitting_);
    }
}

QRectF TFieldView::fieldRect() const {
    return scene_->sceneRect();
}

QSize TFieldView::sizeBesideRulers() const {
    if (!hasRulers()) {
        return size();
    }
    return size() - QSize(rulerLeft_->width(), rulerTop_->height());
}

QSize TFieldView::fieldAreaSize() const {
    const QSize outer = sizeBesideRulers();
    return {static_cast<int>(outer.width() / zoom_), static_cast<int>(outer.height() / zoom_)};
}

QPointF TFieldView::fieldPointAt(QPointF viewportPos) const {
    return viewportTransform().inverted().map(viewportPos);
}

QPoint TFieldView::areaPointAt(QPoint viewportPos) const {
    const QPointF onField = fieldPointAt(QPointF(viewportPos));
    return QPoint(static_cast<int>(std::floor(onField.x())) - scrollX(),
                  static_cast<int>(std::floor(onField.y())) - scrollY());
}

QRect TFieldView::visibleFieldRect() const {
    const QRectF shown(fieldPointAt(QPointF(0, 0)),
                       fieldPointAt(QPointF(viewport()->width(), viewport()->height())));
    const QRectF visible = shown.intersected(fieldRect());
    // Whole field pixels only: a sliver of a pixel at an edge does not show.
    const QPoint topLeft(static_cast<int>(std::ceil(visible.left())),
                         static_cast<int>(std::ceil(visible.top())));
    const QPoint end(static_cast<int>(std::floor(visible.right())),
                     static_cast<int>(std::floor(visible.bottom())));
    return QRect(topLeft, end - QPoint(1, 1));
}

bool TFieldView::scrollByPixels(QPoint delta) {
    const QPoint before(horizontalScrollBar()->value(), verticalScrollBar()->value());
    horizontalScrollBar()->setValue(before.x() + delta.x());
    verticalScrollBar()->setValue(before.y() + delta.y());
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()) != before;
}

void TFieldView::renameComponent(const QObject* owner, const QString& oldName,
                                 const QString& newName) {
    if (newName == oldName) {
        return;
    }
    if (!isValidIdentifier(newName)) {
        throw AppError(QStringLiteral("'") + newName +
                       QStringLiteral("' is not a valid component name"));
    }
    if (names_.contains(newName)) {
        throw AppError(QStringLiteral("A component named ") + newName +
                       QStringLiteral(" already exists"));
    }
    if (!oldName.isEmpty()) {
        names_.remove(oldName);
    }
    names_.insert(newName, owner);
}

void TFieldView::releaseComponentName(const QString& name) {
    names_.remove(name);
}

bool TFieldView::handOverWheel(QWheelEvent* event) {
    if (!isSignalConnected(QMetaMethod::fromSignal(&TFieldView::wheelTurned))) {
        return false;
    }
    Q_EMIT wheelTurned(event);
    event->accept();
    return true;
}

void TFieldView::wheelEvent(QWheelEvent* event) {
    if (!handOverWheel(event)) {
        event->ignore();
    }
}

void TFieldView::setRulers(const RulerScale& along, const RulerScale& across) {
    along_ = along;
    across_ = across;
    stepForPixels_ = 0;
    if (!hasRulers()) {
        rulerTop_ = new TFieldRuler(TFieldRuler::Edge::top, this);
        rulerLeft_ = new TFieldRuler(TFieldRuler::Edge::left, this);
        rulerCorner_ = new TFieldRuler(TFieldRuler::Edge::corner, this);
        rulerTop_->setObjectName(QStringLiteral("rulerTop"));
        rulerLeft_->setObjectName(QStringLiteral("rulerLeft"));
        rulerCorner_->setObjectName(QStringLiteral("rulerCorner"));
        rulerLeft_->resize(TFieldRuler::leftWidth, 0);
        rulerTop_->resize(0, TFieldRuler::thickness);
        setViewportMargins(TFieldRuler::leftWidth, TFieldRuler::thickness, 0, 0);
        for (TFieldRuler* ruler : {rulerTop_, rulerLeft_, rulerCorner_}) {
            ruler->show();
        }
    }
    rulerCorner_->setUnit(along.unit);
    placeRulers();
    updateRulers();
}

TFieldRuler* TFieldView::ruler(Qt::Orientation orientation) const {
    return orientation == Qt::Horizontal ? rulerTop_ : rulerLeft_;
}

RulerScale TFieldView::viewed(const RulerScale& scale, Qt::Orientation orientation) const {
    const QTransform shown = viewportTransform();
    return orientation == Qt::Horizontal ? scale.viewed(shown.m11(), shown.dx())
                                         : scale.viewed(shown.m22(), shown.dy());
}

int TFieldView::rulerStepTenths() const {
    // One step for both rulers, worked out along the top, where the labels
    // stand side by side: the two scales differ by a fraction of a percent.
    // It depends on the zoom alone, not on the scroll.
    const RulerScale scale = viewed(along_, Qt::Horizontal);
    if (scale.pixelsPerUnit != stepForPixels_) {
        const QFontMetricsF metrics(TFieldRuler::labelFont());
        step_ = RulerTicks::labelStepTenths(
            scale, labelSpacing, labelGap,
            [&metrics](const QString& label) { return metrics.horizontalAdvance(label); });
        stepForPixels_ = scale.pixelsPerUnit;
    }
    return step_;
}

std::vector<RulerTick> TFieldView::rulerTicks(Qt::Orientation orientation) const {
    if (!hasRulers()) {
        return {};
    }
    const int step = rulerStepTenths();
    const RulerScale scale = viewed(orientation == Qt::Horizontal ? along_ : across_, orientation);
    const int length = orientation == Qt::Horizontal ? viewport()->width() : viewport()->height();
    return RulerTicks::marks(scale, step, RulerTicks::minorStepTenths(scale, step, minorSpacing), 0,
                             length);
}

void TFieldView::placeRulers() {
    if (!hasRulers()) {
        return;
    }
    const QRect shown = viewport()->geometry();
    rulerTop_->setGeometry(shown.left(), 0, shown.width(), shown.top());
    rulerLeft_->setGeometry(0, shown.top(), shown.left(), shown.height());
    rulerCorner_->setGeometry(0, 0, shown.left(), shown.top());
}

void TFieldView::updateRulers() {
    if (hasRulers()) {
        rulerTop_->setTicks(rulerTicks(Qt::Horizontal));
        rulerLeft_->setTicks(rulerTicks(Qt::Vertical));
    }
}

void TFieldView::showPointerOnRulers(std::optional<QPoint> viewportPos) {
    if (hasRulers()) {
        rulerTop_->setPointer(viewportPos ? std::optional(viewportPos->x()) : std::nullopt);
        rulerLeft_->setPointer(viewportPos ? std::optional(viewportPos->y()) : std::nullopt);
    }
}

bool TFieldView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        // Scroll bars coming and going resize the viewport alone.
        placeRulers();
        updateRulers();
        break;
    case QEvent::MouseMove:
        showPointerOnRulers(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::Leave:
        showPointerOnRulers(std::nullopt);
        break;
    default:
        break;
    }
    // A touchpad pinch: the field point between the fingers stays put.
    if (event->type() == QEvent::NativeGesture) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            const QPointF at = viewport()->mapFromGlobal(gesture->globalPosition());
            setZoom(zoom_ * (1.0 + gesture->value()), at);
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void TFieldView::scrollContentsBy(int dx, int dy) {
    ++scrollCount_;
    QGraphicsView::scrollContentsBy(dx, dy);
    // The rulers stay; what they mark moves with the field.
    if (hasRulers()) {
        if (dx != 0) {
            rulerTop_->setTicks(rulerTicks(Qt::Horizontal));
        }
        if (dy != 0) {
            rulerLeft_->setTicks(rulerTicks(Qt::Vertical));
        }
    }
}

void TFieldView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    placeRulers();
    if (fitting_) {
        fitField();
    }
}

void TFieldView::setMeasuring(bool on) {
    measuring_ = on;
    viewport()->setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
}

std::optional<QLineF> TFieldView::measureLine() const {
    if (measure_ == nullptr || !measure_->isVisible()) {
        return std::nullopt;
    }
    return measure_->line();
}

void TFieldView::setMeasureText(const QString& text) {
    if (measure_ != nullptr) {
        measure_->setText(text);
    }
}

void TFieldView::clearMeasure() {
    measureStart_.reset();
    if (measure_ != nullptr) {
        measure_->hide();
    }
}

namespace {

// Where the line shows, if it does.
std::optional<double> guideAt(const QGraphicsLineItem* guide, bool upright) {
    if (guide == nullptr || !guide->isVisible()) {
        return std::nullopt;
    }
    return upright ? guide->line().x1() : guide->line().y1();
}

} // namespace

void TFieldView::showGuides(std::optional<double> upright, std::optional<double> level) {
    const QRectF field = fieldRect();
    const auto show = [this](QGraphicsLineItem*& guide, std::optional<double> at,
                             const QLineF& line) {
        if (!at) {
            if (guide != nullptr) {
                guide->hide();
            }
            return;
        }
        if (guide == nullptr) {
            guide = new QGraphicsLineItem;
            // One screen pixel at every zoom, above every figure and below
            // the measuring line.
            guide->setPen(QPen(QColor(230, 40, 160), 0));
            guide->setZValue(1e9 - 1);
            scene_->addItem(guide);
        }
        if (guide->line() != line) {
            guide->setLine(line);
        }
        guide->show();
    };
    show(uprightGuide_, upright,
         upright ? QLineF(*upright, field.top(), *upright, field.bottom()) : QLineF());
    show(levelGuide_, level,
         level ? QLineF(field.left(), *level, field.right(), *level) : QLineF());
}

std::optional<double> TFieldView::shownUprightGuide() const {
    return guideAt(uprightGuide_, true);
}

std::optional<double> TFieldView::shownLevelGuide() const {
    return guideAt(levelGuide_, false);
}

void TFieldView::startMeasure(QPointF viewportPos) {
    if (measure_ == nullptr) {
        measure_ = new TMeasureLine;
        scene_->addItem(measure_);
    }
    // Above every figure, however many come later.
    measure_->setZValue(1e9);
    measureStart_ = fieldPointAt(viewportPos);
    measure_->setLine(QLineF(*measureStart_, *measureStart_));
    measure_->setText(QString());
    measure_->show();
}

void TFieldView::mousePressEvent(QMouseEvent* event) {
    const bool left = event->button() == Qt::LeftButton;
    if (left && measuring_) {
        startMeasure(event->position());
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
    // Nothing on the field took the press: it begins a measuring line with
    // Ctrl, a selection band without.
    if (left && scene_->mouseGrabberItem() == nullptr) {
        if (event->modifiers() & Qt::ControlModifier) {
            startMeasure(event->position());
        } else {
            bandStart_ = event->position().toPoint();
            bandKeys_ = event->modifiers();
        }
        event->accept();
    }
}

void TFieldView::mouseMoveEvent(QMouseEvent* event) {
    if (measureStart_) {
        const QLineF line(*measureStart_, fieldPointAt(event->position()));
        measure_->setLine(line);
        Q_EMIT measureChanged(line);
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
    if (!bandStart_) {
        return;
    }
    const QPoint at = event->position().toPoint();
    if ((at - *bandStart_).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    if (band_ == nullptr) {
        band_ = new QRubberBand(QRubberBand::Rectangle, viewport());
    }
    band_->setGeometry(QRect(*bandStart_, at).normalized());
    band_->show();
}

void TFieldView::mouseReleaseEvent(QMouseEvent* event) {
    if (measureStart_ && event->button() == Qt::LeftButton) {
        measureStart_.reset();
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
    if (!bandStart_ || event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint start = *bandStart_;
    bandStart_.reset();
    const bool drawn = band_ != nullptr && band_->isVisible();
    if (band_ != nullptr) {
        band_->hide();
    }
    if (!drawn) {
        Q_EMIT emptyClicked(bandKeys_);
        return;
    }
    const QPointF from = fieldPointAt(QPointF(start));
    const QPointF to = fieldPointAt(event->position());
    Q_EMIT areaChosen(QRectF(from, to).normalized(), bandKeys_);
}

bool TFieldView::eventFilter(QObject* watched, QEvent* event) {
    const bool onScrollBar = watched == horizontalScrollBar() || watched == verticalScrollBar();
    if (onScrollBar && event->type() == QEvent::Wheel) {
        return handOverWheel(static_cast<QWheelEvent*>(event));
    }
    return QGraphicsView::eventFilter(watched, event);
}
