#pragma once

#include "field/TFieldImage.h"
#include "field/TFigureButton.h"
#include "field/TFigureLabel.h"
#include "field/pictures/FigureTurn.h"
#include "field/pictures/TPNGObject.h"

#include <QImage>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QString>

class FigureBinding;
class QWidget;
class TFieldView;
class TImageItem;

// One obstacle placed on the field: its picture, its kind code shown under
// it and two buttons at its right side, one that turns it and one that
// deletes it. The figure owns these four controls on the field area and keeps
// them arranged; it keeps the full-size picture so that every turn renders
// afresh without loss. A figure placed from a layout is bound: it shows its
// record, and what the user does to it or its accessors write goes to the
// layout through its binding instead of changing the figure.
class TFieldFigure : public QObject {
    Q_OBJECT
public:
    // Degrees per rotation step.
    static constexpr quint16 figureAngleStep = ::figureAngleStep;
    static constexpr int keepValue = -1;
    static constexpr quint8 keepStep = 255;

    TFieldFigure(TFieldView* parentArea, TImageItem* fieldImage, QWidget* mainWindow);
    ~TFieldFigure() override;

    TFieldFigure(const TFieldFigure&) = delete;
    TFieldFigure& operator=(const TFieldFigure&) = delete;

    // Loading happens once; a second load returns false and changes nothing.
    virtual bool loadFromPicture(const TPNGObject& picture);
    virtual bool loadFromFile(const QString& fileName);
    // Loads the picture as it shows after loading source, setSize with the
    // nominal side and turning to step: shown is what another figure of the
    // same kind at the same step shows, which saves the scaling and turning,
    // and shownImage its toPremultipliedImage(). A second load returns false
    // and changes nothing.
    bool loadTurned(const TPNGObject& source, quint16 nominalSide, quint8 step,
                    const TPNGObject& shown, const QImage& shownImage);
    virtual void rotateBy(quint8 steps);
    // Shows the figure turned to step at once, with the picture another
    // figure of the same kind shows at that step: what turning to it would
    // draw, without drawing it again. The box takes the step's size with its
    // top-left at topLeft (viewport coordinates), the controls moved once.
    void showTurnedAt(quint8 step, const TPNGObject& shown, const QImage& shownImage,
                      QPoint topLeft);
    // Gives the figure's box this place and size (viewport coordinates) at
    // once, whatever it is bound to: what its record says.
    void showBox(const QRect& box);
    virtual void deleteFigure();

    // What the figure's gestures and accessor writes go to; none: the figure
    // changes itself.
    void setBinding(FigureBinding* binding) { binding_ = binding; }
    FigureBinding* binding() const { return binding_; }
    // Whether the figure has handed itself to deferred release.
    bool isReleasing() const { return releasing_; }

    // Each accessor writes unless given its keep value and returns the value
    // in force afterwards. Positions are viewport coordinates of the area.
    int figureWidth(int value = keepValue);
    int figureHeight(int value = keepValue);
    int figureLeft(int value = keepValue);
    int figureTop(int value = keepValue);
    QString figureName(const QString& value = QString());
    QString figureCaption(const QString& value = QString());
    quint8 rotationStep(quint8 value = keepStep);

    void setSize(quint16 width, quint16 height, bool remember);
    void setNameTransparent(bool value);
    void showButtons(bool value);
    // which: 0 the rotate button, 1 the delete button, anything else neither.
    void loadButtonImage(quint8 which, const QImage& picture);
    void setButtonImage(quint8 which, const TPNGObject& png);
    void placeNameLabel();
    void placeButtons();
    // Puts the figure's controls above everything on the field, in the order
    // a new figure's controls lie.
    void raiseToTop();

    // Set by the main window right after construction.
    quint16 originX = 0;
    quint16 originY = 0;
    QMargins fieldMargins;

    TPNGObject sourcePicture;

    // The four controls, for the main window and tests.
    TFieldImage* imageControl() const { return figureImage; }
    TFigureLabel* labelControl() const { return nameLbl; }
    TFigureButton* rotateButton() const { return rotateBtn; }
    TFigureButton* deleteButton() const { return deleteBtn; }

    bool isLoaded() const { return loaded; }
    bool isDragging() const { return dragging; }
    quint16 nominalSize() const { return nominalWidth; }

    // Moves the whole figure, its label and buttons with it, in one go.
    void moveTo(int left, int top);

    // Event handlers of the controls.
    void imageMouseDown(Qt::MouseButton button, int x, int y);
    // A press with the keys held with it, which a selection reads.
    void imagePress(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers modifiers);
    // A drag move with the keys held during it, which snapping reads.
    void imageDrag(QPoint screenPos, Qt::KeyboardModifiers modifiers);
    void imageMouseUp(Qt::MouseButton button);
    void imageMouseMove(QPoint screenPos);
    void rotateBtnClick();
    void deleteBtnClick();
    void pointerEntered();
    void pointerLeft(const TFieldControl* from);

Q_SIGNALS:
    // The notifications, each with the figure as sender.
    void reservedEvent(TFieldFigure* sender);
    // Before the rotate button turns the figure.
    void onRotate(TFieldFigure* sender);
    void onCreate(TFieldFigure* sender);
    // Before the figure is handed to deferred release.
    void onDelete(TFieldFigure* sender);
    // At each drag move, before the figure moves.
    void onMove(TFieldFigure* sender);
    // After every turn, whoever asked for it.
    void turned(TFieldFigure* sender);

private:
    // The picture's top-left there, the label and buttons beside it.
    void placeAll(int left, int top);
    // The picture's box in viewport coordinates.
    QRect box() const;
    // Asks the binding for the box with one side written; whether bound.
    bool writeBox(const QRect& box);
    // An unbound figure's drag move: each limit met on its own.
    void moveWithin(int newX, int newY);
    void announceDelete();

    struct ButtonPicture {
        TPNGObject png;
        QImage premultiplied;
    };
    static const ButtonPicture& buttonPicture(const QImage& picture);
    void showButtonPicture(quint8 which, const TPNGObject& png, const QImage& premultiplied);
    static QString makeNameSuffix();
    void applySize(int width, int height);

    QPointer<TFigureLabel> nameLbl;
    QPointer<TFigureButton> rotateBtn;
    QPointer<TFigureButton> deleteBtn;
    bool loaded = false;
    bool dragging = false;
    quint16 buttonSize = 20;
    qint32 downX = 0;
    qint32 downY = 0;
    TFieldView* parentArea;
    TImageItem* fieldImage;
    QWidget* mainWindow;
    quint8 rotation = 0;
    quint16 nominalWidth = 0;
    quint16 nominalHeight = 0;
    QPointer<TFieldImage> figureImage;
    Qt::KeyboardModifiers pressModifiers_;
    Qt::KeyboardModifiers dragModifiers_;
    FigureBinding* binding_ = nullptr;
    bool releasing_ = false;
};
