#pragma once

#include "app/mainUnit.h"
#include "layout/FieldDocument.h"
#include "layout/FigureCatalogue.h"
#include "field/pictures/FigureTurn.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

// A photo-like logo of the intended 435 x 435: noise does not compress, as
// a real picture does not.
inline QByteArray benchLogoPng() {
    QImage logo(435, 435, QImage::Format_ARGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            logo.setPixel(x, y, qRgba(x % 256, y % 256, int(random.bounded(256)), 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return bytes;
}

// A full layout: 512 figures of every kind at every step, and the logo.
inline FieldDocument benchFullLayout() {
    FieldDocument document;
    for (int i = 0; i < TmainForm::maxFigures; ++i) {
        const FigureKind& kind = FigureCatalogue::kinds().at(std::size_t(i % 18));
        const int step = i / 18 % 8;
        const int side = figureBoxSide(kind.size, step);
        document.figures.push_back({QString::fromLatin1(kind.code),
                                    QRect(60 + i * 37 % 1000, 60 + i * 53 % 750, side, side),
                                    quint8(step)});
    }
    document.eventName = QStringLiteral("Кубок Вероны");
    document.logoPng = benchLogoPng();
    return document;
}
