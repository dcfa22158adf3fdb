#include "app/TsplashForm.h"

#include "app/WindowFrameRules.h"
#include "assets/Artwork.h"
#include "field/pictures/PictureConversion.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace {

bool isKeyColour(QRgb pixel) {
    return (pixel & RGB_MASK) == (TsplashForm::transparentColor & RGB_MASK);
}

// The picture with its key-coloured pixels fully transparent.
QImage withKeyCutOut(const QImage& picture) {
    QImage cut = PictureConversion::converted(picture, QImage::Format_ARGB32);
    for (int y = 0; y < cut.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(cut.scanLine(y));
        for (int x = 0; x < cut.width(); ++x) {
            if (isKeyColour(row[x]))
                row[x] = qRgba(0, 0, 0, 0);
        }
    }
    return cut;
}

} // namespace

TsplashForm::TsplashForm(const QImage& picture) : image_(new QLabel(this)) {
    setObjectName(QStringLiteral("splashForm"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    // The key colour is the window's background, so where nothing is drawn
    // the window is see-through as well.
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(transparentColor));
    setPalette(background);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(alphaBlendValue / 255.0);
    image_->setObjectName(QStringLiteral("splashImage"));
    FormCreate(picture);
}

QImage TsplashForm::builtInPicture() {
    return QImage(QString::fromLatin1(qv::art::kSplash));
}

void TsplashForm::FormCreate(const QImage& picture) {
    const QImage cut = withKeyCutOut(picture);
    image_->setPixmap(QPixmap::fromImage(cut));
    image_->setGeometry(splashImageOffset, splashImageOffset, cut.width(), cut.height());
    resize(cut.size());
    // Without a compositor per-pixel transparency is lost; the window's shape
    // still cuts the key colour out.
    if (!cut.isNull()) {
        QRegion shape(QBitmap::fromImage(cut.createAlphaMask()));
        setMask(shape.translated(splashImageOffset, splashImageOffset));
    }
}

void TsplashForm::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(WindowFrameRules::centredTopLeft(frameGeometry().size(), screen->geometry()));
    QWidget::showEvent(event);
}
