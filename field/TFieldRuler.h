#pragma once

#include "base/RulerTicks.h"

#include <QFont>
#include <QWidget>

#include <optional>
#include <vector>

// One of the rulers along the field area's top and left edges: outside the
// scrolling part, so that it stays put while the field moves under it. It
// draws the marks it is given for the view's present zoom and scroll, and
// where the pointer is. The corner where the two meet names the unit.
class TFieldRuler : public QWidget {
    Q_OBJECT
public:
    enum class Edge { top, left, corner };

    // The top ruler's height; the left one is as wide as the widest label
    // either unit has on the field ("−60"), with its mark, needs, so that
    // the field never shifts when the unit changes.
    static constexpr int thickness = 20;
    static constexpr int leftWidth = 30;
    static constexpr int labelledLength = 7;
    static constexpr int middleLength = 5;
    static constexpr int minorLength = 3;

    TFieldRuler(Edge edge, QWidget* parent);

    // The marks to draw, in order along the ruler; repaints.
    void setTicks(std::vector<RulerTick> ticks);
    // The unit's symbol, shown in the corner.
    void setUnit(const QString& unit);
    QString unit() const { return unit_; }
    // The pointer's place along the ruler, in its own pixels; none hides it.
    void setPointer(std::optional<int> position);

    static QFont labelFont();
    static QColor background();
    static QColor ink();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintTicks(QPainter& painter, const QRect& exposed) const;
    // The strip a pointer mark at position covers.
    QRect pointerStrip(int position) const;

    Edge edge_;
    std::vector<RulerTick> ticks_;
    QFont font_;
    QString unit_;
    std::optional<int> pointer_;
};
