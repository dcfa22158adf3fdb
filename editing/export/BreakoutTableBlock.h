#pragma once

#include "editing/export/BreakoutTableContent.h"
#include "editing/export/BreakoutTablePages.h"
#include "editing/export/PlayersPageBlock.h"

#include <QString>

#include <memory>
#include <vector>

// The breakout table as blocks of the players' page: each block a run of
// its rows in columns side by side across the page, the first with the
// table's title above it, every block no taller than a page's body so that
// none is cut at the foot of its page.
class BreakoutTableBlock : public PlayersPageBlock {
public:
    BreakoutTableBlock(BreakoutTableContent rows, QString title);

    double heightAt(double width) const override;
    void paint(QPainter& painter, const QRectF& area) const override;

    // The whole table cut into blocks for pages width wide with bodyHeight
    // to fill.
    static std::vector<std::shared_ptr<const BreakoutTableBlock>>
    blocksOf(const BreakoutTableContent& table, double width, double bodyHeight);
    // "Выход со старта: ... бег 6,0 м/с".
    static QString titleOf(const BreakoutTableContent& table);
    static double titleHeight();

private:
    BreakoutTablePages table_;
    QString title_;
};
