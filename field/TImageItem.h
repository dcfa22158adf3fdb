#pragma once

#include "field/TFieldControl.h"
#include "field/pictures/TPNGObject.h"

#include <QImage>
#include <optional>

// A picture control on the field area: shows a picture at its top-left
// corner inside its own bounds (never stretched; a larger picture is
// clipped), blending the picture's alpha over what lies below.
class TImageItem : public TFieldControl {
    Q_OBJECT
public:
    explicit TImageItem(TFieldView* area);

    const TPNGObject& picture() const { return picture_; }
    void setPicture(const TPNGObject& picture);
    // The same with the picture's picture.toPremultipliedImage() made once
    // for many controls showing it.
    void setPicture(const TPNGObject& picture, const QImage& premultiplied);
    void clearPicture();
    const QImage& shownImage() const { return image_; }

    // A larger picture of the same thing, drawn instead of the shown one
    // whenever the view magnifies, so that zooming in stays sharp.
    void setDetailImage(const QImage& detail);
    bool hasDetailImage() const { return !detail_.isNull(); }
    const QImage& detailImage() const { return detail_; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    struct PictureExtent {
        QRect visible; // the part that is not wholly see-through
        bool opaque = false;
    };

private:
    // Draws the shown picture where a scaling painter would, as a copy of a
    // picture scaled beforehand.
    bool paintPrescaled(QPainter* painter, QRect shown);
    // Worked out once for every picture however many controls show it.
    const PictureExtent& extent() const;

    TPNGObject picture_;
    QImage image_; // the picture ready for drawing
    QImage detail_;
    // Of image_, once worked out: kept, as hundreds repaint at every step
    // of a group drag.
    mutable std::optional<PictureExtent> extent_;
    // Worked out on the first zoomed paint: at 100 % it is never needed.
    std::optional<quint64> contentKey_;
};
