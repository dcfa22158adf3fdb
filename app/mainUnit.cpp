/*
 * Builds the main window by hand-placed geometry and joins its parts: the layout document, the
 * field view and its figures, the panels, the status bar, files, recovery and export. User
 * commands change the document, whose signals then update the counter, the sheet boxes, the
 * readout and the undo actions. Construction follows a fixed order, and the placement methods
 * accept widgets that do not exist yet. The large export pictures are decoded on a worker thread
 * and collected when first needed. Rulers, grid, snapping and exports all follow the one unit in
 * lengthUnit_.
 */
#include "app/mainUnit.h"

#include "BuildSettings.h"
#include "app/BorderlessFrame.h"
#include "app/BreakoutSpeedSetting.h"
#include "app/ErrorMessageBox.h"
#include "app/MainWindowWorkspace.h"
#include "app/RecentLayoutsMenu.h"
#include "app/SightTool.h"
#include "app/StatusBarLayout.h"
#include "app/TFiguresScroller.h"
#include "app/TSysCtrls.h"
#include "app/TZoomBox.h"
#include "app/TerminationSignals.h"
#include "assets/Artwork.h"
#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "base/GuardedConnect.h"
#include "base/PixelFont.h"
#include "base/StatusLineMessages.h"
#include "base/utilsUnit.h"
#include "editing/clipboard/FigureClipboard.h"
#include "editing/dialogs/FileChoosers.h"
#include "editing/export/SheetScaleMarksBuilder.h"
#include "editing/files/LayoutFiles.h"
#include "editing/panels/ArrangeMenu.h"
#include "editing/panels/TInventoryWindow.h"
#include "editing/panels/TPropertiesPanel.h"
#include "editing/panels/TToolsPanel.h"
#include "editing/recovery/RecoveryFolder.h"
#include "editing/recovery/RecoveryKeeper.h"
#include "editing/sheet/FieldExporter.h"
#include "editing/sheet/LogoImport.h"
#include "editing/sheet/SheetFileName.h"
#include "editing/symmetry/SymmetrySwitch.h"
#include "field/FieldEditTool.h"
#include "field/FieldFigureItems.h"
#include "field/TField.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "field/TImageItem.h"
#include "field/pictures/PictureTooLarge.h"
#include "field/pictures/RowBandStop.h"
#include "layout/CrewCoordinates.h"
#include "layout/FieldPlanGrid.h"
#include "layout/FieldScale.h"
#include "layout/FigureArrangement.h"
#include "layout/FigureCommands.h"
#include "layout/FigurePropertyCommands.h"
#include "layout/GridSnap.h"
#include "layout/LayoutDocument.h"
#include "layout/MasterPictures.h"
#include "layout/ShownFigureExtents.h"
#include "layout/ShownFigurePictures.h"
#include "settings/RecentLayouts.h"
#include "settings/TAppConfig.h"
#include "update/TAppAutoUpdate.h"
#include "update/UpdateConfig.h"
#include "update/UpdateStatusLine.h"
#include "widgets/TClickLabel.h"
#include "widgets/TElidingLabel.h"
#include "widgets/TPNGButton.h"
#include "widgets/WidgetColours.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFuture>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <tuple>

namespace {

const QColor kCaptionColour(captionGrey);
constexpr int kCaptionHeight = 61;
constexpr int kRightBlockWidth = 138;
constexpr int kVersionHeight = 29;
constexpr int kToolsRowHeight = 69;
constexpr int kToolsBlockWidth = 81;
constexpr int kStatusBarHeight = 20;
// 1170 pixels hold 18 buttons of 65; the height is a button's 65 plus the 2 pixels left above it
// in buildToolbar().
constexpr QSize kToolbarSize{1170, 67};
constexpr int kToolbarButtonSide = 65;
constexpr QSize kToolbarIconSize{53, 61};
constexpr QSize kBannerSize{386, 85};
constexpr int kSwitchWidth = 24;
// The status line's text at most; the readout may leave it less.
constexpr int kStatusWidest = 574;
constexpr int kReadoutTop = 3;
constexpr int kLineHeight = 14;
constexpr int kZoomBoxWidth = 84;

// The label is sized to its text at once, because the caption bar has no Qt layout that would do
// it. Whoever changes the text later has to call adjustSize() again, as FormCreate() does for the
// program name.
QLabel* captionLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    setTextColour(label, Qt::white);
    label->adjustSize();
    return label;
}

TPNGObject loadArtwork(const char* path) {
    return TPNGObject::loadFromFile(QString::fromLatin1(path), PngLimits::builtIn());
}

// Re-enables the window however a long command ends.
class DisabledWindow {
public:
    // Keeps a plain pointer, so the window must outlive this object. The destructor enables the
    // window without looking at its former state; of two nested guards the inner one would already
    // enable it.
    explicit DisabledWindow(QWidget* window) : window_(window) { window_->setEnabled(false); }
    ~DisabledWindow() { window_->setEnabled(true); }
    DisabledWindow(const DisabledWindow&) = delete;
    DisabledWindow& operator=(const DisabledWindow&) = delete;

private:
    QWidget* window_;
};

} // namespace

