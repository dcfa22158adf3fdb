/*
 * Builds a figure on the field from a picture control, a name label and two buttons, and turns
 * mouse events into moving, turning and deleting it. The picture control's box is the reference
 * from which the label and buttons are placed. With a binding set, box writes, drags and turns are
 * handed to it; without one the figure carries them out itself. moveTo, showBox and showTurnedAt
 * change the controls directly and do not ask the binding, so they can show a result without
 * starting another request.
 */
#include "field/TFieldFigure.h"

#include "base/AppError.h"
#include "base/GuardedConnect.h"
#include "base/utilsUnit.h"
#include "field/FigureBinding.h"
#include "field/TFieldImage.h"
#include "field/TFieldView.h"
#include "field/TFigureButton.h"
#include "field/TFigureLabel.h"
#include "field/TFreeManager.h"
#include "field/pictures/PictureRoutines.h"

#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QWidget>
#include <cmath>
#include <memory>

namespace {

const QString kNamePrefix = QStringLiteral("FieldFigure");
const QString kLabelSuffix = QStringLiteral("Lbl");

// The controls belong to the field area's scene; a figure destroys its own
// ones early, and the scene may have destroyed them already at shutdown.
template <typename Control> void destroyControl(QPointer<Control>& control) {
    // The pointer is cleared before the control is deleted at the end of the scope, so code run by
    // that deletion finds null here. A control the scene has already destroyed gives null, and
    // nothing is deleted twice.
    const std::unique_ptr<Control> doomed(control.data());
    control.clear();
}

} // namespace

TFieldFigure::TFieldFigure(TFieldView* parentArea, TImageItem* fieldImage, QWidget* mainWindow)
    : parentArea(parentArea), fieldImage(fieldImage), mainWindow(mainWindow) {
    const QString suffix = makeNameSuffix();

    figureImage = new TFieldImage(parentArea);
    figureImage->figure = this;
    figureImage->setName(kNamePrefix + suffix);
    connectGuarded(
        figureImage.data(), &TFieldImage::onMouseDown, this,
        [this](Qt::MouseButton button, QPointF local, QPointF, Qt::KeyboardModifiers modifiers) {
            // floor rather than a bare cast: a press at -0.3 counts as pixel -1, where the cast
            // alone would give 0. The drag position below is rounded the same way, so the two can
            // be subtracted.
            imagePress(button, static_cast<int>(std::floor(local.x())),
                       static_cast<int>(std::floor(local.y())), modifiers);
        });
    connectGuarded(figureImage.data(), &TFieldImage::onMouseUp, this,
                   [this](Qt::MouseButton button, QPointF, QPointF) { imageMouseUp(button); });
    connectGuarded(
        figureImage.data(), &TFieldImage::onMouseMove, this,
        [this](Qt::MouseButton, QPointF, QPointF screen, Qt::KeyboardModifiers modifiers) {
            imageDrag(QPoint(static_cast<int>(std::floor(screen.x())),
                             static_cast<int>(std::floor(screen.y()))),
                      modifiers);
        });
    connectGuarded(figureImage.data(), &TFieldImage::onMouseEnter, this,
                   [this] { pointerEntered(); });
    connectGuarded(figureImage.data(), &TFieldImage::onMouseLeave, this,
                   [this](TFieldImage* sender) { pointerLeft(sender); });

    nameLbl = new TFigureLabel(parentArea);
    nameLbl->setName(kNamePrefix + suffix + kLabelSuffix);
    nameLbl->setTransparent(true);
    // Only the label can be placed at this point, as the buttons that placeButtons moves are made
    // further down.
    placeNameLabel();

    rotation = 0;
    buttonSize = 20;

    // Both buttons are wired alike and differ only in the member function their click runs. Their
    // enter and leave count as the figure's own, which keeps them shown while the pointer is on
    // them.
    const auto makeButton = [this, parentArea](void (TFieldFigure::*click)()) {
        auto* button = new TFigureButton(parentArea);
        button->setWidth(buttonSize);
        button->setHeight(buttonSize);
        connectGuarded(button, &TFigureButton::pointerEntered, this, [this] { pointerEntered(); });
        connectGuarded(button, &TFigureButton::pointerLeft, this,
                       [this, button] { pointerLeft(button); });
        connectGuarded(button, &TFigureButton::clicked, this, [this, click] { (this->*click)(); });
        return button;
    };
    rotateBtn = makeButton(&TFieldFigure::rotateBtnClick);
    deleteBtn = makeButton(&TFieldFigure::deleteBtnClick);
    // Hidden until the pointer enters the figure.
    showButtons(false);
    placeButtons();

    // The label joins last so that it lies above the figure's own buttons.
    nameLbl->raiseToTop();
    loaded = false;
}

