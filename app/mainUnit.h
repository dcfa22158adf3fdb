#pragma once

#include "app/WindowFrameRules.h"
#include "editing/export/ExportLayout.h"
#include "editing/export/SheetFileChoice.h"
#include "editing/files/LayoutFiles.h"
#include "editing/readout/FieldReadout.h"
#include "field/FigurePlacement.h"
#include "field/pictures/OpaqueOverlay.h"
#include "field/pictures/TPNGObject.h"
#include "layout/FieldGeometry.h"
#include "layout/FigureCatalogue.h"
#include "layout/LayoutModel.h"
#include "layout/LengthUnit.h"
#include "update/TAppAutoUpdate.h"
#include "widgets/TElidingLabel.h"

#include <QDialog>
#include <QFuture>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPrinter;
class QToolButton;
class BorderlessFrame;
class TClickLabel;
class StatusLineMessages;
class TSysCtrls;
class TField;
class TFieldFigure;
class TFieldView;
class TFiguresScroller;
class TImageItem;
class TPNGButton;
class TInventoryWindow;
class TPropertiesPanel;
class FigurePropertyCommands;
class TToolsPanel;
class TZoomBox;
class MasterPictures;
class FieldEditTool;
class FieldExporter;
class FieldFigureItems;
class FigureClipboard;
class FigureCommands;
class LayoutDocument;
class LayoutFiles;
class RecoveryFolder;
class RecoveryKeeper;
class RecentLayoutsMenu;
class SightTool;
class QAction;
class ArrangeMenu;
class FigureArrangement;
class ShownFigureExtents;

// What the main window needs from outside; tests replace the dialogs.
struct TmainFormOptions {
    // Asked for the export's file and format, given the name to offer;
    // nothing cancels.
    std::function<std::optional<SheetFileChoice>(QWidget* parent, const QString& suggested)>
        chooseExportFile;
    // Asked for the PDF document's file, paper and pages, given the name to
    // offer; nothing cancels.
    std::function<std::optional<SheetPdfChoice>(QWidget* parent, const QString& suggested)>
        choosePdfFile;
    // Asked to pick and set up the printer; false cancels.
    std::function<bool(QPrinter& printer, QWidget* parent)> choosePrinter;
    // Asked for the logo's file name; an empty result cancels.
    std::function<QString(QWidget* parent)> chooseLogoFile;
    // Asked for the layout to open; an empty result cancels.
    std::function<QString(QWidget* parent)> chooseOpenLayout;
    // Asked where to save the layout, given a suggestion; empty cancels.
    std::function<QString(QWidget* parent, const QString& suggested)> chooseSaveLayout;
    // Asked whether to save unsaved changes before another layout is opened.
    std::function<int(QWidget* parent, const QString& name)> askUnsavedChanges;
    // Asked before saving over a layout file that changed since this window
    // opened or saved it: LayoutFiles::ChangedChoice as a number.
    std::function<int(QWidget* parent, const QString& name)> askReplaceChanged;
    // Asked whether to restore an unsaved layout of a window no longer
    // running, given the question, which names it.
    std::function<bool(QWidget* parent, const QString& question)> askRestoreRecovery;
    // Where every window keeps its unsaved layout; empty: the user's data
    // folder.
    QString recoveryFolder;
    // Asked, as symmetry is switched on, whether to add the mirror images
    // still missing for figures of the left half (how many is given).
    std::function<bool(QWidget* parent, int missing)> askMirrorMissing;
    // Whether the creation ends by starting the background update check.
    bool checkForUpdates = true;
};

// The editor's one working window: a dark caption bar of its own, the tools
// row with the figure toolbar, the scrolling field area and the status line.
class TmainForm : public QWidget {
    Q_OBJECT

    // First, so that the figure list below can refer to the field's.
    std::unique_ptr<MasterPictures> masterPictures;
    std::unique_ptr<LayoutDocument> document_;
    std::unique_ptr<FieldFigureItems> items_;

public:
    using Options = TmainFormOptions;

    static constexpr quint8 layoutMargin = 2;
    static constexpr quint8 wheelScrollStep = 14;
    static constexpr quint16 maxFigures = LayoutModel::maxFigures;
    static constexpr QSize initialSize{866, 615};
    static constexpr QSize minimumWindowSize = formMinimumSize;
    static constexpr QSize fieldSize = FieldGeometry::builtInSize;
    static constexpr QMargins playingAreaMargins = FieldGeometry::builtInPlayingArea;
    static constexpr int wheelNotch = 120;

