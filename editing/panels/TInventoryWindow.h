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

    // Tall enough for the rows it lists, where the screen allows, and wide
    // enough for the names; it grows as rows are added while it is open.
    QSize sizeForRows() const;

Q_SIGNALS:
    // Closed by the user, or with the main window: where it stood.
    void hidden(const QRect& bounds);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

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
