/*
 * Switches a layout's symmetry on or off, with the questions and notices passed in as callbacks.
 * Switching off asks nothing.
 */
#include "editing/symmetry/SymmetrySwitch.h"

#include "layout/LayoutDocument.h"

void SymmetrySwitch::switchTo(LayoutDocument& document, bool on, const AskMirror& askMirror,
                              const Tell& tell) {
    if (!on) {
        document.setSymmetric(false);
        return;
    }
    const LayoutSnapshot missing =
        document.symmetry().missingTwins(document.model().placedFigures());
    LayoutSnapshot added;
    if (!missing.empty()) {
        const int count = static_cast<int>(missing.size());
        const bool mirror = askMirror(count);
        // Room is checked for all the twins together, so either every missing one is added or
        // none.
        if (mirror && document.model().count() + count > LayoutModel::maxFigures) {
            tell(QStringLiteral("Пары не добавлены: на поле помещается не больше ") +
                 QString::number(LayoutModel::maxFigures) + QStringLiteral(" фигур."));
        } else if (mirror) {
            added = missing;
        }
    }
    // Symmetry goes on even when the twins were declined or had no room; added is then empty.
    document.setSymmetric(true, added);
}
