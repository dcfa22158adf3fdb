/*
 * Lists the field's figures by kind with their counts and a total, recounted from a snapshot of
 * the model. A change in the count leads to refreshSoon(), which queues a single refresh() however
 * many changes come before it runs. While the window is hidden nothing is queued, and showEvent()
 * recounts instead. The window's height follows the rows through sizeForRows(), which refresh()
 * uses only to grow it.
 */
#include "editing/panels/TInventoryWindow.h"

#include "base/PixelFont.h"
#include "editing/export/FigureInventory.h"
#include "layout/LayoutModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kLeastWidth = 300;

QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    // Enabled and nothing more: the cell can be neither edited nor selected.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

TInventoryWindow::TInventoryWindow(const LayoutModel& model, QWidget* parent)
    : QWidget(parent, Qt::Tool), model_(model) {
    setObjectName(QStringLiteral("inventoryWindow"));
    setWindowTitle(QStringLiteral("Состав поля"));
    setFont(arialFont(12));

    table_ = new QTableWidget(0, 3, this);
    table_->setObjectName(QStringLiteral("inventoryTable"));
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("Фигура"), QStringLiteral("Код"), QStringLiteral("Кол-во")});
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);

    totalLbl_ = new QLabel(this);
    totalLbl_->setObjectName(QStringLiteral("inventoryTotalLbl"));
    totalLbl_->setFont(arialFont(12, true));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(totalLbl_);

    // Only what joins or leaves changes the counts; moves and turns do not.
    connect(&model_, &LayoutModel::countChanged, this, [this] { refreshSoon(); });
    // Fills the table before the first show, so that sizeForRows() already has real rows to
    // measure.
    refresh();
}

void TInventoryWindow::showEvent(QShowEvent* event) {
    refresh();
    QWidget::showEvent(event);
}

void TInventoryWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Sends the geometry with the window's frame, not just the inner area.
    Q_EMIT hidden(frameGeometry());
}

QSize TInventoryWindow::sizeForRows() const {
    // An empty table still gets room for one row.
    const int rows = std::max(1, table_->rowCount());
    const int rowHeight = table_->verticalHeader()->defaultSectionSize();
    // With a header of 25, four rows of 30 and a frame of 1, the table needs 25 + 120 + 2 = 147.
    const int tableHeight = table_->horizontalHeader()->sizeHint().height() + rows * rowHeight +
                            2 * table_->frameWidth();
    const QMargins margins = layout()->contentsMargins();
    int height = margins.top() + tableHeight + layout()->spacing() +
                 totalLbl_->sizeHint().height() + margins.bottom();
    if (const QScreen* shown = screen()) {
        // Keeps 40 pixels of the screen free; a longer list scrolls inside the table.
        height = std::min(height, shown->availableGeometry().height() - 40);
    }
    const int width =
        std::max(kLeastWidth, table_->horizontalHeader()->length() + 2 * table_->frameWidth() +
                                  margins.left() + margins.right());
    return {width, height};
}

void TInventoryWindow::refreshSoon() {
    // Hidden, it counts again when it is shown.
    if (refreshPending_ || !isVisible()) {
        return;
    }
    refreshPending_ = true;
    // Queued, it runs once control is back in the event loop, and is dropped if the window is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void TInventoryWindow::refresh() {
    // Cleared at the start, so that a change arriving from here on can queue another count.
    refreshPending_ = false;
    const std::vector<CrewInventoryLine> lines = FigureInventory::of(model_.snapshot());
    // Cuts off rows left from a longer list; in the rows that stay, setItem() deletes the old cell
    // as it puts in the new one.
    table_->setRowCount(int(lines.size()));
    for (int row = 0; row < int(lines.size()); ++row) {
        const CrewInventoryLine& line = lines[std::size_t(row)];
        table_->setItem(row, 0, cell(line.kindName, Qt::AlignLeft));
        table_->setItem(row, 1, cell(line.code, Qt::AlignLeft));
        table_->setItem(row, 2, cell(QString::number(line.count), Qt::AlignRight));
    }
    const int total = FigureInventory::total(lines);
    totalLbl_->setText(total == 0 ? QStringLiteral("На поле нет фигур")
                                  : QStringLiteral("Всего: %1").arg(total));
    // Rows added while it is open still show whole.
    if (isVisible() && height() < sizeForRows().height()) {
        // Only the height grows: the width stays as the user left it, and a window already tall
        // enough is not shrunk when rows go.
        resize(width(), sizeForRows().height());
    }
}