TFieldFigure::~TFieldFigure() {
    destroyControl(figureImage);
    destroyControl(nameLbl);
    destroyControl(rotateBtn);
    destroyControl(deleteBtn);
}

// Eight places of 36 characters give about 2.8 trillion suffixes, so two figures are very unlikely
// to draw the same one. The picture and the label share the suffix, which keeps their names
// matching.
QString TFieldFigure::makeNameSuffix() {
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QString suffix;
    suffix.reserve(8);
    for (int i = 0; i < 8; ++i) {
        suffix += alphabet.at(QRandomGenerator::global()->bounded(alphabet.size()));
    }
    return suffix;
}

// A figure takes its picture once: later calls return false and change nothing. loaded is set
// last, so a load that threw can be tried again.
bool TFieldFigure::loadFromPicture(const TPNGObject& picture) {
    if (loaded) {
        return false;
    }
    try {
        figureImage->setPicture(picture);
        // Kept at full size and unturned; setSize scales only the shown picture, and rotateBy
        // starts each turn from this one.
        sourcePicture = figureImage->picture();
        figureWidth(picture.width());
        figureHeight(picture.height());
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("Error try loading Picture"));
    }
    loaded = true;
    return true;
}

bool TFieldFigure::loadFromFile(const QString& fileName) {
    if (loaded) {
        return false;
    }
    try {
        // Only the ending of the name is looked at here, in either case, before the file is read.
        if (QFileInfo(fileName).suffix().compare(QStringLiteral("PNG"), Qt::CaseInsensitive) != 0) {
            throw AppError(QStringLiteral("Use only PNG type files"));
        }
        const TPNGObject picture = TPNGObject::loadFromFile(fileName);
        figureImage->setPicture(picture);
        sourcePicture = figureImage->picture();
        figureWidth(picture.width());
        figureHeight(picture.height());
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("Error try loading Image (") + fileName +
                       QStringLiteral(")"));
    }
    loaded = true;
    return true;
}

// Takes a picture already turned and sized by the caller, so no scaling or turning is done here.
// source is kept as the unturned picture, and nominalSide goes to both nominal sides because the
// box is square. The box side follows from nominalSide and step, so shown has to be made for that
// same pair.
bool TFieldFigure::loadTurned(const TPNGObject& source, quint16 nominalSide, quint8 step,
                              const TPNGObject& shown, const QImage& shownImage) {
    if (loaded) {
        return false;
    }
    sourcePicture = source;
    nominalWidth = nominalSide;
    nominalHeight = nominalSide;
    rotation = step;
    figureImage->setPicture(shown, shownImage);
    const int side = figureBoxSide(nominalSide, step);
    figureWidth(side);
    figureHeight(side);
    loaded = true;
    return true;
}

QRect TFieldFigure::box() const {
    return {figureImage->left(), figureImage->top(), figureImage->width(), figureImage->height()};
}

// Hands the box to the binding and returns true, or returns false when there is none, which tells
// the setters below to change the control themselves.
bool TFieldFigure::writeBox(const QRect& box) {
    if (binding_ == nullptr) {
        return false;
    }
    binding_->figureBoxWritten(*this, box);
    // Every write arranges the label and the buttons afresh, also when the
    // box stays where it was (a label given a longer text).
    placeNameLabel();
    placeButtons();
    return true;
}

