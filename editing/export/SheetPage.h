#pragma once

#include <QSizeF>

// The page every printed page is drawn on, in dots of 1/300 inch: the part
// of a landscape A4 sheet inside margins of 10 mm. On other paper it is
// scaled, in proportion, into the part of the page that is safe to print.
struct SheetPage {
    static constexpr double dotsPerInch = 300;
    static constexpr double dotsPerMm = dotsPerInch / 25.4;
    static constexpr double minimumMarginMm = 10;
    static constexpr QSizeF size{277 * dotsPerMm, 190 * dotsPerMm};
    // The strip at the bottom that holds "2 / 3" when there is more than one page.
    static constexpr double footerHeight = 6 * dotsPerMm;
};
