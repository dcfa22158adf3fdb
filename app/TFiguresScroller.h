#pragma once

#include <QWidget>

class QToolButton;

// A strip that shows a wider content widget and scrolls it sideways with
// arrow buttons at its ends, shown while the content is wider than the strip
// and disabled at the end they point to.
class TFiguresScroller : public QWidget {
    Q_OBJECT
public:
    static constexpr int arrowWidth = 16;

    explicit TFiguresScroller(QWidget* parent = nullptr);

    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    int offset() const { return offset_; }
    int maxOffset() const;
    void setOffset(int value);
    void scrollBy(int delta);

    QToolButton* leftArrow() const { return leftArrow_; }
    QToolButton* rightArrow() const { return rightArrow_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QWidget* content_ = nullptr;
    QToolButton* leftArrow_;
    QToolButton* rightArrow_;
    int offset_ = 0;
};
