#pragma once

#include <QGraphicsItem>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>

#include <vector>

// Over every bunker, whether the eye sees it: its outline drawn green where
// some of it is seen, red and dashed where it is hidden, and a small open
// or crossed eye beside it, the same size on the screen at every zoom. It
// lets every press through.
class SightMarksItem : public QGraphicsItem {
public:
    static const QColor seenColour;
    static const QColor hiddenColour;
    // The eye's size on the screen, in pixels.
    static constexpr qreal glyphSize = 11;

    struct Mark {
        QPolygonF outline;
        bool seen = false;

        friend bool operator==(const Mark&, const Mark&) = default;
    };

    SightMarksItem();

    void setMarks(std::vector<Mark> marks);
    const std::vector<Mark>& marks() const { return marks_; }

    QRectF boundingRect() const override { return bounds_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void paintGlyphs(QPainter* painter, const QRectF& exposed) const;
    // The open or crossed eye, drawn once at the screen's pixel ratio.
    static const QPixmap& glyph(bool seen, qreal pixelRatio);

    std::vector<Mark> marks_;
    QRectF bounds_;
};
