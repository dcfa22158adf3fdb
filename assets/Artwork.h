#pragma once

// Resource paths of the built-in pictures. tools/artgen draws them at build
// time and assets/CMakeLists.txt embeds them under ":/art/".

#include <QString>

#include <array>

namespace qv::art {

// Field plan and the other pictures the export composes.
inline constexpr char kFieldMil[] = ":/art/FieldMil.png";
// The field plan scaled to its display size by the build, with the
// program's own scaling routine.
inline constexpr char kFieldMilDisplay[] = ":/art/FieldMilDisplay.png";
inline constexpr char kFieldMilLegend[] = ":/art/FieldMilLegend.png";
inline constexpr char kFieldMakerMark[] = ":/art/FieldMakerMark.png";
inline constexpr char kExportLogoImage[] = ":/art/exportLogoImage.png";

// Banner and the start-up windows.
inline constexpr char kBanner[] = ":/art/banner2.jpg";
inline constexpr char kHelpPicture[] = ":/art/helpPicture.jpg";
inline constexpr char kSplash[] = ":/art/splash.png";
inline constexpr char kHelpCloseButton[] = ":/art/helpCloseBtn.png";

// The two buttons beside a placed figure.
inline constexpr char kRotateButton[] = ":/art/rotateButton.png";
inline constexpr char kDeleteButton[] = ":/art/deleteButton.png";

// Tools button and the tools panel's buttons, each at rest and under the pointer.
inline constexpr char kToolsButton[] = ":/art/toolsBtn.png";
inline constexpr char kToolsButtonHover[] = ":/art/toolsBtnHover.png";
inline constexpr char kMirrorFieldButton[] = ":/art/mirrorFieldBtn.png";
inline constexpr char kMirrorFieldButtonHover[] = ":/art/mirrorFieldBtnHover.png";
inline constexpr char kExportFieldButton[] = ":/art/exportFieldBtn.png";
inline constexpr char kExportFieldButtonHover[] = ":/art/exportFieldBtnHover.png";
inline constexpr char kClearFieldButton[] = ":/art/clearFieldBtn.png";
inline constexpr char kClearFieldButtonHover[] = ":/art/clearFieldBtnHover.png";

// Application icon in the sizes a desktop asks for, and the about window's icons.
inline constexpr char kAppIcon16[] = ":/art/appIcon16.png";
inline constexpr char kAppIcon32[] = ":/art/appIcon32.png";
inline constexpr char kAppIcon48[] = ":/art/appIcon48.png";
inline constexpr char kAppIcon256[] = ":/art/appIcon256.png";
inline constexpr char kAboutIcon[] = ":/art/aboutIcon.png";
inline constexpr char kLinkIcon[] = ":/art/linkIcon.png";

// The splash's see-through colour: pixels of exactly this colour are not shown.
inline constexpr int kSplashKeyRed = 128;
inline constexpr int kSplashKeyGreen = 0;
inline constexpr int kSplashKeyBlue = 128;

// Master pictures of the figures, at ":/art/figures/<name>.png".
inline constexpr std::array<const char*, 14> kMasterPictureNames{
    "figureMT", "figureT", "figureC",  "figureTr",    "figureCk",  "figureMD",    "figureSB",
    "figureMM", "figureE", "figureGM", "figureGMnew", "figureGMZ", "figureXfull", "figureXhalf"};

// Toolbar buttons from left to right; each has an icon at ":/art/icons/<name>.png".
inline constexpr std::array<const char*, 18> kToolbarButtonNames{
    "addBrick",       "addMayaTemple", "addTemple",    "addCylinder", "addMZ",
    "addGMZ",         "addTree",       "addCake",      "addTallCake", "addMediumDorito",
    "addSmallDorito", "addMiniM",      "addSmallBeam", "addElbow",    "addGainM",
    "addGainMnew",    "addXhalf",      "addXfull"};

inline QString masterPicturePath(const QString& name) {
    return QStringLiteral(":/art/figures/%1.png").arg(name);
}

inline QString toolbarIconPath(const QString& buttonName) {
    return QStringLiteral(":/art/icons/%1.png").arg(buttonName);
}

} // namespace qv::art
