#pragma once

// Resource paths of the built-in pictures. tools/artgen draws them at build
// time and assets/CMakeLists.txt embeds them under ":/art/".

#include <QString>

namespace qv::art {

// Field plan and the other pictures the export composes. The plan has no
// grid: the grid of the user's unit is laid over it, every 3 m or every
// 10 ft, as the build cut it from the plan painted with it (opaque where
// any unit's grid changes the plan, clear elsewhere).
inline constexpr char kFieldMil[] = ":/art/FieldMil.png";
inline constexpr char kFieldGridMetres[] = ":/art/FieldGridMetres.png";
inline constexpr char kFieldGridFeet[] = ":/art/FieldGridFeet.png";
// The field plan with the grid of each unit, scaled to its display size by
// the build with the program's own scaling routine, as bare planes
// (TPNGObject::loadPlanes).
inline constexpr char kFieldMilDisplay[] = ":/art/FieldMilDisplay.qvpx";
inline constexpr char kFieldMilDisplayFeet[] = ":/art/FieldMilDisplayFeet.qvpx";
// The legend's scale square is one grid cell, in each unit.
inline constexpr char kFieldMilLegend[] = ":/art/FieldMilLegend.png";
inline constexpr char kFieldMilLegendFeet[] = ":/art/FieldMilLegendFeet.png";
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
// Undo and redo in the caption bar.
inline constexpr char kUndoIcon[] = ":/art/undoIcon.png";
inline constexpr char kRedoIcon[] = ":/art/redoIcon.png";
// The status line's switches: symmetry, snapping to the grid, measuring,
// the properties panel, sight.
inline constexpr char kSymmetryIcon[] = ":/art/symmetryIcon.png";
inline constexpr char kSnapIcon[] = ":/art/snapIcon.png";
inline constexpr char kRulerIcon[] = ":/art/rulerIcon.png";
inline constexpr char kPropertiesIcon[] = ":/art/propertiesIcon.png";
inline constexpr char kSightIcon[] = ":/art/sightIcon.png";

// The splash's see-through colour: pixels of exactly this colour are not shown.
inline constexpr int kSplashKeyRed = 128;
inline constexpr int kSplashKeyGreen = 0;
inline constexpr int kSplashKeyBlue = 128;

// Master pictures of the figures and the toolbar's icons, named by the kind
// table (layout/FigureKindTable.h).
QString masterPicturePath(const QString& name);
QString toolbarIconPath(const QString& buttonName);
// What a figure drawn from the named master picture shows at a nominal side
// and rotation step, made by the build (tools/figureprescale) as bare
// planes (TPNGObject::loadPlanes).
QString shownPicturePath(const QString& name, int side, int step);

} // namespace qv::art