// With keepValue this only reads. A bound write goes through writeBox and skips the block, so the
// block runs for an unbound figure alone. The width returned is read from the control afterwards
// and may differ from value if the binding decided otherwise. The height, left and top below work
// the same way.
int TFieldFigure::figureWidth(int value) {
    if (value != keepValue && !writeBox(QRect(box().topLeft(), QSize(value, box().height())))) {
        figureImage->setWidth(value);
        placeNameLabel();
        placeButtons();
    }
    return figureImage->width();
}

int TFieldFigure::figureHeight(int value) {
    if (value != keepValue && !writeBox(QRect(box().topLeft(), QSize(box().width(), value)))) {
        figureImage->setHeight(value);
        placeNameLabel();
        placeButtons();
    }
    return figureImage->height();
}

// The whole box is moved by the difference, so its size stays: from left 30 to value 50 it goes 20
// to the right.
int TFieldFigure::figureLeft(int value) {
    if (value != keepValue && !writeBox(box().translated(value - figureImage->left(), 0))) {
        figureImage->setLeft(value);
        placeNameLabel();
        placeButtons();
    }
    return figureImage->left();
}

int TFieldFigure::figureTop(int value) {
    if (value != keepValue && !writeBox(box().translated(0, value - figureImage->top()))) {
        figureImage->setTop(value);
        placeNameLabel();
        placeButtons();
    }
    return figureImage->top();
}

// An empty value only reads. The label is renamed along with the picture; the cut to
// shortTextLength applies to the returned text, not to the stored name.
QString TFieldFigure::figureName(const QString& value) {
    if (!value.isEmpty()) {
        figureImage->setName(value);
        nameLbl->setName(value + kLabelSuffix);
    }
    return figureImage->name().left(shortTextLength);
}

QString TFieldFigure::figureCaption(const QString& value) {
    if (!value.isEmpty()) {
        nameLbl->setText(value);
    }
    return nameLbl->text().left(shortTextLength);
}

quint8 TFieldFigure::rotationStep(quint8 value) {
    if (value == keepStep) {
        return rotation;
    }
    rotateBy(value);
    return value;
}

void TFieldFigure::setSize(quint16 width, quint16 height, bool remember) {
    if (!loaded) {
        throw AppError(QStringLiteral("Image not loaded"));
    }
    // rotateBy passes false, so the box of a turned figure does not replace the nominal size that
    // later turns go back to.
    if (remember) {
        nominalWidth = width;
        nominalHeight = height;
    }
    const TPNGObject& shown = figureImage->picture();
    // Shrinks only when both sides are too large. A 100 by 100 picture asked for 60 by 60 is
    // scaled, but asked for 60 by 100 it stays as it is, box included.
    if (shown.width() > width && shown.height() > height) {
        // Scaled as a copy, since shown refers to the control's own picture until setPicture
        // replaces it.
        TPNGObject scaled = shown;
        ScalePicture(scaled, width, height);
        figureImage->setPicture(scaled);
        figureWidth(width);
        figureHeight(height);
    }
}

void TFieldFigure::setNameTransparent(bool value) {
    nameLbl->setTransparent(value);
}

void TFieldFigure::showButtons(bool value) {
    rotateBtn->setVisible(value);
    deleteBtn->setVisible(value);
}

void TFieldFigure::loadButtonImage(quint8 which, const QImage& picture) {
    try {
        // No picture at all is no button picture: the button could never
        // be seen or clicked.
        if (picture.isNull()) {
            throw AppError(QStringLiteral("No button picture"));
        }
        const ButtonPicture& shown = buttonPicture(picture);
        showButtonPicture(which, shown.png, shown.premultiplied);
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("Error try loading Delete Button image"));
    }
}

// Every figure's buttons show the same two pictures: each is converted once,
// not twice for every figure placed.
const TFieldFigure::ButtonPicture& TFieldFigure::buttonPicture(const QImage& picture) {
    // cacheKey changes when an image is modified, so an altered picture is converted anew. The
    // returned reference holds only until a later call changes the table, so callers use it at
    // once and do not keep it.
    static QHash<qint64, ButtonPicture> converted;
    auto found = converted.constFind(picture.cacheKey());
    if (found == converted.constEnd()) {
        // Keeps the table from growing without end: a ninth picture empties it, and those still in
        // use are converted again when next asked for.
        if (converted.size() >= 8) {
            converted.clear();
        }
        TPNGObject png = TPNGObject::fromQImage(picture);
        // Made before png is moved into the table, as it is read from png.
        QImage premultiplied = png.toPremultipliedImage();
        found = converted.insert(picture.cacheKey(), {std::move(png), std::move(premultiplied)});
    }
    return *found;
}

