#pragma once

#include <QLabel>

// A one-line label that keeps its text whole and, where the text is wider
// than the label, draws it cut at the end with "…" rather than clipped
// mid-letter (the status line).
class TElidingLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Whether the text is wider than the label and shows shortened.
    bool isElided() const;
    // The text as it is drawn.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
