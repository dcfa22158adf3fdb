/*
 * Opens a line editor over a point of its parent widget and hands the typed text to a callback at
 * most once per opening. Enter, Esc and loss of focus all end in close(), which hides the editor
 * and gives the focus back to the parent before any callback runs.
 */
#include "field/TInPlaceEditor.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

TInPlaceEditor::TInPlaceEditor(QWidget* viewport) : QLineEdit(viewport) {
    setObjectName(QStringLiteral("inPlaceEditor"));
    setFrame(true);
    hide();
}

void TInPlaceEditor::open(QPoint centre, const QString& text, int maxLength,
                          std::function<void(const QString&)> apply) {
    apply_ = std::move(apply);
    // The limit goes first: setText cuts to the limit in force, so a shorter one left from the
    // last opening would cost the new text its end.
    setMaxLength(maxLength);
    setText(text);
    const int width =
        std::clamp(fontMetrics().horizontalAdvance(QString(maxLength / 2 + 4, u'M')), 160, 360);
    const int height = sizeHint().height();
    QRect place(centre - QPoint(width / 2, height / 2), QSize(width, height));
    // Kept whole inside the field area, however near its edge the text is.
    const QRect area = parentWidget()->rect();
    // In an area 800 wide, an editor 160 wide centred at 790 moves from 710 to 640. When the area
    // is narrower than the editor, the upper bound is 0 and the left edge stays at 0.
    place.moveLeft(std::clamp(place.left(), 0, std::max(0, area.width() - width)));
    place.moveTop(std::clamp(place.top(), 0, std::max(0, area.height() - height)));
    setGeometry(place);
    selectAll();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void TInPlaceEditor::cancel() {
    close(false);
}

void TInPlaceEditor::commit() {
    close(true);
}

void TInPlaceEditor::close(bool apply) {
    // Hiding the editor takes its focus away, which leads through focusOutEvent back here with
    // apply true; without this check Esc would start a second closing.
    if (!isVisible()) {
        return;
    }
    std::function<void(const QString&)> done = std::exchange(apply_, {});
    const QString typed = text();
    hide();
    if (QWidget* area = parentWidget()) {
        area->setFocus(Qt::OtherFocusReason);
    }
    // Runs last and from a local copy, so the callback may open the editor again with a new
    // apply_.
    if (apply && done) {
        done(typed);
    }
}

void TInPlaceEditor::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commit();
        return;
    case Qt::Key_Escape:
        cancel();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void TInPlaceEditor::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A click elsewhere takes what was typed, as drawing programs do; a
    // menu or a popup opening over it does not.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        commit();
    }
}
