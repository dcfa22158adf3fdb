#pragma once

#include <QString>

class QPainter;

// The head of a printed page after the sheet: the event's name and date
// line at the left, what the page is at the right, a rule under both. In
// SheetPage dots, above CrewSheetLayout::headerHeight.
class SheetPageHeader {
public:
    static void paint(QPainter& painter, const QString& eventName, const QString& eventLocation,
                      const QString& pageKind);
};
