/*
 * Keeps an editable combo box and the zoom of a field view in step. A picked entry or a typed
 * number goes to the view, and the text is then set from the zoom the view reports, not from what
 * was asked for. Zoom changes made elsewhere arrive through zoomChanged.
 */
#include "app/TZoomBox.h"

#include "field/FieldZoom.h"
#include "field/TFieldView.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

constexpr int kOfferedPercents[] = {25, 50, 75, 100, 150, 200};

} // namespace

TZoomBox::TZoomBox(TFieldView* view, QWidget* parent) : QComboBox(parent), view_(view) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setFocusPolicy(Qt::ClickFocus);
    setToolTip(QStringLiteral("Масштаб поля: Ctrl+Плюс, Ctrl+Минус, Ctrl+0 — 100 %, "
                              "Ctrl+9 — всё поле"));
    for (const int percent : kOfferedPercents) {
        // The percentage travels as item data, so pick never has to parse the entry's text.
        addItem(zoomText(percent / 100.0), percent);
    }
    addItem(QStringLiteral("Всё поле"), fitEntry);
    // Accepts one to three digits with an optional percent sign and spaces. The line edit holds
    // back returnPressed while the text does not match.
    lineEdit()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\s*\\d{1,3}\\s*%?\\s*")), this));
    // Unlike currentIndexChanged, activated comes only from the user's choice, so the index reset
    // in showZoom does not lead back into pick.
    connect(this, &QComboBox::activated, this, &TZoomBox::pick);
    connect(lineEdit(), &QLineEdit::returnPressed, this, &TZoomBox::takeTypedText);
    connect(view, &TFieldView::zoomChanged, this, [this](qreal factor, bool) { showZoom(factor); });
    showZoom(view->zoom());
}

QString TZoomBox::zoomText(qreal factor) {
    return QString::number(FieldZoom::percentOf(factor)) + QStringLiteral(" %");
}

void TZoomBox::showZoom(qreal factor) {
    // The index goes first: changing it also changes the edit text and would wipe out the
    // percentage.
    setCurrentIndex(-1);
    setEditText(zoomText(factor));
}

void TZoomBox::pick(int index) {
    if (!view_) {
        return;
    }
    const int percent = itemData(index).toInt();
    if (percent == fitEntry) {
        view_->fitField();
    } else {
        view_->setZoom(percent / 100.0);
    }
    // The list's own text stays otherwise, e.g. "Всё поле" instead of the
    // percentage it came to.
    showZoom(view_->zoom());
    returnToField();
}

void TZoomBox::takeTypedText() {
    if (!view_) {
        return;
    }
    // Takes the number alone: "75 %" gives 75, a factor of 0.75.
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QRegularExpressionMatch match = digits.match(currentText());
    if (match.hasMatch()) {
        view_->setZoom(match.captured().toInt() / 100.0);
    }
    showZoom(view_->zoom());
    returnToField();
}

void TZoomBox::returnToField() {
    if (view_) {
        view_->setFocus(Qt::OtherFocusReason);
    }
}