// C++ initialises members in the order of their declaration in the class, not of this list.
// document_ has to come before items_, exporter_ and figureCommands_, which are built on it, and
// items_ before fieldFigures, which is taken from it.
TmainForm::TmainForm(Options options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      masterPictures(std::make_unique<MasterPictures>()),
      document_(std::make_unique<LayoutDocument>(loadArtwork(qv::art::kExportLogoImage),
                                                 FieldGeometry(fieldSize, playingAreaMargins))),
      items_(std::make_unique<FieldFigureItems>(*document_, *masterPictures)),
      fieldFigures(items_->figures()), options_(std::move(options)),
      frame_(new BorderlessFrame(this)),
      exporter_(std::make_unique<FieldExporter>(*document_, *masterPictures)),
      figureCommands_(std::make_unique<FigureCommands>(*document_)),
      field(std::make_unique<TField>()) {
    ErrorMessageBox::install();
    setObjectName(QStringLiteral("mainForm"));
    setWindowTitle(applicationTitle());
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    fillBackground(this, Qt::white);
    setMinimumSize(minimumWindowSize);
    resize(initialSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }

    loadHiddenPictures();
    buildCaptionBar();
    buildWorkArea();
    buildBanner();
    buildToolsPanel();
    connectLayout();
    // Comes after the widget steps, because it uses the field view, the caption bar, the bottom
    // panel and statusMessages_ that they create.
    buildDocument();
    // Where the user left it, if anywhere; a second window offset from that.
    const bool fill = MainWindowWorkspace::restoreBounds(*this);
    // Needs recoveryFolder_, which buildDocument() creates, and shifts the window before it may be
    // filled below.
    cascade();
    registerFrameWidgets();
    // A failure while the window sets itself up is shown, and the window
    // opens all the same.
    guardUiEvent([this] { FormCreate(); });
    // The fill waits until after FormCreate(), which writes the frame's move and resize switches
    // itself.
    if (fill) {
        frame_->maximizeAndRestoreSizesForm();
    }
    // Last, because FormCreate() sets the field size, and a zoom above 100 % reaches followZoom(),
    // which may have to wait for the export pictures.
    MainWindowWorkspace::restoreZoom(*scrollBox);
}

// Names the parts of the caption bar by which the window can be dragged, and those where a double
// click fills the work area or restores the window. The version label is registered for dragging
// alone.
void TmainForm::registerFrameWidgets() {
    for (QWidget* widget : {topPnl, static_cast<QWidget*>(topPnlAppNameLbl),
                            static_cast<QWidget*>(topPnlAppDescLbl), topRightPnl}) {
        frame_->addMoveWidget(widget);
        frame_->addDoubleClickWidget(widget);
    }
    frame_->addMoveWidget(versionLbl);
}

// This getter and the ones below ask frame_ on each call, so they follow a fill or a restore at
// once.
qint32 TmainForm::savedTop() const {
    return frame_->savedTop();
}

qint32 TmainForm::savedLeft() const {
    return frame_->savedLeft();
}

qint32 TmainForm::savedWidth() const {
    return frame_->savedWidth();
}

qint32 TmainForm::savedHeight() const {
    return frame_->savedHeight();
}

bool TmainForm::moveEnabled() const {
    return frame_->moveEnabled();
}

bool TmainForm::resizeEnabled() const {
    return frame_->resizeEnabled();
}

// The flag goes up before any member is destroyed. A QThreadPool waits in its destructor for its
// running tasks, so artLoader_ would otherwise hold up the closing until the whole decode is done.
// Since members are destroyed in reverse order of declaration, what those tasks use, artStopping_
// among it, has to be declared before the pool.
TmainForm::~TmainForm() {
    // What is still being decoded for later is not wanted any more.
    artStopping_ = true;
    // The document reports its history cleared as it goes, to a window whose
    // members are partly gone by then.
    document_->disconnect(this);
    document_->disconnect(statusMessages_);
}

const LayoutModel& TmainForm::layoutModel() const {
    return document_->model();
}

void TmainForm::loadHiddenPictures() {
    exportLogoImage = document_->logo();
    exporter_->prepareLogo(document_->logo());
    // The exporter's prepared logo has to be renewed whenever the document's logo changes.
    // buildDocument() passes the document's own signal on as exportLogoChanged, after it has
    // refreshed exportLogoImage.
    connect(this, &TmainForm::exportLogoChanged, exporter_.get(),
            [this] { exporter_->prepareLogo(document_->logo()); });
    connect(exporter_.get(), &FieldExporter::saved, this, &TmainForm::noteSavedFile);
    deleteButtonImage = QImage(QString::fromLatin1(qv::art::kDeleteButton));
    rotateButtonImage = QImage(QString::fromLatin1(qv::art::kRotateButton));
    // One picture after another on one thread, so that the window's own
    // thread keeps a core; and once the window is up: what it shows first
    // must not wait for this.
    artLoader_.setMaxThreadCount(1);
    QTimer::singleShot(0, this, [this] { loadArtworkAhead(); });
}

void TmainForm::loadArtworkAhead() {
    // In the order they may be asked for: a layout opened at start needs the
    // figures' pictures at once.
    masterPictures->loadAhead(artLoader_);
    ShownFigurePictures::shared().loadAhead(artLoader_);
    // Both the start timer and exportPictures() come here, in either order, and the second must
    // not start another decode. Testing the future alone would not do: exportPictures() clears it
    // after collecting the result.
    if (exportPicturesLoading_.isValid() || exportPictures_) {
        return;
    }
    // Decoding the full-size plan (34 MB of pixels) and making its drawing
    // copy take longer than the window's whole start.
    exportPicturesLoading_ = QtConcurrent::run(&artLoader_, [this] {
        // A window that closes stops this at the next picture or band.
        const RowBandStop stop(artStopping_);
        // Filled as a local object and handed over through the future, so the window's thread gets
        // it complete or not at all. Of the window itself the task uses just artStopping_; in
        // particular it does not read lengthUnit_, which the user may change meanwhile.
        ExportPictures pictures;
        pictures.plan = loadArtwork(qv::art::kFieldMil);
        RowBandStop::check();
        pictures.metresGrid = FieldPlanGrid::grid(LengthUnit::metres);
        pictures.feetGrid = FieldPlanGrid::grid(LengthUnit::feet);
        RowBandStop::check();
        // In metres, as the window most often starts; another unit's grid
        // is laid over it when it is first asked for.
        pictures.metresGrid.layOver(pictures.plan);
        pictures.planUnit = LengthUnit::metres;
        // Made after the grid was laid over the plan, so that the drawing copy carries the same
        // grid and planUnit is true of both.
        pictures.planDetail = pictures.plan.toPremultipliedImage();
        RowBandStop::check();
        pictures.metresLegend = loadArtwork(qv::art::kFieldMilLegend);
        pictures.feetLegend = loadArtwork(qv::art::kFieldMilLegendFeet);
        pictures.legend = pictures.metresLegend;
        pictures.mark = loadArtwork(qv::art::kFieldMakerMark);
        return pictures;
    });
}

// Returns the export pictures in the unit now chosen, and starts the load if the timer has not
// done so yet. The first call may hold up the window until the worker is done; later ones return
// what is kept. The reference points into exportPictures_ and is good as long as that is neither
// reset nor replaced.
const TmainForm::ExportPictures& TmainForm::exportPictures() {
    if (!exportPictures_) {
        loadArtworkAhead();
        // result() blocks until the worker has finished and passes on an exception raised there.
        // Clearing the future afterwards releases its own copy of the pictures.
        exportPictures_ = exportPicturesLoading_.result();
        exportPicturesLoading_ = {};
        FieldMilLegend = exportPictures_->legend;
        FieldMakerMark = exportPictures_->mark;
    }
    // The worker prepares the plan in metres, so a user working in feet gets the other grid here,
    // on first use. Later changes of unit go through showPlanInUnit().
    if (exportPictures_->planUnit != lengthUnit_) {
        layPlanGrid();
    }
    return *exportPictures_;
}

// Changes the collected pictures over to lengthUnit_ without decoding the plan again: the new grid
// is laid over the old one. Requires exportPictures_ to hold a value, which both callers make sure
// of.
void TmainForm::layPlanGrid() {
    ExportPictures& pictures = *exportPictures_;
    const OpaqueOverlay& grid =
        lengthUnit_ == LengthUnit::feet ? pictures.feetGrid : pictures.metresGrid;
    // The plan for export and its copy for drawing are separate pictures, so both need the new
    // grid or the screen and the exported sheet would disagree.
    grid.layOver(pictures.plan);
    grid.layOver(pictures.planDetail);
    pictures.legend =
        lengthUnit_ == LengthUnit::feet ? pictures.feetLegend : pictures.metresLegend;
    FieldMilLegend = pictures.legend;
    pictures.planUnit = lengthUnit_;
    // A detail picture already given to the field still shows the old grid and is replaced. If
    // there is none yet, followZoom() supplies it when it is needed.
    if (fieldImage->hasDetailImage()) {
        fieldImage->setDetailImage(pictures.planDetail);
    }
}

// Loads the display plan of the current unit into the field. The full-size plan is changed over as
// well if it has been collected; if not, nothing waits for it here, and exportPictures() catches
// up later.
void TmainForm::showPlanInUnit() {
    field->loadPreparedField(TPNGObject::loadPlanes(FieldPlanGrid::displayPath(lengthUnit_)),
                             static_cast<quint16>(fieldSize.width()),
                             static_cast<quint16>(fieldSize.height()), *fieldImage);
    if (exportPictures_ && exportPictures_->planUnit != lengthUnit_) {
        layPlanGrid();
    }
}

// Goes through exportPictures(), so the first use may wait for the decode, and the plan has the
// grid of the current unit.
const TPNGObject& TmainForm::FieldMil() {
    return exportPictures().plan;
}

void TmainForm::buildCaptionBar() {
    topPnl = new QWidget(this);
    topPnl->setObjectName(QStringLiteral("topPnl"));
    fillBackground(topPnl, kCaptionColour);

    topPnlAppIcon = new QLabel(topPnl);
    topPnlAppIcon->setObjectName(QStringLiteral("topPnlAppIcon"));
    topPnlAppIcon->setGeometry(0, 0, kCaptionHeight, kCaptionHeight);
    topPnlAppIcon->setAlignment(Qt::AlignCenter);

    // "%auto%" marks a caption still to be filled in: FormCreate() replaces exactly this text with
    // the application title and leaves any other text alone.
    topPnlAppNameLbl = captionLabel(topPnl, QStringLiteral("topPnlAppNameLbl"),
                                    QStringLiteral("%auto%"), arialFont(13, true));
    topPnlAppNameLbl->move(60, 14);
    topPnlAppDescLbl = captionLabel(
        topPnl, QStringLiteral("topPnlAppDescLbl"),
        QStringLiteral("Простой визуальный конструктор пейнтбольного поля"), arialFont(12));
    topPnlAppDescLbl->move(60, 31);

    topRightPnl = new QWidget(topPnl);
    topRightPnl->setObjectName(QStringLiteral("topRightPnl"));
    fillBackground(topRightPnl, kCaptionColour);

    versionLbl = captionLabel(topRightPnl, QStringLiteral("versionLbl"), QString(), arialFont(11));
    versionLbl->setAlignment(Qt::AlignCenter);
    // Replaces the size captionLabel() worked out, since the text is still empty and comes with
    // FormCreate(). The top is 61 - 29 = 32, so the label fills the right block down to the
    // caption bar's lower edge.
    versionLbl->setGeometry(0, kCaptionHeight - kVersionHeight, kRightBlockWidth, kVersionHeight);
}

// Creates the work area's widgets, most of them without a position; arrangeLayout() and the
// methods it calls place them. The children of toolsPnl and bottonPanel use coordinates relative
// to those panels.
void TmainForm::buildWorkArea() {
    mainPanel = new QWidget(this);
    mainPanel->setObjectName(QStringLiteral("mainPanel"));

    toolsPnl = new QWidget(mainPanel);
    toolsPnl->setObjectName(QStringLiteral("toolsPnl"));

    // Has to exist before buildToolbar(), which hands it the finished row of buttons as its
    // content.
    figuresScroller = new TFiguresScroller(toolsPnl);
    figuresScroller->setObjectName(QStringLiteral("figuresScroller"));
    buildToolbar();

    ToolsExtPnl = new QWidget(toolsPnl);
    ToolsExtPnl->setObjectName(QStringLiteral("ToolsExtPnl"));
    toolsBtn = new TPNGButton(ToolsExtPnl);
    toolsBtn->setObjectName(QStringLiteral("toolsBtn"));
    toolsBtn->setGeometry(0, 18, kToolsBlockWidth, 35);
    toolsBtn->setPictures(QImage(QString::fromLatin1(qv::art::kToolsButton)),
                          QImage(QString::fromLatin1(qv::art::kToolsButtonHover)));
    connectGuarded(toolsBtn, &QAbstractButton::clicked, this, [this] { toolsBtnClick(); });

    scrollBox = new TFieldView(mainPanel);
    scrollBox->setObjectName(QStringLiteral("scrollBox"));
    // The view passes wheel turns on instead of scrolling by them, so that handleWheel() applies
    // the same steps and the Ctrl rule wherever the pointer is.
    connect(scrollBox, &TFieldView::wheelTurned, this, &TmainForm::handleWheel);
    fieldImage = new TImageItem(scrollBox);
    fieldImage->setName(QStringLiteral("fieldImage"));

    bottonPanel = new QWidget(mainPanel);
    bottonPanel->setObjectName(QStringLiteral("bottonPanel"));
    statusLabel = new TElidingLabel(bottonPanel);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setGeometry(3, 3, kStatusWidest, 14);
    statusLabel->setFont(arialFont(11, true));
    setTextColour(statusLabel, kCaptionColour);
    // Messages for the status line are posted to statusMessages_, which decides what is shown and
    // for how long. showStatusMessage() is the one method here that writes the label's text; text
    // set past it would be lost at the next change.
    statusMessages_ = new StatusLineMessages(StatusLineMessages::defaultHold, this);
    connect(statusMessages_, &StatusLineMessages::changed, this, &TmainForm::showStatusMessage);
}

// Builds one button for each kind in the catalogue's toolbar order, side by side at x = 0, 65, 130
// and so on. The bar is wider than a narrow window leaves room for, hence the scroller around it.
void TmainForm::buildToolbar() {
    figuresBar = new QWidget;
    figuresBar->setObjectName(QStringLiteral("figuresBar"));
    figuresBar->resize(kToolbarSize);
    int x = 0;
    for (const int kindNumber : FigureCatalogue::toolbarOrder()) {
        const FigureKind& kind = qv::kinds::kindByNumber(kindNumber);
        auto* button = new QToolButton(figuresBar);
        const QString name = QString::fromLatin1(kind.buttonName);
        button->setObjectName(name);
        // addFieldFigure() reads this property back to learn which kind the clicked button stands
        // for.
        button->setProperty("kindNumber", kindNumber);
        // The codes alone tell a newcomer nothing, and some icons look alike.
        button->setToolTip(FigureCatalogue::displayName(kind));
        button->setAutoRaise(true);
        // A click leaves the keyboard focus where it was, so the figure keys and text boxes are
        // not disturbed.
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(kToolbarIconSize);
        button->setIcon(QIcon(qv::art::toolbarIconPath(name)));
        button->setGeometry(x, 2, kToolbarButtonSide, kToolbarButtonSide);
        connectGuarded(button, &QToolButton::clicked, this,
                       [this, button] { addFieldFigure(button); });
        figureButtons.append(button);
        x += kToolbarButtonSide;
    }
    figuresScroller->setContent(figuresBar);
}

void TmainForm::buildBanner() {
    adPanel = new QWidget(this);
    adPanel->setObjectName(QStringLiteral("adPanel"));
    adPanel->resize(kBannerSize);

    banner2 = new TClickLabel(adPanel);
    banner2->setObjectName(QStringLiteral("banner2"));
    banner2->setGeometry(QRect(QPoint(0, 0), kBannerSize));
    banner2->setPixmap(QPixmap(QString::fromLatin1(qv::art::kBanner)));
    banner2->setCursor(Qt::PointingHandCursor);
    connectGuarded(banner2, &TClickLabel::clicked, this, [this] { banner2Click(); });

    closeADlbl = new TClickLabel(QStringLiteral("Close"), adPanel);
    closeADlbl->setObjectName(QStringLiteral("closeADlbl"));
    // 344 + 41 = 385, so the label ends one pixel before the right edge of the banner, which is
    // 386 wide.
    closeADlbl->setGeometry(344, 4, 41, 15);
    closeADlbl->setAlignment(Qt::AlignCenter);
    QFont closeFont = arialFont(12, true);
    closeFont.setUnderline(true);
    closeADlbl->setFont(closeFont);
    closeADlbl->setBackdrop(Qt::black);
    setTextColour(closeADlbl, Qt::white);
    closeADlbl->setCursor(Qt::PointingHandCursor);
    connectGuarded(closeADlbl, &TClickLabel::clicked, this, [this] { closeADlblClick(); });
}

void TmainForm::buildToolsPanel() {
    popupPnlInside = new TToolsPanel(this);
    popupPnlInside->hide();
    // Joins a panel signal without arguments to a method of this window. The guarded connection
    // matters because some of these methods throw, openExportLogoImageBtnClick() for one, and Qt's
    // event loop does not support exceptions that leave a slot.
    const auto wire = [this](void (TToolsPanel::*signal)(), void (TmainForm::*handler)()) {
        connectGuarded(popupPnlInside, signal, this, [this, handler] { (this->*handler)(); });
    };
    wire(&TToolsPanel::mirrorClicked, &TmainForm::mirrorFieldBtnClick);
    wire(&TToolsPanel::exportClicked, &TmainForm::exportFieldBtnClick);
    wire(&TToolsPanel::clearClicked, &TmainForm::deleteAllFiguresClick);
    wire(&TToolsPanel::logoClicked, &TmainForm::openExportLogoImageBtnClick);
    wire(&TToolsPanel::pdfClicked, &TmainForm::exportPdfBtnClick);
    wire(&TToolsPanel::printClicked, &TmainForm::printFieldBtnClick);
    wire(&TToolsPanel::inventoryClicked, &TmainForm::inventoryBtnClick);
    connectGuarded(popupPnlInside, &TToolsPanel::labelModeToggled, this,
                   [this] { figuresHintTransperentClick(); });
    // Typed text comes as eventNameEdited and goes through the document's own setter, while
    // eventNameChanged below writes the sheet without a step. The location box has the same two
    // paths.
    connectGuarded(popupPnlInside, &TToolsPanel::eventNameEdited, this,
                   [this](const QString& text) { document_->setEventName(text); });
    connectGuarded(popupPnlInside, &TToolsPanel::eventLocationEdited, this,
                   [this](const QString& text) { document_->setEventLocation(text); });
    // A box written to by the program (not typed into, which is a step of
    // its own) still says what the sheet prints.
    connectGuarded(popupPnlInside, &TToolsPanel::eventNameChanged, this,
                   [this](const QString& text) {
                       // Works on a copy of the whole sheet and changes one field, so the other
                       // box and the label mode keep their values when it is written back.
                       SheetSettings sheet = document_->model().sheet();
                       sheet.eventName = text;
                       document_->writeSheetWithoutStep(sheet);
                   });
    connectGuarded(popupPnlInside, &TToolsPanel::eventLocationChanged, this,
                   [this](const QString& text) {
                       SheetSettings sheet = document_->model().sheet();
                       sheet.eventLocation = text;
                       document_->writeSheetWithoutStep(sheet);
                   });
    // The panel shows the sheet as the layout has it, however it changed.
    const LayoutModel& model = document_->model();
    // Two signals are needed: sheetChanged for a change within the layout, modelReset for a layout
    // replaced as a whole. The direct call below fills the panel for the state before either has
    // been sent.
    connect(&model, &LayoutModel::sheetChanged, this, &TmainForm::showSheet);
    connect(&model, &LayoutModel::modelReset, this, &TmainForm::showSheet);
    showSheet();
}

void TmainForm::showSheet() {
    const SheetSettings& sheet = document_->model().sheet();
    popupPnlInside->setEventName(sheet.eventName);
    popupPnlInside->setEventLocation(sheet.eventLocation);
    popupPnlInside->setLabelsTransparent(sheet.labelsTransparent);
}

// The second half of the set-up, for what needs the finished widgets. It runs inside a guard, so
// an exception here skips the remaining steps but not the constructor.
void TmainForm::FormCreate() {
    versionLbl->setText(QStringLiteral("Версия: ") + getVersionText());
    if (topPnlAppNameLbl->text() == QStringLiteral("%auto%")) {
        topPnlAppNameLbl->setText(applicationTitle());
        topPnlAppNameLbl->adjustSize();
    }
    const QIcon icon = QApplication::windowIcon().isNull()
                           ? QIcon(QString::fromLatin1(qv::art::kAppIcon256))
                           : QApplication::windowIcon();
    topPnlAppIcon->setPixmap(icon.pixmap(QSize(kCaptionHeight, kCaptionHeight)));
    // A window that is already maximised must not be dragged out of its place.
    frame_->setMoveEnabled(!isMaximized());
    frame_->setResizeEnabled(allowResize);
    // Qt's pointing-hand cursor already is the system's hand.
    const SysCaptionButtons buttons = createSysCaptionButtons(
        topRightPnl, [this] { closeForm(); }, [this] { minimizeForm(); }, [this] { showHelp(); });
    sysCloseBtn = buttons.sysCloseBtn;
    sysMinBtn = buttons.sysMinBtn;
    sysHelpBtn = buttons.sysHelpBtn;
    // A window not shown yet gets no resize event, so the first placement is made by hand. It also
    // gives toolsPnl the height that figurePlacement() reads.
    arrangeLayout();
    // Widgets are double buffered by the toolkit itself.
    scrollBox->setFieldSize(fieldSize);
    showPlanInUnit();
    fieldImage->setLeft(0);
    fieldImage->setTop(0);
    setStatusLabel(QStringLiteral("Готово"));
    // Started after the ready text has been posted, so that this text does not follow a message
    // from the check.
    if (options_.checkForUpdates) {
        startUpdateThread();
    }
}

// Creates the update check and starts it in the last line. The status callback and the shutdown at
// the program's end are connected before Resume(), so that neither a first message nor an early
// quit is missed.
void TmainForm::startUpdateThread() {
    UpdateThread = new TAppAutoUpdate(UpdateConfig::load().manifestUrl(), this);
    UpdateThread->setOnStatus(this,
                              [this](const QString& message) { ChangeUpdateStatus(message); });
    // Closing the program ends a check still running instead of leaving a
    // thread behind.
    connect(qApp, &QCoreApplication::aboutToQuit, UpdateThread.data(), &TAppAutoUpdate::shutdown);
    UpdateThread->Resume();
}

void TmainForm::resizeEvent(QResizeEvent* event) {
    // The frame repaints its outline on every resize by itself.
    QWidget::resizeEvent(event);
    FormResize();
}

void TmainForm::FormResize() {
    arrangeLayout();
}

// Places all parts for the present window size; called once from FormCreate() and then on each
// resize. The order counts, since later lines read heights set by earlier ones: the work area
// begins at the caption bar's 61, the tools panel at 61 + 69 = 130 and the banner 4 pixels below
// that.
void TmainForm::arrangeLayout() {
    // The caption bar is docked to the top and its right block to its right.
    topPnl->setGeometry(0, 0, width(), kCaptionHeight);
    topRightPnl->setGeometry(width() - kRightBlockWidth, 0, kRightBlockWidth, kCaptionHeight);

    mainPanel->setGeometry(layoutMargin, topPnl->height(), width() - 2 * layoutMargin,
                           height() - topPnl->height() - layoutMargin);
    placeWorkAreaChildren();

    // Above the work area from the moment it joins the window; raised again
    // on every pass it would cover the tools panel whenever the two meet.
    if (adPanel->parentWidget() != this) {
        // setParent() hides a widget, so its state is read before and restored after, and a banner
        // the user has closed stays closed. isHidden() is used because isVisible() is false for
        // every child while the window itself is not on screen.
        const bool shown = !adPanel->isHidden();
        adPanel->setParent(this);
        adPanel->setVisible(shown);
        adPanel->raise();
    }
    adPanel->move(width() / 2 - adPanel->width() / 2, topPnl->height() + toolsPnl->height() + 4);
    placeToolsPanel();
    placeDocumentBar();
}

// Divides the work area by fixed heights: in one of 1000 by 600 the figures get 1000 - 81 = 919
// pixels of the tool row, and the field 600 - 69 - 20 = 511 in height. Apart from resizing, it has
// to run whenever the properties panel is shown or hidden, since the field gives up its right side
// to it.
void TmainForm::placeWorkAreaChildren() {
    const int w = mainPanel->width();
    const int h = mainPanel->height();
    toolsPnl->setGeometry(0, 0, w, kToolsRowHeight);
    ToolsExtPnl->setGeometry(w - kToolsBlockWidth, 0, kToolsBlockWidth, kToolsRowHeight);
    figuresScroller->setGeometry(0, 0, w - kToolsBlockWidth, kToolsRowHeight);
    bottonPanel->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
    placeStatusBar();
    const int fieldHeight = h - kToolsRowHeight - kStatusBarHeight;
    // The properties panel, when shown, takes the field area's right side.
    const bool panel = propertiesPanel != nullptr && !propertiesPanel->isHidden();
    const int panelWidth = panel ? TPropertiesPanel::panelWidth : 0;
    scrollBox->setGeometry(0, kToolsRowHeight, w - panelWidth, fieldHeight);
    if (panel) {
        propertiesPanel->setGeometry(w - panelWidth, kToolsRowHeight, panelWidth, fieldHeight);
    }
}

// Fills the status bar from right to left: zoom box, switches, readout. The widgets are tested for
// null because the bar is placed before all of them exist.
void TmainForm::placeStatusBar() {
    const int w = bottonPanel->width();
    // For a bar 1000 wide the zoom box starts at 1000 - 84 - 2 = 914. Each switch then takes 24 +
    // 2 pixels, so the six of them reach down to 758, and the readout ends at 754.
    int barEnd = w;
    if (zoomBox != nullptr) {
        barEnd = w - kZoomBoxWidth - 2;
        zoomBox->setGeometry(barEnd, 1, kZoomBoxWidth, kStatusBarHeight - 2);
    }
    // Listed from right to left, so sightBtn stands next to the zoom box and propertiesBtn
    // farthest from it.
    for (QToolButton* button :
         {sightBtn, rulerBtn, snapBtn, symmetryBtn, unitsBtn, propertiesBtn}) {
        if (button != nullptr) {
            barEnd -= kSwitchWidth + 2;
            button->setGeometry(barEnd, 1, kSwitchWidth, kStatusBarHeight - 2);
        }
    }
    // The readout is right-aligned before the switches.
    readoutRight_ = barEnd - 4;
    placeReadout();
}

// The readout changes at every pointer move; the rest of the status bar
// does not.
void TmainForm::placeReadout() {
    // readoutForms_ holds several wordings of the same readout, and the layout rule picks one by
    // its width. The widths are measured with the status label's font, which is the same as the
    // readout's; if one font is changed, the other has to follow or the text will not fit its
    // place.
    QList<int> widths;
    const QFontMetrics metrics = statusLabel->fontMetrics();
    for (const QString& form : std::as_const(readoutForms_)) {
        widths.append(metrics.horizontalAdvance(form));
    }
    const StatusBarLayout::Placed placed =
        StatusBarLayout::place(statusLabel->x(), kStatusWidest, readoutRight_, widths);
    if (positionLbl != nullptr) {
        // A negative form number means that no wording is to be shown: the label is emptied and
        // hidden.
        positionLbl->setText(placed.readoutForm >= 0 ? readoutForms_.at(placed.readoutForm)
                                                     : QString());
        positionLbl->setGeometry(placed.readoutLeft, kReadoutTop, placed.readoutWidth, kLineHeight);
        positionLbl->setVisible(placed.readoutForm >= 0);
    }
    // The status text gets the width the readout leaves. Its tooltip depends on whether the text
    // is cut, so it is worked out again after the resize.
    statusLabel->resize(placed.statusWidth, kLineHeight);
    showStatusTip();
}

// Whole in the tooltip whenever the line shows less than there is.
void TmainForm::showStatusTip() {
    const QString tip = statusMessages_->toolTip();
    // isElided() knows just what the label itself cut off. The comparison also catches a message
    // whose full text differs from what was put on the line.
    statusLabel->setToolTip(statusLabel->isElided() || tip != statusLabel->text() ? tip
                                                                                  : QString());
}

// For everyday messages. The text is cut to shortTextLength before it is posted, so the part
// beyond that is not in the tooltip either.
void TmainForm::setStatusLabel(const QString& text) {
    statusMessages_->post(StatusLineMessages::Kind::routine, text.left(shortTextLength));
}

// Says why something was not done. Unlike routine text it is not cut here, and it is posted as a
// kind of its own, which statusMessages_ can treat differently.
void TmainForm::reportRefusal(const QString& text) {
    statusMessages_->post(StatusLineMessages::Kind::refusal, text);
}

void TmainForm::showStatusMessage() {
    statusLabel->setText(statusMessages_->shown());
    showStatusTip();
}

void TmainForm::closeForm() {
    statusMessages_->showNow(QStringLiteral("Закрываем.."));
    close();
}

void TmainForm::minimizeForm() {
    showMinimized();
}

void TmainForm::showHelp() {
    // Without an about window the button does nothing. exec() returns once that window is closed.
    if (aboutForm) {
        aboutForm->exec();
    }
}

bool TmainForm::isCtrlPressed() const {
    // Asks the window system for the keys held now, where keyboardModifiers() would give the state
    // as of the last event received.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

// A positive delta moves the view down, or to the right while Ctrl is held; a negative one moves
// it the other way.
void TmainForm::scrollByWheel(int delta) {
    if (isCtrlPressed()) {
        scrollBox->setScrollX(scrollBox->scrollX() + delta);
    } else {
        scrollBox->setScrollY(scrollBox->scrollY() + delta);
    }
}

void TmainForm::MouseWheelDown() {
    scrollByWheel(wheelScrollStep);
}

void TmainForm::MouseWheelUp() {
    scrollByWheel(-wheelScrollStep);
}

void TmainForm::handleWheel(QWheelEvent* event) {
    // Fine-grained wheels report fractions of a notch; only whole notches
    // scroll, the rest is kept for the next event.
    wheelRemainder_ += event->angleDelta().y();
    // With a notch of 120, three events of 50 add up to 150, which gives one step and leaves 30
    // for the next event. Positive angles mean the wheel was turned away from the user, hence up.
    // One event can give several steps, and turning back first uses up the remainder.
    while (wheelRemainder_ >= wheelNotch) {
        wheelRemainder_ -= wheelNotch;
        MouseWheelUp();
    }
    while (wheelRemainder_ <= -wheelNotch) {
        wheelRemainder_ += wheelNotch;
        MouseWheelDown();
    }
    // Accepted, so that the event does not travel on to a parent widget and scroll a second time.
    event->accept();
}

// Turns of the wheel that no child has taken arrive here and scroll the field as well.
void TmainForm::wheelEvent(QWheelEvent* event) {
    handleWheel(event);
}

void TmainForm::ChangeUpdateStatus(const QString& message) {
    setStatusLabel(updateStatusLineText(message));
}

void TmainForm::getFigureKindInfo(const QString& code, TFigureKindInfo& info) const {
    FigureCatalogue::fillKindInfo(code, *masterPictures, info);
}

// Gathers what a figure on the field needs to know of its surroundings. The offsets repeat the
// arithmetic of arrangeLayout() and placeWorkAreaChildren(): margin to the left, caption bar and
// tool row above. A change to the placement there has to be made here too, or drags will be off by
// the difference.
FigurePlacement TmainForm::figurePlacement() {
    // Drags are placed from the window's corner: the viewport lies inside
    // the field area beside its rulers.
    const QPoint viewport = scrollBox->viewport()->pos();
    return {scrollBox,
            fieldImage,
            this,
            static_cast<quint16>(layoutMargin + viewport.x()),
            static_cast<quint16>(topPnl->height() + toolsPnl->height() + viewport.y()),
            fieldSize,
            playingAreaMargins,
            deleteButtonImage,
            rotateButtonImage};
}

void TmainForm::connectLayout() {
    // Each new figure takes the window's offsets and button pictures as they
    // are at its creation.
    items_->setPlacementSource([this] { return figurePlacement(); });
    // The counter follows the document, so it is right after undo, redo and opening a file as
    // well, without a call from each of those.
    connect(&document_->model(), &LayoutModel::countChanged, this,
            &TmainForm::updateFiguresCounter);
}

TFieldFigure* TmainForm::createFieldFigure() {
    return items_->createUnlisted();
}

void TmainForm::addFieldFigure(QObject* button) {
    // A full layout takes no more figures; the click is then ignored without a message.
    if (document_->model().isFull()) {
        return;
    }
    // A number without a code gives an empty code, and a code without a kind gives a size of 0, so
    // nothing is dereferenced that is not there. The size is needed beforehand, because the place
    // for a new figure depends on it.
    const auto code = FigureCatalogue::codeForKindNumber(button->property("kindNumber").toInt());
    const FigureKind* kind = FigureCatalogue::kindForCode(code.value_or(QString()));
    const int side = kind != nullptr ? kind->size : 0;
    figureCommands_->addKind(code.value_or(QString()), tool_->newFigureCentre(QSize(side, side)));
}

void TmainForm::packFiguresList() {
    items_->compact();
    updateFiguresCounter();
}

void TmainForm::updateFiguresCounter() {
    const int count = document_->model().count();
    popupPnlInside->setFigureCount(count);
    setStatusLabel(QStringLiteral("Количество фигур: ") + QString::number(count));
}

void TmainForm::onFieldFigureDelete(TFieldFigure* figure) {
    // Commands work on the document's ids and not on the items of the view, so the item is
    // translated first.
    figureCommands_->deleteFigure(items_->idOf(figure));
}

void TmainForm::deleteAllFiguresClick() {
    if (fieldFigures.isEmpty()) {
        return;
    }
    // clear() works on the document, which does not know the figures made by createFieldFigure().
    // Those are dropped separately.
    items_->dropUnlisted();
    figureCommands_->clear();
    showToolsPanel(false);
}

void TmainForm::mirrorFieldBtnClick() {
    if (fieldFigures.isEmpty()) {
        return;
    }
    {
        // The callback lets the window repaint during a long mirroring, but processEvents()
        // delivers clicks and keys too. With the window disabled, they cannot change the layout
        // halfway through. The braces end this before the panel is hidden.
        const DisabledWindow disabled(this);
        figureCommands_->mirrorLeftHalf([] { QCoreApplication::processEvents(); });
    }
    showToolsPanel(false);
}

// Takes the pictures through exportPictures(): the first export may wait for the decode, and plan
// and legend match the current unit.
ExportArtwork TmainForm::sheetArtwork() {
    const ExportPictures& pictures = exportPictures();
    return {pictures.plan, pictures.legend, pictures.mark};
}

// The common frame of picture export, PDF and printing: it closes the tools panel, asks the
// exporter for the sheet and passes it to make. If the exporter returns no sheet, make is not
// called and no dialog appears.
void TmainForm::withSheet(const std::function<void(const ExportLayout&)>& make) {
    showToolsPanel(false);
    if (const std::optional<ExportLayout> layout = exporter_->sheetLayout()) {
        make(*layout);
    }
}

void TmainForm::exportFieldBtnClick() {
    withSheet([this](const ExportLayout& layout) {
        // options_ may hold a function that answers in place of a dialog. The other choosers and
        // questions in this class follow the same pattern: the function if there is one, the
        // built-in dialog otherwise.
        exporter_->exportTo(layout, sheetArtwork(), [this](const QString& suggested) {
            return options_.chooseExportFile ? options_.chooseExportFile(this, suggested)
                                             : FileChoosers::askExportFile(this, suggested);
        });
    });
}

void TmainForm::exportPdfBtnClick() {
    // The speed as remembered now: it may have been set since the last PDF.
    exporter_->setBreakoutSpeed(BreakoutSpeedSetting::speed());
    withSheet([this](const ExportLayout& layout) {
        exporter_->exportPdf(layout, sheetArtwork(), [this](const QString& suggested) {
            return options_.choosePdfFile ? options_.choosePdfFile(this, suggested)
                                          : FileChoosers::askPdfFile(this, suggested);
        });
    });
}

void TmainForm::printFieldBtnClick() {
    withSheet([this](const ExportLayout& layout) {
        // The page count is passed to the built-in dialog; a function from options_ gets the
        // printer and the window.
        exporter_->print(layout, sheetArtwork(), [this](QPrinter& printer, int pageCount) {
            return options_.choosePrinter ? options_.choosePrinter(printer, this)
                                          : FileChoosers::askPrinter(printer, this, pageCount);
        });
    });
}

void TmainForm::noteSavedFile(const QString& path) {
    // savedNote() chooses its wording with the help of this test, which measures a candidate
    // against the label's present width. That width changes with the readout, so it is read at the
    // time of saving.
    const QFontMetrics metrics(statusLabel->font());
    statusMessages_->post(StatusLineMessages::Kind::fileNote,
                          SheetFileName::savedNote(path, [&](const QString& text) {
                              return metrics.horizontalAdvance(text) <= statusLabel->width();
                          }));
}

void TmainForm::inventoryBtnClick() {
    // Made on first use and kept afterwards. Its place is stored whenever it is hidden;
    // closeEvent() covers the case that it is still open when the program ends.
    if (inventoryWindow == nullptr) {
        inventoryWindow = new TInventoryWindow(document_->model(), this);
        connect(inventoryWindow, &TInventoryWindow::hidden, this,
                &MainWindowWorkspace::saveInventoryPlace);
    }
    // Size and place are set just when the window is about to appear. If it is open already, the
    // click brings it to the front and leaves it where the user put it.
    if (!inventoryWindow->isVisible()) {
        const QSize size = inventoryWindow->sizeForRows();
        inventoryWindow->resize(size);
        inventoryWindow->move(MainWindowWorkspace::inventoryPlace(geometry(), size));
    }
    inventoryWindow->show();
    inventoryWindow->raise();
    inventoryWindow->activateWindow();
}

void TmainForm::openExportLogoImageBtnClick() {
    const QString path =
        options_.chooseLogoFile ? options_.chooseLogoFile(this) : FileChoosers::askLogoFile(this);
    // An empty path means the dialog was cancelled. A path that leads to no file is passed over in
    // the same way.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return;
    }
    LogoImport::Logo logo;
    // PictureTooLarge has to be caught ahead of std::exception, or its own message would be
    // replaced by the general one. The bare throw keeps its type.
    try {
        logo = LogoImport::fromFile(path);
    } catch (const PictureTooLarge&) {
        throw; // says what would do instead
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("Error try loading this image :("));
    }
    // Reached only after the file was read successfully, so a failed attempt leaves the old logo
    // in place. The window's copy and the exporter follow through logoChanged.
    document_->replaceLogo(logo.png, logo.picture);
}