void TFieldFigure::setButtonImage(quint8 which, const TPNGObject& png) {
    try {
        showButtonPicture(which, png, png.toPremultipliedImage());
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("Error try loading Delete Button image"));
    }
}

void TFieldFigure::showButtonPicture(quint8 which, const TPNGObject& png,
                                     const QImage& premultiplied) {
    // 1 is the delete button and 0 the rotate button; another number, or a button already
    // destroyed, gives null and nothing happens.
    TFigureButton* button = which == 1 ? deleteBtn.data() : which == 0 ? rotateBtn.data() : nullptr;
    if (button == nullptr) {
        return;
    }
    button->setPicture(png, premultiplied);
    // Two pixels more than the picture each way: a 16 by 16 picture gives an 18 by 18 button.
    button->setWidth(png.width() + 2);
    button->setHeight(png.height() + 2);
}

// Each call goes above the one before, so this order keeps the label on top, then the delete
// button, the rotate button and the picture.
void TFieldFigure::raiseToTop() {
    figureImage->raiseToTop();
    rotateBtn->raiseToTop();
    deleteBtn->raiseToTop();
    nameLbl->raiseToTop();
}

// Centred under the picture: at left 100 and width 50, a label 30 wide starts at 100 + 25 - 15 =
// 110. It needs placing again whenever the picture's box or the label's width changes.
void TFieldFigure::placeNameLabel() {
    nameLbl->setLeftTop(figureImage->left() + figureImage->width() / 2 - nameLbl->width() / 2,
                        figureImage->top() + figureImage->height());
}

// Both buttons stand at the right edge, one above the other about the middle. For top 40, height
// 60 and buttons 20 high the middle is 70, so they start at 60 and 80 and touch without
// overlapping.
void TFieldFigure::placeButtons() {
    const int left = figureImage->left() + figureImage->width();
    const int middle = figureImage->top() + figureImage->height() / 2;
    rotateBtn->setLeftTop(left, middle - rotateBtn->height() / 2);
    deleteBtn->setLeftTop(left, middle + deleteBtn->height() / 2);
}

void TFieldFigure::moveTo(int left, int top) {
    if (left != figureImage->left() || top != figureImage->top()) {
        placeAll(left, top);
    }
}

// The sums repeat those of the two placing methods; a change to one has to be made in both, or the
// label and buttons would jump between a drag and a later resize.
void TFieldFigure::placeAll(int left, int top) {
    // Where placeNameLabel and placeButtons put them, each moved once.
    const int width = figureImage->width();
    const int height = figureImage->height();
    figureImage->setLeftTop(left, top);
    nameLbl->setLeftTop(left + width / 2 - nameLbl->width() / 2, top + height);
    const int middle = top + height / 2;
    rotateBtn->setLeftTop(left + width, middle - rotateBtn->height() / 2);
    deleteBtn->setLeftTop(left + width, middle + deleteBtn->height() / 2);
}

// imageMouseDown takes no modifiers, so they are held in a member just for the call. The member is
// written again afterwards, which works even when the press deleted the figure, because that
// release is deferred.
void TFieldFigure::imagePress(Qt::MouseButton button, int x, int y,
                              Qt::KeyboardModifiers modifiers) {
    pressModifiers_ = modifiers;
    imageMouseDown(button, x, y);
    pressModifiers_ = {};
}

// Unlike those of a press, these modifiers stay until the button is released: the auto-scroll
// calls imageMouseMove directly between mouse events, and the drag then goes on with the last ones
// known.
void TFieldFigure::imageDrag(QPoint screenPos, Qt::KeyboardModifiers modifiers) {
    dragModifiers_ = modifiers;
    imageMouseMove(screenPos);
}

