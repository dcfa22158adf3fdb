#pragma once

#include <QLabel>

// A label that reports a left click (the banner and its "Close" label).
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Fills the label's box with the colour before its text. Unlike a
    // filled background this keeps the label see-through for the window
    // system: a label lying over the field would otherwise cut a hole in
    // the field view's drawing area, and every picture drawn there would
    // take the slow path around it.
    void setBackdrop(const QColor& colour) {
        backdrop_ = colour;
        update();
    }

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor backdrop_;
};