void TmainForm::toolsBtnClick() {
    showToolsPanel(!popupPnlInside->isVisible());
}

// Shows or hides the tools panel. It is raised on showing, because it shares its part of the
// window with the banner and the field, and placed anew.
void TmainForm::showToolsPanel(bool visible) {
    if (!visible) {
        popupPnlInside->hide();
        return;
    }
    if (popupPnlInside->parentWidget() != this) {
        popupPnlInside->setParent(this);
    }
    popupPnlInside->show();
    popupPnlInside->raise();
    placeToolsPanel();
}

// The right edge lies layoutMargin inside the window's, the top directly below the tool row.
// arrangeLayout() calls this for a hidden panel too, so it is in place before it is next shown.
void TmainForm::placeToolsPanel() {
    popupPnlInside->move(width() - layoutMargin - popupPnlInside->width(),
                         topPnl->height() + toolsPnl->height());
}

void TmainForm::figuresHintTransperentClick() {
    document_->setLabelsTransparent(popupPnlInside->labelsTransparent());
}

void TmainForm::closeADlblClick() {
    adPanel->hide();
}

// Opening the page also closes the banner.
void TmainForm::banner2Click() {
    openUrl(QString::fromUtf8(qv::settings::kMakerUrl));
    closeADlblClick();
}