    explicit TmainForm(Options options = {}, QWidget* parent = nullptr);
    ~TmainForm() override;

    // Window operations.
    void FormCreate();
    void FormResize();
    void arrangeLayout();
    void setStatusLabel(const QString& text);
    // A refusal or an error of the user's last step: shown over the routine
    // reports for a while, kept whole in the status line's tooltip.
    void reportRefusal(const QString& text);
    StatusLineMessages& statusMessages() { return *statusMessages_; }
    void closeForm();
    void minimizeForm();
    void showHelp();
    void MouseWheelDown();
    void MouseWheelUp();
    bool isCtrlPressed() const;

    // The about window the "?" caption button opens (owned by start-up).
    void setAboutForm(QDialog* about) { aboutForm = about; }

    // Figure catalogue and the figure list.
    void getFigureKindInfo(const QString& code, TFigureKindInfo& info) const;
    TFieldFigure* createFieldFigure();
    void addFieldFigure(QObject* button);
    void packFiguresList();
    void updateFiguresCounter();
    void onFieldFigureDelete(TFieldFigure* figure);
    void deleteAllFiguresClick();

    // Field-wide commands.
    void mirrorFieldBtnClick();
    void exportFieldBtnClick();
    void exportPdfBtnClick();
    void printFieldBtnClick();
    void openExportLogoImageBtnClick();
    // Opens the window of counts per kind.
    void inventoryBtnClick();

    // Tools panel and banner.
    void toolsBtnClick();
    void showToolsPanel(bool visible);
    void placeToolsPanel();
    void figuresHintTransperentClick();
    void closeADlblClick();
    void banner2Click();

    // Update reports.
    void startUpdateThread();
    void ChangeUpdateStatus(const QString& message);
    TAppAutoUpdate* updateThread() const { return UpdateThread; }

    // The figures on the field in the layout's order (the field's list);
    // entries may be empty for a moment.
    QList<TFieldFigure*>& fieldFigures;
    // The layout as a document: its model, selection and history.
    LayoutDocument& layoutDocument() { return *document_; }
    const LayoutModel& layoutModel() const;
    FieldFigureItems& fieldItems() { return *items_; }
    FieldEditTool& fieldTool() { return *tool_; }
    FieldExporter& fieldExporter() { return *exporter_; }
    LayoutFiles& layoutFiles() { return *files_; }
    RecoveryKeeper& recoveryKeeper() { return *recovery_; }
    // Writes the recovery copy now if anything is unsaved, a layout whose
    // file was replaced by another window included; removes it otherwise.
    void keepUnsaved();
    FigureCommands& figureCommands() { return *figureCommands_; }
    FigureClipboard& figureClipboard() { return *clipboard_; }
    ArrangeMenu& arrangeMenu() { return *arrangeMenu_; }

    // The file named on the command line, opened as the window is shown.
    void openAtStart(const QString& fileToOpen);
    // Once the window is up: offers to restore the layouts that windows no
    // longer running left unsaved, one after another until one is taken.
    void afterStart();
    // Whether a layout was restored.
    bool offerRecovery();
    // Offset from the screen's middle by the number of other windows
    // running, so that a second window does not cover the first.
    static constexpr int cascadeStep = 32;

    // Opens a layout the menu lists as recent; one gone since is dropped.
    void openRecentLayout(const QString& path);
    RecentLayoutsMenu* recentLayouts() const { return recentLayouts_; }

    // The layout commands, in the caption bar and on their shortcuts.
    QToolButton* documentBtn = nullptr;
    QToolButton* undoBtn = nullptr;
    QToolButton* redoBtn = nullptr;
    QToolButton* arrangeBtn = nullptr;
    QAction* newLayoutAction = nullptr;
    QAction* openLayoutAction = nullptr;
    QAction* saveLayoutAction = nullptr;
    QAction* saveLayoutAsAction = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    // Keys for the selected figures: delete, turn, nudge, deselect, and the
    // clipboard; they give way to a focused text box.
    QList<QAction*> figureKeyActions;
    QAction* selectAllAction = nullptr;
    QAction* copyAction = nullptr;
    QAction* cutAction = nullptr;
    QAction* pasteAction = nullptr;
    QAction* duplicateAction = nullptr;
    // Zooming the field view.
    QAction* zoomInAction = nullptr;
    QAction* zoomOutAction = nullptr;
    QAction* zoomResetAction = nullptr;
    QAction* zoomFitAction = nullptr;

