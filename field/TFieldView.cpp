#include "field/TFieldView.h"

#include "base/AppError.h"

#include <QGraphicsScene>
#include <QMetaMethod>
#include <QScrollBar>
#include <QWheelEvent>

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
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(Qt::white);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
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
}

int TFieldView::scrollX() const {
    return horizontalScrollBar()->value();
}

int TFieldView::scrollY() const {
    return verticalScrollBar()->value();
}

void TFieldView::setScrollX(int value) {
    horizontalScrollBar()->setValue(value);
}

void TFieldView::setScrollY(int value) {
    verticalScrollBar()->setValue(value);
}

int TFieldView::maxScrollX() const {
    return horizontalScrollBar()->maximum();
}

int TFieldView::maxScrollY() const {
    return verticalScrollBar()->maximum();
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

bool TFieldView::eventFilter(QObject* watched, QEvent* event) {
    const bool onScrollBar = watched == horizontalScrollBar() || watched == verticalScrollBar();
    if (onScrollBar && event->type() == QEvent::Wheel) {
        return handOverWheel(static_cast<QWheelEvent*>(event));
    }
    return QGraphicsView::eventFilter(watched, event);
}