// Creates what works on the document: the edit tool, clipboard, readout, file handling and
// recovery, and then the commands and widgets that use them. Signals about refusals go to
// reportRefusal(), everyday notes to setStatusLabel().
void TmainForm::buildDocument() {
    // The window's copy is refreshed before the signal goes out, so that receivers of
    // exportLogoChanged already find the new logo.
    connect(document_.get(), &LayoutDocument::logoChanged, this, [this] {
        exportLogoImage = document_->logo();
        Q_EMIT exportLogoChanged();
    });
    tool_ = std::make_unique<FieldEditTool>(*document_, *figureCommands_, *items_, scrollBox);
    clipboard_ = std::make_unique<FigureClipboard>(*document_, *figureCommands_);
    connect(clipboard_.get(), &FigureClipboard::message, this, &TmainForm::setStatusLabel);
    connect(clipboard_.get(), &FigureClipboard::refused, this, &TmainForm::reportRefusal);
    connect(figureCommands_.get(), &FigureCommands::refused, this, &TmainForm::reportRefusal);
    connect(figureCommands_.get(), &FigureCommands::noted, this, &TmainForm::setStatusLabel);
    connect(tool_.get(), &FieldEditTool::refused, this, &TmainForm::reportRefusal);
    readout_.emplace(*document_, [this] { return tool_->draggedBox(); });
    // LayoutFiles shows no dialogs of its own choosing; it gets its questions as functions. They
    // are called later, from this window's commands, and so may use this.
    LayoutFiles::Dialogs dialogs;
    dialogs.askOpenPath = [this] {
        return options_.chooseOpenLayout ? options_.chooseOpenLayout(this)
                                         : FileChoosers::askOpenLayout(this);
    };
    dialogs.askSavePath = [this](const QString& suggested) {
        return options_.chooseSaveLayout ? options_.chooseSaveLayout(this, suggested)
                                         : FileChoosers::askSaveLayout(this, suggested);
    };
    dialogs.askUnsaved = [this](const QString& name) {
        if (options_.askUnsavedChanges) {
            // The answer is converted by its number, so the values returned by the option have to
            // match those of UnsavedChoice. The same holds for ChangedChoice below.
            return static_cast<LayoutFiles::UnsavedChoice>(options_.askUnsavedChanges(this, name));
        }
        return askUnsavedChanges(name);
    };
    dialogs.askReplaceChanged = [this](const QString& name) {
        if (options_.askReplaceChanged) {
            return static_cast<LayoutFiles::ChangedChoice>(options_.askReplaceChanged(this, name));
        }
        return askReplaceChanged(name);
    };
    files_ = std::make_unique<LayoutFiles>(*document_, std::move(dialogs));
    // A folder given in the options stands alone. The place of older copies is passed along just
    // with the default folder.
    recoveryFolder_ = options_.recoveryFolder.isEmpty()
                          ? std::make_unique<RecoveryFolder>(RecoveryFolder::defaultFolder(),
                                                             RecoveryFolder::defaultOlderCopies())
                          : std::make_unique<RecoveryFolder>(options_.recoveryFolder);
    // The path is asked for when it is needed and not handed over once, since opening a file or
    // saving under another name changes it.
    recovery_ = std::make_unique<RecoveryKeeper>(*document_, recoveryFolder_->ownCopy().store(),
                                                 [this] { return files_->path(); });
    // A drag held still is no change yet: the copy waits for its end.
    recovery_->setBusy([this] { return tool_->isDragging(); });
    connect(recovery_.get(), &RecoveryKeeper::trouble, this, &TmainForm::setStatusLabel);
    connect(files_.get(), &LayoutFiles::changedOnDisk, this, &TmainForm::setStatusLabel);
    connect(document_.get(), &LayoutDocument::changed, statusMessages_,
            &StatusLineMessages::layoutChanged);
    // Each step relies on earlier ones: the document bar shows the actions, the arrange menu
    // places the document bar again, and buildZoom() ends with the field switches and the
    // properties panel, which use tool_, readout_ and clipboard-independent commands.
    buildDocumentActions();
    buildDocumentBar();
    buildFigureKeys();
    buildClipboardKeys();
    buildArrangeMenu();
    buildPositionReadout();
    buildZoom();
}

