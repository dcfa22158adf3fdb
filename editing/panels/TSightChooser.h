#pragma once

#include "layout/SightSettings.h"

#include <QFrame>

#include <array>

class LiveSight;
class QLabel;
class QToolButton;

// The sight tool's small panel over the field's top right corner, shown
// while the tool is on: what share of the field the eye sees, the eye
// height (standing, kneeling, lying) and the eye to either start point.
class TSightChooser : public QFrame {
    Q_OBJECT
public:
    // Over the area of field, which it follows as that is resized; its
    // parent is the area's own parent, so that it does not scroll.
    TSightChooser(LiveSight& sight, QWidget* field, QWidget* parent);

    QLabel* readout() const { return readout_; }
    QToolButton* postureButton(std::size_t index) const { return postures_.at(index); }
    QToolButton* startButton(StartSide side) const;

Q_SIGNALS:
    // The user chose an eye height.
    void eyeHeightChosen(double metres);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void place();

    LiveSight& sight_;
    QWidget* field_;
    QLabel* readout_;
    std::array<QToolButton*, 3> postures_{};
    QToolButton* fromLeft_;
    QToolButton* fromRight_;
};
