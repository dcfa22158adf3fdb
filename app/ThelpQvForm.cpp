/*
 * Builds a fixed-size help window from a picture, a close button and a check box, all placed by
 * constant rectangles. The check box is loaded from the settings by FormCreate() and written back
 * by dontShowAgainClick(), both under the key from flagName(). Closing the window stores nothing,
 * because each toggle has already been saved.
 */
#include "app/ThelpQvForm.h"

#include "base/PixelFont.h"

#include "app/WindowFrameRules.h"
#include "assets/Artwork.h"
#include "settings/TAppConfig.h"
#include "widgets/TPNGButton.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace {

constexpr QSize clientSize{400, 521};
constexpr QRect helpPictureBounds{0, 0, 400, 461};
constexpr QRect closeBtnBounds{136, 468, 145, 41};
constexpr QRect dontShowAgainBounds{280, 481, 113, 17};

} // namespace

ThelpQvForm::ThelpQvForm(QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      closeBtn(new TPNGButton(this)), dontShowAgain(new QCheckBox(this)) {
    setObjectName(QStringLiteral("helpQvForm"));
    setWindowTitle(QStringLiteral(" Little help"));
    setFixedSize(clientSize);
    setFont(arialFont(11, false));
    // The window takes its own white background instead of the palette's colour, so the area
    // around and below the picture is white too.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto* helpPicture = new QLabel(this);
    helpPicture->setObjectName(QStringLiteral("helpPicture"));
    helpPicture->setGeometry(helpPictureBounds);
    helpPicture->setPixmap(QPixmap(QString::fromLatin1(qv::art::kHelpPicture)));

    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setGeometry(closeBtnBounds);
    closeBtn->setPictures(QImage(QString::fromLatin1(qv::art::kHelpCloseButton)));
    closeBtn->setCursor(Qt::PointingHandCursor);
    connect(closeBtn, &TPNGButton::clicked, this, &ThelpQvForm::closeBtnClick);

    dontShowAgain->setObjectName(QStringLiteral("dontShowAgain"));
    dontShowAgain->setGeometry(dontShowAgainBounds);
    dontShowAgain->setText(QStringLiteral("Don't show again"));
    // The text stands left of the box.
    dontShowAgain->setLayoutDirection(Qt::RightToLeft);
    dontShowAgain->setFont(arialFont(11, true));
    // With the focus here, the space bar toggles the box without a click first.
    dontShowAgain->setFocus();

    FormCreate();
}

QString ThelpQvForm::flagName() {
    return QStringLiteral("ShowStartHelp");
}

void ThelpQvForm::FormCreate() {
    // Set before toggled is connected, so that loading the stored state does not write it straight
    // back.
    dontShowAgain->setChecked(TAppConfig::readBool(flagName()));
    // Every later change, by mouse or keyboard, is stored at once.
    connect(dontShowAgain, &QCheckBox::toggled, this, &ThelpQvForm::dontShowAgainClick);
}

void ThelpQvForm::closeBtnClick() {
    close();
}

void ThelpQvForm::dontShowAgainClick() {
    TAppConfig::writeBool(flagName(), dontShowAgain->isChecked());
}

void ThelpQvForm::showEvent(QShowEvent* event) {
    // Centred on the primary screen's full geometry, not its work area, and again each time the
    // window is shown. Without a primary screen it stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(WindowFrameRules::centredTopLeft(frameGeometry().size(), screen->geometry()));
    QDialog::showEvent(event);
}