// Makes a command that the keyboard can reach from anywhere in the window. The returned action
// belongs to the window and can also be put into menus and on buttons, which then share its text,
// state and shortcut.
QAction* TmainForm::addCommand(const QString& text, const QList<QKeySequence>& keys,
                               const std::function<void()>& run) {
    auto* action = new QAction(text, this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connectGuarded(action, &QAction::triggered, this, run);
    // An action's shortcut works only while the action is attached to a widget. Attached to the
    // window itself, it works without being in a menu.
    addAction(action);
    return action;
}

void TmainForm::buildDocumentActions() {
    newLayoutAction = addCommand(QStringLiteral("Новая схема"), {QKeySequence::New},
                                 [this] { files_->newLayout(); });
    openLayoutAction =
        addCommand(QStringLiteral("Открыть…"), {QKeySequence::Open}, [this] { files_->open(); });
    saveLayoutAction =
        addCommand(QStringLiteral("Сохранить"), {QKeySequence::Save}, [this] { files_->save(); });
    saveLayoutAsAction =
        addCommand(QStringLiteral("Сохранить как…"), {QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
                   [this] { files_->saveAs(); });
    undoAction = addCommand(QStringLiteral("Отменить"), {QKeySequence(QStringLiteral("Ctrl+Z"))},
                            [this] { document_->undoStack().undo(); });
    redoAction = addCommand(
        QStringLiteral("Повторить"),
        {QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))},
        [this] { document_->undoStack().redo(); });
    QUndoStack& stack = document_->undoStack();
    // The stack's signals report changes alone, so the state at the start is set by hand.
    undoAction->setEnabled(stack.canUndo());
    redoAction->setEnabled(stack.canRedo());
    connect(&stack, &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
}

namespace {

// Flat buttons in the caption bar's colours, lighter under the pointer.
const QString kCaptionButtonStyle = QStringLiteral(
    "QToolButton { color: white; background: transparent; border: 1px solid transparent;"
    " border-radius: 3px; padding: 1px 4px; }"
    "QToolButton:hover { background: #505050; border-color: #6a6a6a; }"
    "QToolButton:pressed { background: #2a2a2a; }"
    "QToolButton:disabled { color: #7a7a7a; }"
    "QToolButton::menu-indicator { subcontrol-origin: padding; subcontrol-position: right center; "
    "}"
    // The menu arrow sits in the padding, clear of the name and its star.
    "QToolButton#documentBtn { padding-right: 18px; }");

constexpr int kDocumentBarTop = 4;
constexpr int kDocumentBarHeight = 26;
// Between the program's name in the caption bar and the layout's name.
constexpr int kDocumentNameGap = 16;

// Adds the shortcuts in the platform's spelling; redo becomes "Повторить (Ctrl+Y, Ctrl+Shift+Z)",
// for instance. Meant for actions that have a shortcut: without one, an empty pair of brackets
// would be left.
QString withShortcuts(const QString& text, const QAction* action) {
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts()) {
        keys.append(key.toString(QKeySequence::NativeText));
    }
    return text + QStringLiteral(" (") + keys.join(QStringLiteral(", ")) + QStringLiteral(")");
}

} // namespace

