#pragma once

#include "field/TFieldControl.h"

#include <QFont>
#include <QImage>
#include <QString>

// A figure's kind code under its picture: sized to its text, black bold
// Arial, either straight on the field (transparent) or on white.
class TFigureLabel : public TFieldControl {
    Q_OBJECT
public:
    explicit TFigureLabel(TFieldView* area);

    QString text() const { return text_; }
    void setText(const QString& text);

    bool transparent() const { return transparent_; }
    void setTransparent(bool value);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Arial bold 15 points at the usual 96 pixels per inch.
    static QFont labelFont();

private:
    QString text_;
    // The text drawn beforehand, on the field and on white, shared by
    // every label of the text; none where that would not give the text's
    // own pixels.
    QImage onField_;
    QImage onWhite_;
    bool transparent_ = true;
};
