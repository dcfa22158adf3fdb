#pragma once

#include <QImage>
#include <QMargins>
#include <QSize>
#include <QtGlobal>

class QWidget;
class TFieldView;
class TImageItem;

// Where figures go and what every new figure gets: the field area with its
// field picture, the window whose client origin positions the drag, the
// offset of the field area in that window, the playing area and the pictures
// of the two buttons beside a figure.
struct FigurePlacement {
    TFieldView* area = nullptr;
    TImageItem* fieldImage = nullptr;
    QWidget* window = nullptr;
    quint16 originX = 0;
    quint16 originY = 0;
    QSize fieldSize;
    QMargins playingArea;
    QImage deleteButton;
    QImage rotateButton;
};
