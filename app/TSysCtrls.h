#pragma once

#include <QString>
#include <QWidget>
#include <QtGui/qrgb.h>
#include <functional>

// Background of a caption button at rest, and at creation.
inline constexpr QRgb sysBtnColor = qRgb(212, 52, 66);
// Background of a caption button under the pointer.
inline constexpr QRgb sysBtnHoverColor = qRgb(255, 9, 36);
// A colour constant with this value means: leave the colour unchanged.
inline constexpr QRgb colorNone = 0x1FFFFFFF;
inline constexpr quint8 sysBtnHeight = 33;
inline constexpr char closeBtnCaption[] = "Закрыть";

// A caption-bar button of the frameless main window: a coloured panel with a
// centred white text that lights up while the pointer is over it.
class TSysCtrls : public QWidget {
    Q_OBJECT
public:
    explicit TSysCtrls(QWidget* parent);

    bool mouseInside = false;

    QString text() const { return caption_; }
    void setText(const QString& text);
    QColor color() const { return background_; }
    void setColor(const QColor& color);

    // Give the sender, which must be a TSysCtrls, the hover or the rest colour.
    static void paintHoverColor(QObject* sender);
    static void paintNormalColor(QObject* sender);
    // Gives the sender the colour, unless it is colorNone.
    static void paintColor(QObject* sender, QRgb color);

    // The pointer notifications; a repeated enter and a leave while the
    // pointer is still over the button change nothing.
    void pointerEntered();
    void pointerLeft();

Q_SIGNALS:
    void clicked();
    // The pointer notifications, the button itself as sender.
    void onMouseLeave(QObject* sender);
    void onMouseEnter(QObject* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString caption_;
    QColor background_{sysBtnColor};
    bool pressed_ = false;
};

// The three caption buttons in the caption bar's right block.
struct SysCaptionButtons {
    TSysCtrls* sysCloseBtn = nullptr;
    TSysCtrls* sysMinBtn = nullptr;
    TSysCtrls* sysHelpBtn = nullptr;
};

// Creates close, minimize and "?" (in that order) in topRightPnl, each
// clicking through to its operation; a failure of an operation reaches the
// application's error display.
SysCaptionButtons createSysCaptionButtons(QWidget* topRightPnl, std::function<void()> closeForm,
                                          std::function<void()> minimizeForm,
                                          std::function<void()> showHelp);