void TmainForm::buildDocumentBar() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("documentMenu"));
    menu->addActions({newLayoutAction, openLayoutAction, saveLayoutAction, saveLayoutAsAction});

    documentBtn = new QToolButton(topPnl);
    documentBtn->setObjectName(QStringLiteral("documentBtn"));
    documentBtn->setMenu(menu);
    documentBtn->setPopupMode(QToolButton::InstantPopup);
    documentBtn->setFont(arialFont(12, true));
    documentBtn->setStyleSheet(kCaptionButtonStyle);
    documentBtn->setFocusPolicy(Qt::NoFocus);
    documentBtn->setCursor(Qt::PointingHandCursor);
    documentBtn->setToolTip(QStringLiteral("Схема: новая (Ctrl+N), открыть (Ctrl+O), "
                                           "сохранить (Ctrl+S), сохранить как (Ctrl+Shift+S)"));

    const auto iconButton = [this](const char* name, const char* icon, QAction* action,
                                   const QString& tip) {
        auto* button = new QToolButton(topPnl);
        button->setObjectName(QString::fromLatin1(name));
        // Icon and tooltip are set on the action; the button takes them over from its default
        // action.
        action->setIcon(QIcon(QString::fromLatin1(icon)));
        action->setToolTip(withShortcuts(tip, action));
        button->setDefaultAction(action);
        button->setIconSize(QSize(20, 20));
        button->setStyleSheet(kCaptionButtonStyle);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    undoBtn = iconButton("undoBtn", qv::art::kUndoIcon, undoAction, QStringLiteral("Отменить"));
    redoBtn = iconButton("redoBtn", qv::art::kRedoIcon, redoAction, QStringLiteral("Повторить"));

    // Created after the four file actions were added to the menu. A choice goes through
    // openRecentLayout(), which checks the file first.
    recentLayouts_ =
        new RecentLayoutsMenu(*menu, [this](const QString& path) { openRecentLayout(path); });
    connect(files_.get(), &LayoutFiles::fileUsed, this, &RecentLayouts::add);
    connect(files_.get(), &LayoutFiles::displayNameChanged, this, [this](const QString& name) {
        documentName_ = name;
        placeDocumentBar();
    });
    // displayNameChanged tells of later names; the first one is fetched here.
    documentName_ = files_->displayName();
    placeDocumentBar();
}

// Places the document name, arrange button, undo and redo in the caption bar, from right to left.
// Runs on each resize, on each change of the name, and once more when the arrange button is made.
void TmainForm::placeDocumentBar() {
    if (documentBtn == nullptr) {
        return;
    }
    // Right-aligned before the caption buttons, above the description line.
    int right = topRightPnl->x() - 6;
    // With right at 800, redo stands at 774 and undo at 746: each button takes 26 pixels and a gap
    // of 2.
    for (QToolButton* button : {redoBtn, undoBtn}) {
        button->setGeometry(right - kDocumentBarHeight, kDocumentBarTop, kDocumentBarHeight,
                            kDocumentBarHeight);
        right -= kDocumentBarHeight + 2;
    }
    right -= 6;
    // Null when buildDocumentBar() first comes here, because the arrange menu is built later.
    if (arrangeBtn != nullptr) {
        const int width = arrangeBtn->sizeHint().width();
        arrangeBtn->setGeometry(right - width, kDocumentBarTop, width, kDocumentBarHeight);
        right -= width + 4;
    }
    // The name has the caption bar up to the program's name; only a name
    // longer than that is cut, in the middle.
    const QFontMetrics metrics(documentBtn->font());
    documentBtn->setText(documentName_);
    // What the button adds around its text, padding and arrow included: its size hint with the
    // full name less the width of that name. With right at 900, left at 300 and a frame of 30, the
    // name may take 570 pixels before it is cut. The full name has to be set first, or a name cut
    // earlier would be measured.
    const int frame = documentBtn->sizeHint().width() - metrics.horizontalAdvance(documentName_);
    const int left = topPnlAppNameLbl->geometry().right() + kDocumentNameGap;
    const int room = std::max(0, right - left - frame);
    documentBtn->setText(metrics.elidedText(documentName_, Qt::ElideMiddle, room));
    // Asked for again, as the text may be shorter now; the button ends at right and is no wider
    // than it needs to be.
    const int width = documentBtn->sizeHint().width();
    documentBtn->setGeometry(right - width, kDocumentBarTop, width, kDocumentBarHeight);
}

void TmainForm::closeEvent(QCloseEvent* event) {
    // Closing never asks; what is unsaved is kept for the next start.
    keepUnsaved();
    MainWindowWorkspace::save(*this, *frame_, *scrollBox);
    // A window still open has not reported itself hidden yet, so its place is stored here.
    if (inventoryWindow != nullptr && inventoryWindow->isVisible()) {
        MainWindowWorkspace::saveInventoryPlace(inventoryWindow->frameGeometry());
    }
    QWidget::closeEvent(event);
}

void TmainForm::keepUnsaved() {
    // A file another window replaced a moment ago no longer holds this
    // layout, though the watcher may not have said so yet.
    files_->checkOnDisk();
    recovery_->flush();
}

void TmainForm::openRecentLayout(const QString& path) {
    // A file that has gone is taken off the list and the reason shown, instead of being passed on
    // to open().
    if (!QFileInfo(path).isFile()) {
        RecentLayouts::remove(path);
        reportRefusal(QStringLiteral("Схема не найдена: ") + QDir::toNativeSeparators(path));
        return;
    }
    files_->open(path);
}

// Asks what to do with unsaved changes. Whatever is neither of the two named buttons, closing the
// box with Esc included, counts as cancel, so no work is given up by accident.
LayoutFiles::UnsavedChoice TmainForm::askUnsavedChanges(const QString& name) {
    QMessageBox question(QMessageBox::Question, applicationTitle(),
                         QStringLiteral("В схеме «") + name +
                             QStringLiteral("» есть несохранённые изменения. Сохранить их?"),
                         QMessageBox::NoButton, this);
    QPushButton* save = question.addButton(QStringLiteral("Сохранить"), QMessageBox::AcceptRole);
    QPushButton* discard =
        question.addButton(QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole);
    question.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    question.setDefaultButton(save);
    question.exec();
    if (question.clickedButton() == save) {
        return LayoutFiles::UnsavedChoice::save;
    }
    return question.clickedButton() == discard ? LayoutFiles::UnsavedChoice::discard
                                               : LayoutFiles::UnsavedChoice::cancel;
}

LayoutFiles::ChangedChoice TmainForm::askReplaceChanged(const QString& name) {
    QMessageBox question(QMessageBox::Warning, applicationTitle(),
                         QStringLiteral("Файл «") + name +
                             QStringLiteral("» изменён после того, как это окно открыло или "
                                            "сохранило его: его записало другое окно или "
                                            "программа. Заменить его этой схемой?"),
                         QMessageBox::NoButton, this);
    QPushButton* replace = question.addButton(QStringLiteral("Заменить"), QMessageBox::AcceptRole);
    QPushButton* saveAs =
        question.addButton(QStringLiteral("Сохранить как…"), QMessageBox::ActionRole);
    QPushButton* cancel = question.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    // Cancel is the default here, where askUnsavedChanges() has save: Enter must not overwrite
    // what another window or program has written.
    question.setDefaultButton(cancel);
    question.exec();
    if (question.clickedButton() == replace) {
        return LayoutFiles::ChangedChoice::replace;
    }
    return question.clickedButton() == saveAs ? LayoutFiles::ChangedChoice::saveAs
                                              : LayoutFiles::ChangedChoice::cancel;
}

void TmainForm::cascade() {
    // Moves the window down and to the right by one step for each other running window. After
    // eight it starts over: with 3 others the shift is 3 steps, with 8 it is 0 again, so windows
    // do not wander off the screen.
    const int step = cascadeStep * (recoveryFolder_->othersRunning() % 8);
    move(pos() + QPoint(step, step));
}

void TmainForm::openAtStart(const QString& fileToOpen) {
    // An empty name means that no file was asked for at the start.
    if (!fileToOpen.isEmpty()) {
        files_->open(fileToOpen);
    }
}

void TmainForm::afterStart() {
    offerRecovery();
}

// Returns true for "Да" alone; closing the box in another way counts as no.
bool TmainForm::askYesNo(const QString& question) {
    QMessageBox box(QMessageBox::Question, applicationTitle(), question, QMessageBox::NoButton,
                    this);
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    return box.clickedButton() == yes;
}

bool TmainForm::askRestore(const QString& question) {
    if (options_.askRestoreRecovery) {
        return options_.askRestoreRecovery(this, question);
    }
    return askYesNo(question);
}

// Goes through the copies left by earlier runs and returns true if one was restored. Copies that
// cannot be read are set aside and reported, refused ones are removed. The loop ends at the first
// one restored, since the window holds a single layout.
bool TmainForm::offerRecovery() {
    // Each copy stays locked for this window while it is asked about, so
    // that no other window offers it at the same time; "Нет" removes that
    // copy alone. After a "Да" the others wait for a later start.
    for (LockedRecoveryCopy& left : recoveryFolder_->takeLeftCopies()) {
        const std::optional<RecoveryStore::Recovered> recovered = left.store().read();
        if (!recovered) {
            // Never deleted: it may hold the only copy of someone's work.
            const std::optional<QString> aside = left.setAside();
            setStatusLabel(aside ? QStringLiteral("Копию несохранённой схемы не удалось прочитать; "
                                                  "она отложена в ") +
                                       QDir::toNativeSeparators(*aside)
                                 : QStringLiteral("Копию несохранённой схемы не удалось "
                                                  "прочитать: ") +
                                       QDir::toNativeSeparators(left.store().path()));
            continue;
        }
        if (!askRestore(RecoveryKeeper::question(*recovered))) {
            // A question the program's end cut short was not answered "Нет".
            if (TerminationSignals::requested()) {
                return false;
            }
            left.discard();
            continue;
        }
        // The layout is loaded as unsaved work and then gets the path it had, so that saving goes
        // to the former file.
        document_->loadUnsaved(recovered->document);
        files_->setPath(recovered->documentPath);
        // Kept in this window's own copy first: until then the left copy is
        // the only one.
        if (recovery_->keepRestored(recovered->changedAt)) {
            // If the window's own copy could not be written, the left one stays and can be offered
            // again at a later start.
            left.discard();
        }
        return true;
    }
    return false;
}

