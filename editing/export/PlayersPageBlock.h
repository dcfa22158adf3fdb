#pragma once

#include <QRectF>

class QPainter;

// A further part of the players' page, after its plan and legend (a table,
// a list): it says how tall it is at a width and draws itself there, in
// SheetPage dots. Blocks follow one another down the pages after the first;
// one taller than a page gets a page of its own and is cut at its foot.
class PlayersPageBlock {
public:
    virtual ~PlayersPageBlock() = default;
    virtual double heightAt(double width) const = 0;
    virtual void paint(QPainter& painter, const QRectF& area) const = 0;
};
