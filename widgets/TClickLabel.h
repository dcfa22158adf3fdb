#pragma once

#include <QLabel>

// A label that reports a left click (the banner and its "Close" label).
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
