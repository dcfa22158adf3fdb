#pragma once

#include <QDialog>
#include <QtGui/qrgb.h>

class QLabel;
class QPushButton;
class TClickLabel;

// The about window: product name, version, author, support contact and
// testers, with a link to the author's page. Opened modally by the "?"
// caption button, as often as the user likes.
class TaboutForm : public QDialog {
    Q_OBJECT
public:
    // The system's default title-bar colours, which the product name wears.
    static constexpr QRgb activeCaptionColor = qRgb(153, 180, 209);
    static constexpr QRgb inactiveCaptionColor = qRgb(191, 205, 219);

    explicit TaboutForm(QWidget* parent = nullptr);

public Q_SLOTS:
    void homeLinkLblClick();
    void okBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void createProductName();
    void createVersion();
    void createPeople();
    void createBottomStrip();

    QLabel* verLbl = nullptr;
    TClickLabel* homeLinkLbl = nullptr;
    QPushButton* okBtn = nullptr;
};