void TmainForm::buildFigureKeys() {
    // The lambdas below refer to the object behind tool_, so tool_ must not be reset or replaced
    // while these actions exist.
    FieldEditTool& tool = *tool_;
    figureKeyActions = {
        addCommand(QStringLiteral("Удалить фигуры"),
                   {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)},
                   [&tool] { tool.deleteSelection(); }),
        addCommand(QStringLiteral("Повернуть по часовой стрелке"), {QKeySequence(Qt::Key_R)},
                   [&tool] { tool.turnSelection(1); }),
        addCommand(QStringLiteral("Повернуть против часовой стрелки"),
                   {QKeySequence(Qt::SHIFT | Qt::Key_R)}, [&tool] { tool.turnSelection(-1); }),
    };
    // Each arrow key gives two commands from one direction: Left moves by (-1, 0), and with Shift
    // by (-10, 0).
    for (const auto& [key, dx, dy] :
         {std::tuple{Qt::Key_Left, -1, 0}, std::tuple{Qt::Key_Right, 1, 0},
          std::tuple{Qt::Key_Up, 0, -1}, std::tuple{Qt::Key_Down, 0, 1}}) {
        figureKeyActions.append(
            addCommand(QStringLiteral("Сдвинуть фигуры"), {QKeySequence(key)},
                       [&tool, dx, dy] { tool.nudgeSelection(QPoint(dx, dy)); }));
        figureKeyActions.append(
            addCommand(QStringLiteral("Сдвинуть фигуры на 10"), {QKeySequence(Qt::SHIFT | key)},
                       [&tool, dx, dy] { tool.nudgeSelection(QPoint(10 * dx, 10 * dy)); }));
    }
    // Esc leaves whatever is chosen: the selection, the measuring line and
    // the sight tool.
    escapeAction =
        addCommand(QStringLiteral("Снять выделение"), {QKeySequence(Qt::Key_Escape)}, [this] {
            tool_->selectNone();
            scrollBox->clearMeasure();
            if (sightAction != nullptr && sightAction->isChecked()) {
                // setChecked() does not send triggered, which the command is connected to, so the
                // tool has to be switched off by hand. The tests are needed because this action is
                // built before the sight switch.
                sightAction->setChecked(false);
                switchSight(false);
            }
        });
    copyAction = addCommand(QStringLiteral("Копировать"), {QKeySequence::Copy},
                            [this] { clipboard_->copySelection(); });
    cutAction = addCommand(QStringLiteral("Вырезать"), {QKeySequence::Cut},
                           [this] { clipboard_->cutSelection(); });
    duplicateAction =
        addCommand(QStringLiteral("Дублировать"), {QKeySequence(QStringLiteral("Ctrl+D"))},
                   [this] { figureCommands_->duplicateSelection(); });
    // These need a selection and are switched with it. Paste, select all and Esc are left out,
    // since they have to work without one.
    figureKeyActions.append({copyAction, cutAction, duplicateAction});
    // Without a selection the keys belong to whatever has the focus.
    const auto enable = [this] {
        const bool any = !document_->selection().isEmpty();
        for (QAction* action : std::as_const(figureKeyActions)) {
            action->setEnabled(any);
        }
        // The readout depends on the selection too and has to change even though the pointer has
        // not moved.
        showPosition(pointerInView_);
    };
    connect(&document_->selection(), &LayoutSelection::changed, this, enable);
    enable();
}

void TmainForm::buildArrangeMenu() {
    // The arrangement works with the extents of figures as shown and asks extents_ for them
    // through this window, so extents_ must last as long as arrangement_.
    extents_ = std::make_unique<ShownFigureExtents>();
    arrangement_ = std::make_unique<FigureArrangement>(
        *document_, *figureCommands_,
        [this](const LayoutFigure& figure) { return extents_->of(figure); });
    connect(arrangement_.get(), &FigureArrangement::refused, this, &TmainForm::reportRefusal);
    arrangeMenu_ = new ArrangeMenu(*arrangement_, document_->selection(), this);
    arrangeBtn = new QToolButton(topPnl);
    arrangeBtn->setObjectName(QStringLiteral("arrangeBtn"));
    arrangeBtn->setText(QStringLiteral("Выровнять"));
    arrangeBtn->setMenu(arrangeMenu_->menu());
    arrangeBtn->setPopupMode(QToolButton::InstantPopup);
    arrangeBtn->setFont(arialFont(12, true));
    // The menu arrow sits in the padding, clear of the text.
    arrangeBtn->setStyleSheet(kCaptionButtonStyle +
                              QStringLiteral("QToolButton#arrangeBtn { padding-right: 18px; }"));
    arrangeBtn->setFocusPolicy(Qt::NoFocus);
    arrangeBtn->setCursor(Qt::PointingHandCursor);
    arrangeBtn->setToolTip(QStringLiteral("Выровнять выделенные фигуры по краям или центрам "
                                          "(Ctrl+Shift+стрелки, C, M) или распределить их "
                                          "поровну (Ctrl+Shift+H, V)"));
    // The bar was placed before this button existed; now the name makes room for it.
    placeDocumentBar();
}

void TmainForm::buildClipboardKeys() {
    selectAllAction = addCommand(QStringLiteral("Выделить все фигуры"), {QKeySequence::SelectAll},
                                 [this] { tool_->selectAll(); });
    // The pointer's place is read when the command runs. Away from the field paste() gets no
    // place.
    pasteAction = addCommand(QStringLiteral("Вставить"), {QKeySequence::Paste},
                             [this] { clipboard_->paste(pointerOnField()); });
}

// Where the pointer is in field coordinates, or nothing if it is elsewhere. Two tests are needed:
// the pointer may be outside the view, or inside it but beside the field, which does not have to
// fill the view.
std::optional<QPointF> TmainForm::pointerOnField() const {
    const QWidget* viewport = scrollBox->viewport();
    const QPoint at = viewport->mapFromGlobal(QCursor::pos());
    if (!viewport->rect().contains(at)) {
        return std::nullopt;
    }
    const QPointF onField = scrollBox->fieldPointAt(QPointF(at));
    if (!QRectF(QPointF(0, 0), QSizeF(fieldSize)).contains(onField)) {
        return std::nullopt;
    }
    return onField;
}

void TmainForm::buildPositionReadout() {
    positionLbl = new QLabel(bottonPanel);
    positionLbl->setObjectName(QStringLiteral("positionLbl"));
    positionLbl->setFont(arialFont(11, true));
    positionLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColour(positionLbl, kCaptionColour);
    // Without tracking, Qt reports pointer moves only while a button is held. The filter goes on
    // the viewport, since that is the widget under the pointer, not the view around it.
    scrollBox->viewport()->setMouseTracking(true);
    scrollBox->viewport()->installEventFilter(this);
}

bool TmainForm::eventFilter(QObject* watched, QEvent* event) {
    if (positionLbl != nullptr && watched == scrollBox->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            // Remembered even during a drag, because the readout is also refreshed without a
            // pointer move, such as after a change of the selection or the document.
            pointerInView_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            // A drag tells the readout itself once its figures moved; told
            // here as well, before the move, it would show the step before.
            if (!tool_->isDragging()) {
                showPosition(pointerInView_);
            }
        } else if (event->type() == QEvent::Leave) {
            pointerInView_.reset();
            showPosition(pointerInView_);
        }
    }
    // The filter just listens: the events go on to the view, which needs them for selecting and
    // dragging.
    return QWidget::eventFilter(watched, event);
}

void TmainForm::showPosition(std::optional<QPoint> viewportPos) {
    // buildFigureKeys() gets here once before the label is made.
    if (positionLbl == nullptr) {
        return;
    }
    std::optional<QPointF> pointer;
    if (viewportPos) {
        pointer = scrollBox->fieldPointAt(QPointF(*viewportPos));
    }
    // Without a pointer on the view the readout is asked for its forms all the same, as a
    // selection or a drag may still give it something to say.
    QStringList forms = readout_->forms(pointer);
    // Placed only when it says something else: a drag step or a pointer
    // move within the same tenth of a metre leaves the status bar as it is.
    if (forms == readoutForms_) {
        return;
    }
    readoutForms_ = std::move(forms);
    placeReadout();
}

void TmainForm::buildZoom() {
    zoomBox = new TZoomBox(scrollBox, bottonPanel);
    zoomBox->setObjectName(QStringLiteral("zoomBox"));
    zoomBox->setFont(arialFont(11));
    zoomInAction = addCommand(QStringLiteral("Крупнее"),
                              {QKeySequence::ZoomIn, QKeySequence(QStringLiteral("Ctrl+="))},
                              [this] { scrollBox->zoomIn(); });
    zoomOutAction = addCommand(QStringLiteral("Мельче"), {QKeySequence::ZoomOut},
                               [this] { scrollBox->zoomOut(); });
    zoomResetAction =
        addCommand(QStringLiteral("Масштаб 100 %"), {QKeySequence(QStringLiteral("Ctrl+0"))},
                   [this] { scrollBox->setZoom(1.0); });
    zoomFitAction = addCommand(QStringLiteral("Всё поле"), {QKeySequence(QStringLiteral("Ctrl+9"))},
                               [this] { scrollBox->fitField(); });
    connectGuarded(scrollBox, &TFieldView::zoomChanged, this,
                   [this](qreal factor, bool) { followZoom(factor); });
    // The switches come before the panel: they read the stored unit into lengthUnit_, which the
    // panel is then given. The last line places all the new widgets, for which the earlier
    // placements had no room.
    buildFieldSwitches();
    buildPropertiesPanel();
    placeWorkAreaChildren();
}

namespace {

const QString kSwitchStyle =
    QStringLiteral("QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 0px; "
                   "font: bold 11px; color: #3a3a3a; }"
                   "QToolButton:hover { border-color: #b0b0b0; background: #f0f0f0; }"
                   "QToolButton:checked { border-color: #7a9cd6; background: #dde8fa; }");

// Whether lengths were last shown in feet; metres unless the user chose feet.
const QString kFeetSetting = QStringLiteral("LengthInFeet");
const QString kPropertiesSetting = QStringLiteral("ShowProperties");
const QString kSnapSetting = QStringLiteral("SnapToGrid");

} // namespace

// Makes a small button for the status bar that mirrors its action. Icon, tooltip and checked state
// are changed on the action, and the button follows.
QToolButton* TmainForm::statusSwitch(const char* name, QAction* action) {
    auto* button = new QToolButton(bottonPanel);
    button->setObjectName(QString::fromLatin1(name));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(16, 16));
    button->setStyleSheet(kSwitchStyle);
    return button;
}

