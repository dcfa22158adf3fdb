#pragma once

#include <QString>

class QPainter;

// The top of a printed page after the sheet: the event's name and date
// line at the left, what the page is at the right ("Расстановка", "Обзор
// слева"), a rule under both. In SheetPage dots, CrewSheetLayout's
// headerHeight deep.
class PageHeader {
public:
    static void paint(QPainter& painter, const QString& pageKind, const QString& eventName,
                      const QString& eventLocation);
};