void TFieldFigure::imageMouseDown(Qt::MouseButton button, int x, int y) {
    // The binding hears of the press before a drag, turn or delete begins, whichever button it
    // was.
    if (binding_ != nullptr) {
        binding_->figurePressed(*this, pressModifiers_);
    }
    switch (button) {
    case Qt::LeftButton:
        dragging = true;
        // The grabbed point within the picture, which the drag keeps under the pointer.
        downX = x;
        downY = y;
        break;
    case Qt::RightButton:
        rotateBtnClick();
        break;
    case Qt::MiddleButton:
        deleteBtnClick();
        break;
    default:
        break;
    }
}

void TFieldFigure::imageMouseUp(Qt::MouseButton button) {
    if (button == Qt::LeftButton && dragging) {
        // Cleared before the binding is told, so the drag is already over when figureReleased
        // runs.
        dragging = false;
        dragModifiers_ = {};
        if (binding_ != nullptr) {
            binding_->figureReleased(*this);
        }
    }
}

void TFieldFigure::imageMouseMove(QPoint screenPos) {
    if (!dragging) {
        return;
    }
    // Sent before the figure is moved, so receivers still see the old position.
    Q_EMIT onMove(this);
    const QPoint windowOrigin = mainWindow->mapToGlobal(QPoint(0, 0));
    const QPoint inView(screenPos.x() - windowOrigin.x() - originX,
                        screenPos.y() - windowOrigin.y() - originY);
    // The pointer in field pixels: on a zoomed view the figure moves by the
    // pointer's movement divided by the zoom.
    const QPoint pointer = parentArea->areaPointAt(inView);
    // The left and top that keep the grabbed point under the pointer.
    const int newX = pointer.x() - downX;
    const int newY = pointer.y() - downY;
    if (binding_ != nullptr) {
        // The position is passed on unclamped; the limits in moveWithin serve unbound figures
        // only.
        binding_->figureDragged(*this, QPoint(newX, newY), dragModifiers_);
        return;
    }
    moveWithin(newX, newY);
}

// Positions are in viewport coordinates, as figureLeft and figureTop take them. With the field
// image's left at -200 and a left margin of 10, the least left is -190.
void TFieldFigure::moveWithin(int newX, int newY) {
    const int minX = fieldImage->left() + fieldMargins.left();
    figureLeft(minX < newX ? newX : minX);
    const int minY = fieldImage->top() + fieldMargins.top();
    figureTop(newY > minY ? newY : minY);

    // Compared with the unclamped position: a figure wider than the free
    // width sits at the left limit until it passes the right one.
    const int maxX =
        fieldImage->width() - figureWidth() - parentArea->scrollX() - fieldMargins.right();
    // For a field 1000 wide, a figure 50 wide, a scroll of 200 and a right margin of 10, maxX is
    // 740; a drag to 800 is set back to 740.
    if (maxX < newX) {
        figureLeft(maxX);
    }
    const int maxY =
        fieldImage->height() - figureHeight() - parentArea->scrollY() - fieldMargins.bottom();
    if (newY > maxY) {
        figureTop(maxY);
    }
    placeNameLabel();
}

void TFieldFigure::pointerEntered() {
    showButtons(true);
}

void TFieldFigure::pointerLeft(const TFieldControl* from) {
    // The field area hands the pointer from one control to the next as a
    // leave followed by an enter, and a hidden control swallows its enter.
    // So a pointer passing straight from the picture onto a button (or back,
    // or between the buttons) keeps the buttons shown instead of hiding them
    // and waiting for an enter that would never come.
    const QPointF pointer = from->lastPointerScenePos();
    for (const TFieldControl* control : {static_cast<const TFieldControl*>(figureImage.data()),
                                         static_cast<const TFieldControl*>(rotateBtn.data()),
                                         static_cast<const TFieldControl*>(deleteBtn.data())}) {
        // The control just left is passed over, as its own box may still contain the pointer.
        // Hidden buttons do not count, and the label is not among the three, so leaving onto it
        // hides the buttons.
        if (control != from && control->isVisible() &&
            control->sceneBoundingRect().contains(pointer)) {
            return;
        }
    }
    showButtons(false);
}