void TmainForm::buildFieldSwitches() {
    // A checkable action has already flipped when triggered arrives, so isChecked() gives the
    // state the user asks for. The commands for snapping, ruler, sight and properties rely on this
    // too.
    symmetryAction =
        addCommand(QStringLiteral("Симметрия"), {QKeySequence(QStringLiteral("Ctrl+M"))},
                   [this] { switchSymmetry(symmetryAction->isChecked()); });
    symmetryAction->setCheckable(true);
    symmetryAction->setIcon(QIcon(QString::fromLatin1(qv::art::kSymmetryIcon)));
    symmetryAction->setToolTip(QStringLiteral(
        "Симметрия (Ctrl+M): всё, что делается с фигурой, зеркально повторяется с её парой на "
        "другой половине поля"));
    // Undo or opening another layout can change the symmetry as well, so the switch follows the
    // document. setChecked() does not send triggered and so does not start the command again.
    connect(document_.get(), &LayoutDocument::symmetryChanged, symmetryAction,
            &QAction::setChecked);

    snapAction =
        addCommand(QStringLiteral("Привязка к сетке"), {QKeySequence(QStringLiteral("Ctrl+G"))},
                   [this] { applySnap(snapAction->isChecked()); });
    snapAction->setCheckable(true);
    snapAction->setIcon(QIcon(QString::fromLatin1(qv::art::kSnapIcon)));

    rulerAction = addCommand(QStringLiteral("Линейка"), {QKeySequence(Qt::Key_L)}, [this] {
        scrollBox->setMeasuring(rulerAction->isChecked());
        // Ruler and sight tool exclude each other. switchSight() does the same the other way
        // round.
        if (rulerAction->isChecked() && sightAction->isChecked()) {
            sightAction->setChecked(false);
            switchSight(false);
        }
    });
    rulerAction->setCheckable(true);
    rulerAction->setIcon(QIcon(QString::fromLatin1(qv::art::kRulerIcon)));
    rulerAction->setToolTip(QStringLiteral(
        "Линейка (L): протяните по полю, чтобы измерить расстояние и угол; без линейки — "
        "с Ctrl по свободному месту поля. Esc убирает линию"));

    // Has no shortcut and no icon: the button shows the action's text, which setLengthUnit() sets
    // to the unit in use.
    unitsAction = addCommand(QStringLiteral("Единицы длины"), {}, [this] {
        setLengthUnit(lengthUnit_ == LengthUnit::metres ? LengthUnit::feet : LengthUnit::metres);
    });

    symmetryBtn = statusSwitch("symmetryBtn", symmetryAction);
    snapBtn = statusSwitch("snapBtn", snapAction);
    rulerBtn = statusSwitch("rulerBtn", rulerAction);
    unitsBtn = statusSwitch("unitsBtn", unitsAction);
    unitsBtn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buildSightSwitch();

    connectGuarded(scrollBox, &TFieldView::measureChanged, this,
                   [this](const QLineF& line) { labelMeasure(line); });
    connect(document_.get(), &LayoutDocument::changed, this, &TmainForm::refreshReadout);
    connect(tool_.get(), &FieldEditTool::dragMoved, this, &TmainForm::refreshReadout);
    // The switch first: a change of unit applies the snapping it shows, and
    // would store it.
    snapAction->setChecked(TAppConfig::readBool(kSnapSetting));
    setLengthUnit(TAppConfig::readBool(kFeetSetting) ? LengthUnit::feet : LengthUnit::metres);
    // setLengthUnit() applies the snapping only if the unit has changed; this call covers the
    // start in the unit already set.
    applySnap(snapAction->isChecked());
}

void TmainForm::buildSightSwitch() {
    sightTool_ = std::make_unique<SightTool>(*document_, scrollBox, fieldImage->zValue());
    connect(sightTool_.get(), &SightTool::refused, this, &TmainForm::reportRefusal);
    sightTool_->followDrags(*tool_);
    sightAction = addCommand(QStringLiteral("Обзор"), {QKeySequence(Qt::Key_V)},
                             [this] { switchSight(sightAction->isChecked()); });
    sightAction->setCheckable(true);
    sightAction->setIcon(QIcon(QString::fromLatin1(qv::art::kSightIcon)));
    sightAction->setToolTip(QStringLiteral(
        "Обзор (V): щёлкните по полю, где стоит игрок, — тень покажет, чего ему не видно, "
        "стоя, с колена или лёжа; точки старта можно перетащить. Esc выключает обзор"));
    sightBtn = statusSwitch("sightBtn", sightAction);
}

// Switches the sight tool and, when turning it on, the ruler off. The ruler's action is merely
// unchecked, which does not run its command, so the measuring in the view is ended separately.
void TmainForm::switchSight(bool on) {
    // The two tools both take a drag on the bare field.
    if (on && rulerAction->isChecked()) {
        rulerAction->setChecked(false);
        scrollBox->setMeasuring(false);
    }
    sightTool_->setOn(on);
}

void TmainForm::buildPropertiesPanel() {
    propertyCommands_ = std::make_unique<FigurePropertyCommands>(*document_, *figureCommands_);
    connect(propertyCommands_.get(), &FigurePropertyCommands::refused, this,
            &TmainForm::reportRefusal);
    propertiesPanel = new TPropertiesPanel(*document_, *propertyCommands_, mainPanel);
    propertiesPanel->hide();
    propertiesPanel->setUnit(lengthUnit_);
    // While figures are dragged, the panel takes their places from the tool, and dragMoved below
    // makes it read them again at each step.
    propertiesPanel->setDraggedPlaces([this] { return tool_->draggedPlaces(); });
    connect(propertiesPanel, &TPropertiesPanel::refused, this, &TmainForm::reportRefusal);
    propertiesPanel->setSpeed(BreakoutSpeedSetting::speed());
    connect(propertiesPanel, &TPropertiesPanel::speedChosen, this,
            [](double speed) { BreakoutSpeedSetting::setSpeed(speed); });
    // Gives the keyboard back to the field, so that the figure keys work again after typing.
    connect(propertiesPanel, &TPropertiesPanel::leaveRequested, this,
            [this] { scrollBox->setFocus(Qt::OtherFocusReason); });
    connect(tool_.get(), &FieldEditTool::dragMoved, propertiesPanel, &TPropertiesPanel::refresh);

    propertiesAction =
        addCommand(QStringLiteral("Свойства"), {QKeySequence(QStringLiteral("Ctrl+I"))},
                   [this] { showProperties(propertiesAction->isChecked()); });
    propertiesAction->setCheckable(true);
    propertiesAction->setIcon(QIcon(QString::fromLatin1(qv::art::kPropertiesIcon)));
    propertiesAction->setToolTip(QStringLiteral(
        "Свойства (Ctrl+I): где стоит выбранная фигура и её поворот; значения можно вводить"));
    propertiesBtn = statusSwitch("propertiesBtn", propertiesAction);
    // Shown directly and not through showProperties(), which would put the focus into the panel's
    // first field at the start. buildZoom() places the panel afterwards.
    if (TAppConfig::readBool(kPropertiesSetting)) {
        propertiesAction->setChecked(true);
        propertiesPanel->show();
    }
}

// Shows or hides the panel, stores the choice if it differs from the stored one, and divides the
// work area anew.
void TmainForm::showProperties(bool visible) {
    propertiesAction->setChecked(visible);
    if (visible != TAppConfig::readBool(kPropertiesSetting)) {
        TAppConfig::writeBool(kPropertiesSetting, visible);
    }
    // Read before the panel is hidden, because hiding it takes the focus away. If the user was
    // typing there, the field gets the keyboard; a focus elsewhere is left alone.
    const bool hadKeyboard = propertiesPanel->isAncestorOf(QApplication::focusWidget());
    propertiesPanel->setVisible(visible);
    placeWorkAreaChildren();
    if (visible) {
        propertiesPanel->raise();
        propertiesPanel->focusFirstField();
    } else if (hadKeyboard) {
        scrollBox->setFocus(Qt::OtherFocusReason);
    }
}

// The one place where the unit changes: readout, panel, exporter, rulers and tooltips are set on
// each call, also at the start. Storing the choice and redrawing the grid are left to a real
// change.
void TmainForm::setLengthUnit(LengthUnit unit) {
    const bool changed = unit != lengthUnit_;
    // Set first, since applySnap(), showPlanInUnit() and the readout's refresh below work with the
    // new unit.
    lengthUnit_ = unit;
    readout_->setUnit(unit);
    // Null when buildFieldSwitches() sets the stored unit; buildPropertiesPanel() passes it on
    // later.
    if (propertiesPanel != nullptr) {
        propertiesPanel->setUnit(unit);
    }
    // The crew's set-up pages and the rulers measure in the same units.
    exporter_->setLengthUnit(unit);
    const FieldScale scale(fieldSize, playingAreaMargins);
    scrollBox->setRulers(scale.rulerAlong(unit), scale.rulerAcross(unit));
    const bool feet = unit == LengthUnit::feet;
    unitsAction->setText(feet ? QStringLiteral("фт") : QStringLiteral("м"));
    unitsAction->setToolTip(feet
                                ? QStringLiteral("Длины в футах; нажмите, чтобы перейти на метры")
                                : QStringLiteral("Длины в метрах; нажмите, чтобы перейти на футы"));
    snapAction->setToolTip(
        QStringLiteral("Привязка к сетке (Ctrl+G): центр перетаскиваемой фигуры встаёт на сетку ") +
        (feet ? QStringLiteral("через 1 фут") : QStringLiteral("через 0,5 м")) +
        QStringLiteral("; Alt на время перетаскивания отключает её"));
    if (changed) {
        TAppConfig::writeBool(kFeetSetting, feet);
        applySnap(snapAction->isChecked());
        // The grid follows the unit; before the window is set up there is
        // no plan shown yet.
        if (!fieldImage->picture().isEmpty()) {
            showPlanInUnit();
        }
        // The text at a measured line was written in the old unit and does not change by itself.
        if (const std::optional<QLineF> line = scrollBox->measureLine()) {
            labelMeasure(*line);
        }
    }
    refreshReadout();
}

// Stores the choice if it is new and gives the tool its grid. The grid is made anew even if on has
// not changed, because a change of unit calls this to get the other spacing. No grid means no
// snapping.
void TmainForm::applySnap(bool on) {
    if (on != TAppConfig::readBool(kSnapSetting)) {
        TAppConfig::writeBool(kSnapSetting, on);
    }
    tool_->setSnap(on ? std::optional(GridSnap(document_->geometry().scale(), lengthUnit_))
                      : std::nullopt);
}

void TmainForm::labelMeasure(const QLineF& line) {
    // The view draws the line but knows no units; the readout words the text for it.
    scrollBox->setMeasureText(readout_->measureText(line));
}

bool TmainForm::askMirrorMissing(int missing) {
    if (options_.askMirrorMissing) {
        return options_.askMirrorMissing(this, missing);
    }
    return askYesNo(QStringLiteral("У ") + QString::number(missing) +
                    QStringLiteral(" фигур левой половины нет пары справа. Отразить их на "
                                   "правую половину?"));
}

// The click has already flipped the switch. It is first set back to what the document says, and
// symmetryChanged moves it once the step is made, so a refused or cancelled step leaves it right.
void TmainForm::switchSymmetry(bool on) {
    // The switch shows what the layout says, which the step below sets.
    symmetryAction->setChecked(document_->isSymmetric());
    SymmetrySwitch::switchTo(
        *document_, on, [this](int missing) { return askMirrorMissing(missing); },
        [this](const QString& text) { reportRefusal(text); });
}

void TmainForm::followZoom(qreal factor) {
    // The full-size picture is given to the field the first time the zoom passes 100 %, which may
    // wait for the decode. After that it stays, and layPlanGrid() replaces it when the unit
    // changes.
    if (factor > 1.0 && !fieldImage->hasDetailImage()) {
        fieldImage->setDetailImage(exportPictures().planDetail);
    }
}