    // Elements.
    QWidget* topPnl;
    QLabel* topPnlAppIcon;
    QLabel* topPnlAppNameLbl;
    QLabel* topPnlAppDescLbl;
    QWidget* topRightPnl;
    QLabel* versionLbl;
    TSysCtrls* sysCloseBtn = nullptr;
    TSysCtrls* sysMinBtn = nullptr;
    TSysCtrls* sysHelpBtn = nullptr;
    QWidget* mainPanel;
    QWidget* toolsPnl;
    TFiguresScroller* figuresScroller;
    QWidget* figuresBar;
    QList<QToolButton*> figureButtons; // left to right
    QWidget* ToolsExtPnl;
    TPNGButton* toolsBtn;
    TFieldView* scrollBox;
    TImageItem* fieldImage;
    QWidget* adPanel;
    TClickLabel* banner2;
    TClickLabel* closeADlbl;
    TToolsPanel* popupPnlInside;
    // "Состав поля", made when first opened.
    TInventoryWindow* inventoryWindow = nullptr;
    // "Свойства" beside the field, shown and hidden with its switch or
    // Ctrl+I and remembered; opened, it has the keyboard.
    TPropertiesPanel* propertiesPanel = nullptr;
    QToolButton* propertiesBtn = nullptr;
    QAction* propertiesAction = nullptr;
    void showProperties(bool visible);
    QWidget* bottonPanel;
    TElidingLabel* statusLabel;
    // Where the pointer is on the field in metres, or the dragged bunker's
    // centre; beside the status line, before whose text it comes.
    QLabel* positionLbl = nullptr;
    // The field view's zoom, at the right end of the status line.
    TZoomBox* zoomBox = nullptr;
    // Switches beside it: symmetry, snapping to the grid, the measuring
    // tool, and the units lengths are shown in.
    QToolButton* symmetryBtn = nullptr;
    QToolButton* snapBtn = nullptr;
    QToolButton* rulerBtn = nullptr;
    QToolButton* unitsBtn = nullptr;
    // The sight tool "Обзор".
    SightTool* sightTool() const { return sightTool_.get(); }
    QToolButton* sightBtn = nullptr;
    QAction* sightAction = nullptr;
    QAction* symmetryAction = nullptr;
    QAction* snapAction = nullptr;
    QAction* rulerAction = nullptr;
    QAction* unitsAction = nullptr;
    QAction* escapeAction = nullptr;
    // The units lengths are shown in; remembered between runs.
    LengthUnit lengthUnit() const { return lengthUnit_; }
    void setLengthUnit(LengthUnit unit);

    // Hidden pictures. The full-size field plan, the legend and the maker's
    // mark are decoded in the background once the window shows (the legend
    // and the mark are empty until then); the first use waits for them. The
    // plan's grid and the legend's scale square are those of the unit shown.
    const TPNGObject& FieldMil();
    TPNGObject FieldMilLegend;
    TPNGObject FieldMakerMark;
    TPNGObject exportLogoImage;
    QImage deleteButtonImage;
    QImage rotateButtonImage;

