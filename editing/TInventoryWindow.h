#pragma once

#include <QWidget>

class LayoutModel;
class QLabel;
class QTableWidget;

// "Состав поля": a small window of its own that lists how many bunkers of
// each kind the field holds, kept up to date while it is open, so that the
// layout can be checked against what the crew owns before printing.
class TInventoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit TInventoryWindow(const LayoutModel& model, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Counts again once the current change is over: a burst of changes
    // (an undo and redo in a row, a layout opened) is counted once.
    void refreshSoon();
    void refresh();

    const LayoutModel& model_;
    QTableWidget* table_;
    QLabel* totalLbl_;
    bool refreshPending_ = false;
};
