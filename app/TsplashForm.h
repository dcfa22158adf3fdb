#pragma once

#include <QImage>
#include <QWidget>
#include <QtGui/qrgb.h>

class QLabel;

// The splash picture's left and top position inside the window.
inline constexpr quint8 splashImageOffset = 0;

// The picture shown while the main window is being built. Pixels of exactly
// the key colour are see-through; the rest is drawn at a constant opacity.
class TsplashForm : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb transparentColor = qRgb(128, 0, 128);
    static constexpr int alphaBlendValue = 200;

    // Shows the built-in splash picture unless given another one.
    explicit TsplashForm(const QImage& picture = builtInPicture());

    QLabel* splashImage() const { return image_; }

    static QImage builtInPicture();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(const QImage& picture);

    QLabel* image_;
};
