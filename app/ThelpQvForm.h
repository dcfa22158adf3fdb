#pragma once

#include <QDialog>

class QCheckBox;
class TPNGButton;

// The start help: one picture of instructions and a "Don't show again" box
// whose state is stored at once on every change.
class ThelpQvForm : public QDialog {
    Q_OBJECT
public:
    explicit ThelpQvForm(QWidget* parent = nullptr);

    // The stored flag that suppresses the start help.
    static QString flagName();

public Q_SLOTS:
    void closeBtnClick();
    void dontShowAgainClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();

    TPNGButton* closeBtn;
    QCheckBox* dontShowAgain;
};
