#pragma once

#include "layout/FigureArrangement.h"

#include <QList>
#include <QObject>

class LayoutSelection;
class QAction;
class QMenu;
class QWidget;

// Where the user finds lining up and spacing: a menu of the eight
// operations, each with its keys on the window (Ctrl+Shift with an arrow
// for the edges, C and M for the centres, H and V for spacing), enabled
// while enough figures are selected.
class ArrangeMenu : public QObject {
    Q_OBJECT
public:
    // The actions join window, so that their keys work wherever the focus
    // is in it; the menu is the window's child.
    ArrangeMenu(FigureArrangement& arrangement, const LayoutSelection& selection, QWidget* window);

    QMenu* menu() const { return menu_; }
    QAction* action(FigureArrangement::Operation operation) const;
    // Its label in the menu.
    static QString label(FigureArrangement::Operation operation);

private:
    void enableForSelection();

    FigureArrangement& arrangement_;
    const LayoutSelection& selection_;
    QMenu* menu_;
    QList<std::pair<FigureArrangement::Operation, QAction*>> actions_;
};
