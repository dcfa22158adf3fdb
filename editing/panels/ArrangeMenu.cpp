/*
 * Builds the menu of lining-up and spacing operations from one table and keeps its actions in step
 * with the selection. Each table entry becomes one action that sits both in the menu and on the
 * window and calls FigureArrangement when triggered. The list of operation and action pairs made
 * on the way serves action() for lookup and enableForSelection() for switching. The number of
 * figures an operation needs comes from FigureArrangement::fewestFigures, which decides both the
 * tooltip and the enabled state.
 */
#include "editing/panels/ArrangeMenu.h"

#include "base/GuardedConnect.h"
#include "layout/LayoutSelection.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

using Operation = FigureArrangement::Operation;

struct Entry {
    Operation operation;
    QKeySequence keys;
    bool groupEnds; // a separator follows
};

// In the order the menu lists them: along the field, across it, spacing.
const Entry kEntries[] = {
    {Operation::alignLeft, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left), false},
    {Operation::alignCentres, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), false},
    {Operation::alignRight, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right), true},
    {Operation::alignTops, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up), false},
    {Operation::alignMiddles, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), false},
    {Operation::alignBottoms, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down), true},
    {Operation::spreadAlong, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H), false},
    {Operation::spreadAcross, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), false},
};

} // namespace

QString ArrangeMenu::label(Operation operation) {
    switch (operation) {
    case Operation::alignLeft:
        return QStringLiteral("По левым краям");
    case Operation::alignCentres:
        return QStringLiteral("Центры в линию поперёк поля");
    case Operation::alignRight:
        return QStringLiteral("По правым краям");
    case Operation::alignTops:
        return QStringLiteral("По верхним краям");
    case Operation::alignMiddles:
        return QStringLiteral("Центры в линию вдоль поля");
    case Operation::alignBottoms:
        return QStringLiteral("По нижним краям");
    case Operation::spreadAlong:
        return QStringLiteral("Распределить вдоль поля");
    case Operation::spreadAcross:
        return QStringLiteral("Распределить поперёк поля");
    }
    // Reached only by a value that is none of the enumerators; a new operation needs its own case
    // or its menu entry has no text.
    return {};
}

// The arrangement and the selection are kept by reference and must outlive this object.
ArrangeMenu::ArrangeMenu(FigureArrangement& arrangement, const LayoutSelection& selection,
                         QWidget* window)
    : QObject(window), arrangement_(arrangement), selection_(selection), menu_(new QMenu(window)) {
    menu_->setObjectName(QStringLiteral("arrangeMenu"));
    menu_->setToolTipsVisible(true);
    for (const Entry& entry : kEntries) {
        auto* action = new QAction(label(entry.operation), window);
        action->setShortcut(entry.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // The tooltip knows two wordings, for two figures and for three; an operation with another
        // minimum would need a third.
        action->setToolTip(FigureArrangement::fewestFigures(entry.operation) == 2
                               ? QStringLiteral("Нужно выделить хотя бы две фигуры")
                               : QStringLiteral("Нужно выделить хотя бы три фигуры: крайние "
                                                "остаются на месте"));
        const Operation operation = entry.operation;
        connectGuarded(action, &QAction::triggered, this,
                       [this, operation] { arrangement_.arrange(operation); });
        // Being on the window as well as in the menu is what lets the shortcut work while the menu
        // is closed.
        window->addAction(action);
        menu_->addAction(action);
        if (entry.groupEnds) {
            menu_->addSeparator();
        }
        actions_.append({entry.operation, action});
    }
    connect(&selection_, &LayoutSelection::changed, this, &ArrangeMenu::enableForSelection);
    // The signal tells only of later changes, so the state for the present selection is set once
    // by hand.
    enableForSelection();
}

QAction* ArrangeMenu::action(Operation operation) const {
    for (const auto& [each, action] : actions_) {
        if (each == operation) {
            return action;
        }
    }
    return nullptr;
}

void ArrangeMenu::enableForSelection() {
    // Disabled, the keys belong to whatever has the focus.
    for (const auto& [operation, action] : std::as_const(actions_)) {
        // With two figures selected, an operation that needs two is enabled and one that needs
        // three is not.
        action->setEnabled(selection_.size() >= FigureArrangement::fewestFigures(operation));
    }
}