    // The borderless frame: outline, resizing, moving, filling the work area.
    BorderlessFrame* frame() const { return frame_; }
    qint32 savedTop() const;
    qint32 savedLeft() const;
    qint32 savedWidth() const;
    qint32 savedHeight() const;
    bool moveEnabled() const;
    bool resizeEnabled() const;

Q_SIGNALS:
    // The export's logo was replaced.
    void exportLogoChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void buildCaptionBar();
    void buildWorkArea();
    void buildToolbar();
    void buildBanner();
    void buildToolsPanel();
    void loadHiddenPictures();
    // Starts decoding, on one background thread, what the window needs only
    // later: the figures' pictures, then the export's and zooming's.
    void loadArtworkAhead();
    struct ExportPictures;
    const ExportPictures& exportPictures();
    void registerFrameWidgets();
    void placeWorkAreaChildren();
    void connectLayout();
    LayoutFiles::UnsavedChoice askUnsavedChanges(const QString& name);
    LayoutFiles::ChangedChoice askReplaceChanged(const QString& name);
    // A question answered Да or Нет, Да the default.
    bool askYesNo(const QString& question);
    bool askRestore(const QString& question);
    void buildDocument();
    void cascade();
    void buildDocumentActions();
    void buildFigureKeys();
    void buildClipboardKeys();
    // Lining up and spacing the selection: the menu, its keys and its
    // button in the caption bar.
    void buildArrangeMenu();
    void showSheet();
    // The field point under the pointer, when it is over the field.
    std::optional<QPointF> pointerOnField() const;
    void buildPositionReadout();
    void showPosition(std::optional<QPoint> viewportPos);
    void refreshReadout() { showPosition(pointerInView_); }
    void placeStatusBar();
    void placeReadout();
    void showStatusMessage();
    void showStatusTip();
    void buildFieldSwitches();
    void buildSightSwitch();
    void switchSight(bool on);
    void buildPropertiesPanel();
    QToolButton* statusSwitch(const char* name, QAction* action);
    void switchSymmetry(bool on);
    void applySnap(bool on);
    void labelMeasure(const QLineF& line);
    bool askMirrorMissing(int missing);
    void buildZoom();
    // Magnified, the plan is drawn from its full-size picture.
    void followZoom(qreal factor);
    void buildDocumentBar();
    void placeDocumentBar();
    QAction* addCommand(const QString& text, const QList<QKeySequence>& keys,
                        const std::function<void()>& run);
    FigurePlacement figurePlacement();
    // Closes the tools panel and hands the sheet to make, if there is one.
    void withSheet(const std::function<void(const ExportLayout&)>& make);
    ExportArtwork sheetArtwork();
    // Names the file just written in the status line.
    void noteSavedFile(const QString& path);
    void scrollByWheel(int delta);
    void handleWheel(QWheelEvent* event);

    Options options_;
    // The full-size plan with the grid of planUnit, the same ready for
    // drawing when zoomed in, each unit's grid to lay over them, the legend
    // of planUnit and of each unit, and the maker's mark.
    struct ExportPictures {
        TPNGObject plan;
        QImage planDetail;
        LengthUnit planUnit = LengthUnit::metres;
        OpaqueOverlay metresGrid;
        OpaqueOverlay feetGrid;
        TPNGObject legend;
        TPNGObject metresLegend;
        TPNGObject feetLegend;
        TPNGObject mark;
    };
    // The plan in the field area at its display size, and the full-size one
    // once it is there, with the grid of the unit chosen.
    void showPlanInUnit();
    void layPlanGrid();
    QFuture<ExportPictures> exportPicturesLoading_;
    std::optional<ExportPictures> exportPictures_;
    BorderlessFrame* frame_;
    QPointer<TAppAutoUpdate> UpdateThread;
    std::unique_ptr<FieldExporter> exporter_;
    std::unique_ptr<FigureCommands> figureCommands_;
    std::unique_ptr<FieldEditTool> tool_;
    std::unique_ptr<SightTool> sightTool_;
    std::unique_ptr<FigurePropertyCommands> propertyCommands_;
    std::unique_ptr<FigureClipboard> clipboard_;
    std::unique_ptr<ShownFigureExtents> extents_;
    std::unique_ptr<FigureArrangement> arrangement_;
    ArrangeMenu* arrangeMenu_ = nullptr;
    std::unique_ptr<LayoutFiles> files_;
    std::unique_ptr<RecoveryFolder> recoveryFolder_;
    std::unique_ptr<RecoveryKeeper> recovery_;
    std::optional<FieldReadout> readout_;
    // The pointer's last place over the field view, for the readout.
    std::optional<QPoint> pointerInView_;
    LengthUnit lengthUnit_ = LengthUnit::metres;
    std::unique_ptr<TField> field;
    QPointer<QDialog> aboutForm;
    // The layout's name as the document button would show it whole.
    QString documentName_;
    int wheelRemainder_ = 0;
    StatusLineMessages* statusMessages_ = nullptr;
    RecentLayoutsMenu* recentLayouts_ = nullptr;
    // The readout's forms, longest first, and where it ends on the right.
    QStringList readoutForms_;
    int readoutRight_ = 0;
    // Set as the window goes: the decoding ahead stops.
    std::atomic<bool> artStopping_{false};
    // The thread of loadArtworkAhead. Last, so that it is the first to go:
    // the window ends only once that work is done, before the application
    // (whose threads the decoding uses) ends.
    QThreadPool artLoader_;
};
