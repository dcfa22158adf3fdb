#include "app/TFiguresScroller.h"

#include <QToolButton>
#include <algorithm>

namespace {
// One toolbar button per arrow click.
constexpr int kScrollStep = 65;

QToolButton* makeArrow(QWidget* parent, Qt::ArrowType arrow) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    return button;
}
} // namespace

TFiguresScroller::TFiguresScroller(QWidget* parent)
    : QWidget(parent), leftArrow_(makeArrow(this, Qt::LeftArrow)),
      rightArrow_(makeArrow(this, Qt::RightArrow)) {
    connect(leftArrow_, &QToolButton::clicked, this, [this] { scrollBy(-kScrollStep); });
    connect(rightArrow_, &QToolButton::clicked, this, [this] { scrollBy(kScrollStep); });
}

void TFiguresScroller::setContent(QWidget* content) {
    content_ = content;
    content_->setParent(this);
    content_->lower();
    relayout();
}

int TFiguresScroller::maxOffset() const {
    return content_ == nullptr ? 0 : std::max(0, content_->width() - width());
}

void TFiguresScroller::setOffset(int value) {
    offset_ = std::clamp(value, 0, maxOffset());
    relayout();
}

void TFiguresScroller::scrollBy(int delta) {
    setOffset(offset_ + delta);
}

void TFiguresScroller::resizeEvent(QResizeEvent*) {
    setOffset(offset_);
}

void TFiguresScroller::relayout() {
    if (content_ != nullptr) {
        content_->move(-offset_, 0);
    }
    leftArrow_->setGeometry(0, 0, arrowWidth, height());
    rightArrow_->setGeometry(width() - arrowWidth, 0, arrowWidth, height());
    // Both arrows stay while there is more to see than fits, the one at an
    // end disabled: a hidden arrow would let the next click of a quick
    // series fall through onto the toolbar button beneath it.
    const bool scrolls = maxOffset() > 0;
    leftArrow_->setVisible(scrolls);
    rightArrow_->setVisible(scrolls);
    leftArrow_->setEnabled(offset_ > 0);
    rightArrow_->setEnabled(offset_ < maxOffset());
    leftArrow_->raise();
    rightArrow_->raise();
}
