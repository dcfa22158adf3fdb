#pragma once

#include "editing/export/PlayersPageBlock.h"
#include "editing/export/PlayersSheetContent.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <memory>
#include <vector>

class QPainter;

// Draws the players' page "Разбор": the plan as large as the page allows
// with the bunkers' names, lanes, zones and notes over it, and beside it the
// legend of only the kinds on the field, with how many of each. Further
// blocks (addBlock) follow on pages of their own. Draws in SheetPage dots;
// the page numbers are the document's.
class PlayersSheetPainter {
public:
    static constexpr double legendRowHeight = 72;
    static constexpr double legendPictureSize = 60;
    static constexpr double legendTitleHeight = 60;

    // planPicture: the plan cut from the sheet without its names and
    // annotations (CrewSheetPainter::planPicture), which this page writes
    // itself; planPictureSize: the full-size field plan it was cut from.
    PlayersSheetPainter(PlayersSheetContent content, QSize planPictureSize, QImage planPicture);

    void addBlock(std::shared_ptr<const PlayersPageBlock> block);
    // The room a block may take on a page of blocks.
    static QSizeF blockRoom();

    int pageCount() const { return 1 + int(blockPages_.size()); }
    void paint(QPainter& painter, int index) const;

    QRectF planRect() const { return planRect_; }
    // Pixels of the full-size plan per dot.
    double planScale() const { return planScale_; }
    QRectF legendRect() const { return legendRect_; }
    // The legend's title, and the cells of one of its lines.
    static QString legendTitle(int total);
    static QString countText(int count);

private:
    struct PlacedBlock {
        std::shared_ptr<const PlayersPageBlock> block;
        QRectF area;
    };

    void placeFirstPage(QSize planPictureSize);
    void paintPlan(QPainter& painter) const;
    void paintNames(QPainter& painter) const;
    void paintLegend(QPainter& painter) const;

    PlayersSheetContent content_;
    QImage planPicture_;
    QRectF planRect_;
    double planScale_ = 1;
    QRectF legendRect_;
    // The legend's columns: picture, kind, code, count.
    double nameWidth_ = 0;
    double codeWidth_ = 0;
    double countWidth_ = 0;
    std::vector<std::vector<PlacedBlock>> blockPages_;
};
