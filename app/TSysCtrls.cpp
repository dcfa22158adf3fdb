/*
 * Implements the self-painted caption buttons and builds the set of three. Enter and leave events
 * go through pointerEntered and pointerLeft, which use mouseInside to drop repeats and emit the
 * button itself as sender; the static colour methods connected to those signals then recolour it.
 * Clicks are worked out from press and release, with pressed_ as the link between them.
 */
#include "app/TSysCtrls.h"

#include "base/PixelFont.h"
#include "widgets/WidgetColours.h"

#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "base/GuardedConnect.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace {

TSysCtrls& asSysCtrls(QObject* sender) {
    auto* button = qobject_cast<TSysCtrls*>(sender);
    // A null sender ends up here too, as qobject_cast returns null for it.
    if (!button)
        throw AppError(QStringLiteral("Invalid class typecast"));
    return *button;
}

struct ButtonLayout {
    const char* name;
    QRect geometry;
    QString text;
};

TSysCtrls* createButton(QWidget* parent, const ButtonLayout& layout,
                        std::function<void()> onClick) {
    auto* button = new TSysCtrls(parent);
    button->setObjectName(QString::fromLatin1(layout.name));
    button->setGeometry(layout.geometry);
    button->setText(layout.text);
    button->setColor(QColor(sysBtnColor));
    button->setFont(arialFont(11, true));
    setTextColour(button, Qt::white);
    // The button is also the context of its connections, so they end with it.
    connectGuarded(button, &TSysCtrls::clicked, button, std::move(onClick));
    connectGuarded(button, &TSysCtrls::onMouseEnter, button, &TSysCtrls::paintHoverColor);
    connectGuarded(button, &TSysCtrls::onMouseLeave, button, &TSysCtrls::paintNormalColor);
    return button;
}

QString closeButtonText() {
    const QString configured = QString::fromUtf8(closeBtnCaption);
    return configured.isEmpty() ? QStringLiteral("Закрыть") : configured;
}

} // namespace

TSysCtrls::TSysCtrls(QWidget* parent) : QWidget(parent) {
    // The button paints all of itself; the parent never shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSysCtrls::setText(const QString& text) {
    caption_ = text;
    update();
}

void TSysCtrls::setColor(const QColor& color) {
    background_ = color;
    update();
}

void TSysCtrls::paintHoverColor(QObject* sender) {
    paintColor(sender, sysBtnHoverColor);
}

void TSysCtrls::paintNormalColor(QObject* sender) {
    paintColor(sender, sysBtnColor);
}

void TSysCtrls::paintColor(QObject* sender, QRgb color) {
    TSysCtrls& button = asSysCtrls(sender);
    // Compared before the conversion, because QColor made from a QRgb ignores the alpha byte:
    // colorNone would come out as opaque white.
    if (color != colorNone)
        button.setColor(QColor(color));
}

void TSysCtrls::pointerEntered() {
    if (mouseInside)
        return;
    // Set before the signal, so an enter that arrives while the slots run is taken as a repeat.
    mouseInside = true;
    Q_EMIT onMouseEnter(this);
}

void TSysCtrls::pointerLeft() {
    if (!mouseInside)
        return;
    // Leave notifications also come while the pointer is still over the
    // button, e.g. when another window opens above it.
    if (QApplication::widgetAt(QCursor::pos()) == this)
        return;
    // Until this point is reached mouseInside stays true, so a later real leave can still restore
    // the rest colour.
    mouseInside = false;
    Q_EMIT onMouseLeave(this);
}

void TSysCtrls::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // The fill has to cover the whole rectangle, since Qt does not erase the background of a
    // widget with WA_OpaquePaintEvent.
    painter.fillRect(rect(), background_);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, caption_);
}

void TSysCtrls::enterEvent(QEnterEvent* /*event*/) {
    guardUiEvent([this] { pointerEntered(); });
}

void TSysCtrls::leaveEvent(QEvent* /*event*/) {
    guardUiEvent([this] { pointerLeft(); });
}

void TSysCtrls::mousePressEvent(QMouseEvent* event) {
    // Accepted, so a press on a button never reaches the caption bar.
    event->accept();
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
}

void TSysCtrls::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // Qt sends the release to the widget that took the press, even when the pointer has moved off
    // it. Dragging out before letting go therefore cancels the click, through the rectangle test
    // below.
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

// Qt delivers the second press of a double click here instead of to mousePressEvent. As pressed_
// is not set, the release after it emits nothing, and a double click counts as one click.
void TSysCtrls::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click on a button is not one on the caption bar.
    event->accept();
}

SysCaptionButtons createSysCaptionButtons(QWidget* topRightPnl, std::function<void()> closeForm,
                                          std::function<void()> minimizeForm,
                                          std::function<void()> showHelp) {
    SysCaptionButtons buttons;
    // The places run from right to left with gaps of 2 pixels: close covers 56 to 128, minimize 35
    // to 54 and "?" 14 to 33.
    buttons.sysCloseBtn = createButton(
        topRightPnl, {"sysCloseBtn", QRect(56, 0, 72, sysBtnHeight), closeButtonText()},
        std::move(closeForm));
    buttons.sysMinBtn = createButton(
        topRightPnl, {"sysMinBtn", QRect(35, 0, 19, sysBtnHeight), QStringLiteral("_")},
        std::move(minimizeForm));
    buttons.sysHelpBtn = createButton(
        topRightPnl, {"sysHelpBtn", QRect(14, 0, 19, sysBtnHeight), QStringLiteral("?")},
        std::move(showHelp));
    return buttons;
}
