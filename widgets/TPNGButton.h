#pragma once

#include <QAbstractButton>
#include <QImage>

// A flat picture button: one picture at rest and another while the pointer
// is over it, with an optional caption under the picture. No frame, no
// focus rectangle.
class TPNGButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TPNGButton(QWidget* parent = nullptr);

    void setPictures(const QImage& normal, const QImage& hover = QImage());
    const QImage& normalPicture() const { return normal_; }
    const QImage& hoverPicture() const { return hover_; }

    // The picture being shown: the hover picture while the pointer is over
    // the button (when there is one), else the resting one.
    const QImage& shownPicture() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage normal_;
    QImage hover_;
    bool hovered_ = false;
};