void TFieldFigure::rotateBtnClick() {
    // Sent ahead of the turn, so receivers still find the old step; turned follows once the new
    // one shows.
    Q_EMIT onRotate(this);
    rotateBy(1);
}

void TFieldFigure::deleteBtnClick() {
    announceDelete();
    disconnect(this, &TFieldFigure::reservedEvent, nullptr, nullptr);
    // Deferred because the click comes from a control that the figure's destructor deletes, and
    // that control is still sending its signal.
    FreeLater(this);
}

void TFieldFigure::deleteFigure() {
    announceDelete();
    FreeLater(this);
}

void TFieldFigure::announceDelete() {
    // Marked first: whatever takes the figure off the field leaves its
    // destruction to the deferred release, after the click.
    releasing_ = true;
    Q_EMIT onDelete(this);
    if (binding_ != nullptr) {
        binding_->figureDeleteAsked(*this);
    }
}

// Shows a picture the caller has already turned, leaving sourcePicture alone. The step wraps at a
// full turn, and nominalWidth serves both sides, so it must be set before. turned is sent last,
// when picture, size and place agree.
void TFieldFigure::showTurnedAt(quint8 step, const TPNGObject& shown, const QImage& shownImage,
                                QPoint topLeft) {
    rotation = static_cast<quint8>(step % figureStepsPerTurn);
    const int side = figureBoxSide(nominalWidth, rotation);
    figureImage->setPicture(shown, shownImage);
    // Sized and placed once for both sides: a group turns hundreds at a time.
    figureImage->setWidth(side);
    figureImage->setHeight(side);
    placeAll(topLeft.x(), topLeft.y());
    Q_EMIT turned(this);
}

void TFieldFigure::showBox(const QRect& box) {
    if (box.size() != QSize(figureImage->width(), figureImage->height())) {
        // Sizes come first, since placeAll reads them to centre the label and buttons. It also
        // runs when the corner is unchanged, a case moveTo would skip.
        figureImage->setWidth(box.width());
        figureImage->setHeight(box.height());
        placeAll(box.left(), box.top());
        return;
    }
    moveTo(box.left(), box.top());
}

void TFieldFigure::rotateBy(quint8 steps) {
    quint8 step = static_cast<quint8>(rotation + steps);
    // One step on from 7 gives 8, which is the upright position again.
    if (step >= 8) {
        step = 0;
    }
    if (binding_ != nullptr) {
        // Shown as the record turns, with the picture every figure of the
        // kind shows at that step.
        binding_->figureTurnAsked(*this, step);
        return;
    }
    // Each turn starts from the unturned source, so losses from turning and scaling do not add up
    // over several turns.
    TPNGObject picture = sourcePicture;
    rotation = step;
    if (rotation > 0) {
        RotatePicture(picture, static_cast<long double>(rotation) * figureAngleStep);
    }
    // The box before the turn; the shifts below are worked out from it and must come before the
    // sides are changed.
    const int w = figureWidth();
    const int h = figureHeight();
    const int diag = diagonalBoxSide(w);
    // Even steps use the nominal box and odd ones the larger diagonal box, both about the same
    // centre. If a box of 100 has a diagonal side of 142, the step to odd moves the corner by -21
    // and the step back by +21.
    if (rotation % 2 == 0) {
        figureLeft(figureLeft() + (w - nominalWidth) / 2);
        figureTop(figureTop() + (h - nominalHeight) / 2);
        figureWidth(nominalWidth);
        figureHeight(nominalHeight);
    } else {
        figureLeft(figureLeft() - (diag - w) / 2);
        figureTop(figureTop() - (diag - h) / 2);
        figureWidth(diag);
        figureHeight(diag);
    }
    figureImage->clearPicture();
    figureImage->setPicture(picture);
    // Fits the turned picture into the new box when it is larger both ways.
    setSize(static_cast<quint16>(figureWidth()), static_cast<quint16>(figureHeight()), false);
    Q_EMIT turned(this);
}
