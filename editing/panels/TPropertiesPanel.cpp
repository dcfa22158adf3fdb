/*
 * Shows the properties of the chosen figures and turns what is typed into commands on them.
 * Signals from the model and the selection, and the setters for unit and speed, end in refresh(),
 * which reads the values anew into shown_ and fills the rows from it. The other way, Enter takes a
 * field's text through apply() or applySpeed(), which parse it, act and refresh again. A field's
 * modified flag links the two directions: together with the focus it decides whether typed text
 * survives a refresh, so it has to be cleared before a value is read back.
 */
#include "editing/panels/TPropertiesPanel.h"

#include "base/PixelFont.h"
#include "base/RussianNumber.h"
#include "layout/FieldScale.h"
#include "layout/FigurePropertyCommands.h"
#include "layout/LayoutDocument.h"
#include "layout/sight/Breakout.h"
#include "widgets/WidgetColours.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

const QColor kDarkGrey(captionGrey);
constexpr int kFieldWidth = 72;
// Longer than any length or turn a field needs; what is pasted beyond it
// is not a number anyway.
constexpr int kFieldMaxLength = 16;

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    auto* shown = new QLabel(text, parent);
    shown->setObjectName(name);
    setTextColour(shown, kDarkGrey);
    return shown;
}

// No validator is set, so any text can be typed; it is judged only when it is parsed.
QLineEdit* numberField(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(kFieldMaxLength);
    edit->setFixedWidth(kFieldWidth);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Keys a field keeps from the window's shortcuts while it has the
// keyboard: everything typed without Ctrl or Alt (arrows, Delete, letters)
// and Esc, which leaves the field.
bool keptByField(const QKeyEvent* key) {
    // Shift is not in the mask, so a capital letter stays with the field, while Ctrl+Z goes on to
    // the window. Esc is kept whatever is held with it.
    return key->key() == Qt::Key_Escape ||
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

// Rows appear in the order they are added here, and the same order in fields_ is the one Tab
// follows.
TPropertiesPanel::TPropertiesPanel(LayoutDocument& document, FigurePropertyCommands& commands,
                                   QWidget* parent)
    : QWidget(parent), document_(document), commands_(commands) {
    setObjectName(QStringLiteral("propertiesPanel"));
    setFont(arialFont(11));
    fillBackground(this, Qt::white);
    setFixedWidth(panelWidth);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("propertiesStrip"));
    strip->setFixedWidth(4);
    fillBackground(strip, kDarkGrey);
    outer->addWidget(strip);
    auto* body = new QWidget(this);
    outer->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(8, 6, 6, 6);
    column->setSpacing(6);

    titleLbl = label(body, QStringLiteral("propertiesTitleLbl"), QStringLiteral("Свойства"));
    titleLbl->setFont(arialFont(12, true));
    column->addWidget(titleLbl);
    rows_ = new QGridLayout;
    rows_->setHorizontalSpacing(4);
    rows_->setVerticalSpacing(5);
    rows_->setColumnStretch(2, 1);
    column->addLayout(rows_);

    kindLbl = label(body, QStringLiteral("propertiesKindLbl"), QString());
    kindLbl->setWordWrap(true);
    kindLbl->setFont(arialFont(11, true));
    // Placed in row 0 by hand before the other rows, which take their number from rowCount() and
    // so follow below it.
    rows_->addWidget(label(body, QString(), QStringLiteral("Фигура")), 0, 0, Qt::AlignTop);
    rows_->addWidget(kindLbl, 0, 1, 1, 2);

    centreLineEdit = addLengthRow(QStringLiteral("От центр. линии"), centreLineSuffix);
    centreLineEdit->setObjectName(QStringLiteral("centreLineEdit"));
    centreLineEdit->setToolTip(QStringLiteral(
        "Расстояние от центра фигуры до центральной линии: со знаком минус — левая половина"));
    // textEdited comes from the user's typing only; the setText() calls made by refresh() do not
    // set it off.
    connect(centreLineEdit, &QLineEdit::textEdited, this, &TPropertiesPanel::showHalfTyped);

    sidelineBox = new QComboBox(body);
    sidelineBox->setObjectName(QStringLiteral("sidelineBox"));
    // The order is relied on elsewhere: index 0 is read as the top line and 1 as the bottom one.
    sidelineBox->addItems({QStringLiteral("верхняя"), QStringLiteral("нижняя")});
    sidelineBox->setToolTip(QStringLiteral("От какой боковой линии мерить: верхней или нижней "
                                           "на схеме"));
    addRow(QStringLiteral("Боковая"), sidelineBox);
    // activated is sent for the user's choice, not when refresh() sets the index.
    connect(sidelineBox, &QComboBox::activated, this, [this] { showSideline(); });

    sidelineEdit = addLengthRow(QStringLiteral("От боковой"), sidelineSuffix);
    sidelineEdit->setObjectName(QStringLiteral("sidelineEdit"));
    sidelineEdit->setToolTip(
        QStringLiteral("Расстояние от центра фигуры до выбранной боковой линии"));

    turnEdit = numberField(body, QStringLiteral("turnEdit"));
    turnEdit->setToolTip(QStringLiteral("Поворот по часовой стрелке через 45°; 0° — фигура как "
                                        "на её кнопке"));
    addRow(QStringLiteral("Поворот"), turnEdit,
           label(body, QStringLiteral("turnSuffix"), QStringLiteral("° по час.")));

    breakoutLeftLbl = label(body, QStringLiteral("breakoutLeftLbl"), QString());
    breakoutRightLbl = label(body, QStringLiteral("breakoutRightLbl"), QString());
    for (const auto& [name, shown, tip] :
         {std::tuple{QStringLiteral("Со старта слева"), breakoutLeftLbl,
                     QStringLiteral("От левой точки старта: расстояние до ближайшей точки "
                                    "бункера, время бега и каким по счёту его достигают")},
          std::tuple{QStringLiteral("Со старта справа"), breakoutRightLbl,
                     QStringLiteral("От правой точки старта: расстояние до ближайшей точки "
                                    "бункера, время бега и каким по счёту его достигают")}}) {
        shown->setWordWrap(true);
        shown->setToolTip(tip);
        // A name and its value take two full-width rows: the left start gets rows 5 and 6, the
        // right one 7 and 8. Added past addRow(), they stay out of fields_ and so out of the Tab
        // round.
        const int row = rows_->rowCount();
        rows_->addWidget(label(body, QString(), name), row, 0, 1, 3);
        rows_->addWidget(shown, row + 1, 0, 1, 3);
    }
    speedEdit = numberField(body, QStringLiteral("speedEdit"));
    speedEdit->setToolTip(QStringLiteral("Скорость бега со старта, по которой считается время "
                                         "до бункера: от 0,5 до 12 м/с"));
    addRow(QStringLiteral("Скорость бега"), speedEdit,
           label(body, QStringLiteral("speedSuffix"), QStringLiteral("м/с")));

    hintLbl = label(body, QStringLiteral("propertiesHintLbl"),
                    QStringLiteral("Enter задаёт значение, Tab ведёт к следующему, Esc "
                                   "возвращает к полю. Несколько фигур получают одно "
                                   "значение."));
    hintLbl->setWordWrap(true);
    hintLbl->setFont(arialFont(10));
    column->addWidget(hintLbl);
    column->addStretch(1);

    // Has to come after the last addRow(), or a later field would miss the filter that guards its
    // keys. StrongFocus takes the focus by Tab and click but not by the mouse wheel, which a combo
    // box would otherwise accept.
    for (QWidget* field : fields_) {
        field->installEventFilter(this);
        field->setFocusPolicy(Qt::StrongFocus);
    }
    for (QLineEdit* edit : {centreLineEdit, sidelineEdit, turnEdit}) {
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { apply(edit); });
    }
    // Enter in the speed field changes no figure, so it has a handler of its own.
    connect(speedEdit, &QLineEdit::returnPressed, this, &TPropertiesPanel::applySpeed);

    const LayoutModel& model = document_.model();
    // One loop can hold these signals only because their signatures are the same; a signal with
    // other arguments needs its own connect.
    for (const auto notice : {&LayoutModel::figuresAdded, &LayoutModel::figuresRemoved,
                              &LayoutModel::figuresChanged}) {
        connect(&model, notice, this, &TPropertiesPanel::refresh);
    }
    connect(&model, &LayoutModel::modelReset, this, &TPropertiesPanel::refresh);
    // The start points are the sheet's.
    connect(&model, &LayoutModel::sheetChanged, this, &TPropertiesPanel::refresh);
    connect(&document_.selection(), &LayoutSelection::changed, this, &TPropertiesPanel::refresh);
}

// Hands back the field and sets suffix, a reference to the caller's member, so that the unit
// beside the number can be changed later.
QLineEdit* TPropertiesPanel::addLengthRow(const QString& name, QLabel*& suffix) {
    QLineEdit* edit = numberField(this, QString());
    suffix = label(this, QString(), QString());
    addRow(name, edit, suffix);
    return edit;
}

// Appends below the last row and records the field in fields_, which drives enabling, key handling
// and Tab order. The widget after it is optional and is not a field.
void TPropertiesPanel::addRow(const QString& name, QWidget* field, QWidget* after) {
    const int row = rows_->rowCount();
    rows_->addWidget(label(this, QString(), name), row, 0);
    rows_->addWidget(field, row, 1);
    if (after != nullptr) {
        rows_->addWidget(after, row, 2);
    }
    fields_.push_back(field);
}

void TPropertiesPanel::setUnit(LengthUnit unit) {
    unit_ = unit;
    refresh();
}

// Takes the speed without sending speedChosen; that signal is kept for a speed the user typed. The
// value goes through usableSpeed() here too.
void TPropertiesPanel::setSpeed(double metresPerSecond) {
    speed_ = qv::sight::Breakout::usableSpeed(metresPerSecond);
    refresh();
}

// Called on each refresh while the panel is visible, so whatever the function captures must stay
// alive as long as it is set. Setting it does not refresh by itself.
void TPropertiesPanel::setDraggedPlaces(std::function<QHash<FigureId, QPoint>()> places) {
    draggedPlaces_ = std::move(places);
}

QList<FigureId> TPropertiesPanel::chosen() const {
    return document_.selection().ids();
}

void TPropertiesPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Changes that came while the panel was hidden were skipped by refresh(), so they are caught
    // up with here.
    refresh();
}

// Both conditions count: a focused field nobody has typed in still follows the model, and typed
// text in a field without the focus is overwritten.
void TPropertiesPanel::showValue(QLineEdit* edit, const QString& text) {
    // What the user is typing stays until it is set or dropped.
    if (edit->hasFocus() && edit->isModified()) {
        return;
    }
    edit->setText(text);
    edit->setModified(false);
}

void TPropertiesPanel::refresh() {
    if (!isVisible()) {
        return;
    }
    const QHash<FigureId, QPoint> dragged =
        draggedPlaces_ ? draggedPlaces_() : QHash<FigureId, QPoint>{};
    // Read before anything is shown, since showSideline() and showBreakout() take their values
    // from shown_.
    shown_ = FigureProperties::read(document_, chosen(), unit_, dragged);
    const int count = shown_.count;
    titleLbl->setText(count > 1 ? QStringLiteral("Свойства · фигур: %1").arg(count)
                                : QStringLiteral("Свойства"));
    // Three cases: nothing chosen, one kind shared by the whole choice, and a choice without a
    // common kind.
    kindLbl->setText(count == 0      ? QStringLiteral("ничего не выбрано")
                     : shown_.kind ? *shown_.kind
                                   : QStringLiteral("разные"));
    for (QWidget* field : fields_) {
        field->setEnabled(count > 0);
    }
    // The speed is the user's, whatever is chosen.
    speedEdit->setEnabled(true);
    const auto length = [this](const std::optional<double>& value) {
        return value ? FigureProperties::lengthText(*value, unit_) : QString();
    };
    showValue(centreLineEdit, length(shown_.fromCentreLine));
    // Asked after showValue(), which clears the flag if it replaced the text. If the flag is still
    // set, the user is typing and the suffix belongs to showHalfTyped().
    if (!centreLineEdit->isModified()) {
        const QString unit = FieldScale::unitSymbol(unit_);
        centreLineSuffix->setText(
            shown_.half ? unit + QStringLiteral(", ") + FigureProperties::halfText(*shown_.half)
                        : unit);
    }
    // A box the user is in keeps its line, so a refresh during a drag does not switch it.
    // Otherwise -1 leaves it blank when there is no line to show.
    if (!sidelineBox->hasFocus()) {
        const QSignalBlocker quiet(sidelineBox);
        sidelineBox->setCurrentIndex(
            shown_.sideline ? (*shown_.sideline == CrewCoordinates::Sideline::top ? 0 : 1) : -1);
    }
    // Comes after the box is set, because the distance shown depends on its index.
    showSideline();
    showValue(turnEdit, shown_.turnDegrees ? QString::number(*shown_.turnDegrees) : QString());
    showBreakout(dragged);
}

void TPropertiesPanel::showBreakout(const QHash<FigureId, QPoint>& dragged) {
    const std::optional<BreakoutProperties::Both> both =
        breakout_.read(document_, chosen(), unit_, speed_, dragged);
    // Without a result, several figures get a text saying each has its own, and otherwise a dash
    // stands in.
    const QString none =
        shown_.count > 1 ? QStringLiteral("у каждой фигуры своё") : QStringLiteral("—");
    breakoutLeftLbl->setText(both ? BreakoutProperties::text(both->at(0), unit_) : none);
    breakoutRightLbl->setText(both ? BreakoutProperties::text(both->at(1), unit_) : none);
    showValue(speedEdit, BreakoutProperties::speedText(speed_));
}

void TPropertiesPanel::applySpeed() {
    // Cleared first, so that refresh() may replace the typed text, with the old speed after a
    // refusal or with the accepted one.
    speedEdit->setModified(false);
    const std::optional<double> typed = RussianNumber::parse(speedEdit->text());
    // Zero and negative speeds are refused with a message; other numbers are left to usableSpeed()
    // to make fit.
    if (!typed || *typed <= 0) {
        Q_EMIT refused(QStringLiteral("«") + speedEdit->text().left(kFieldMaxLength) +
                       QStringLiteral("» — не скорость; введите, например, 6,5"));
        refresh();
        return;
    }
    speed_ = qv::sight::Breakout::usableSpeed(*typed);
    // Carries the speed after usableSpeed(), which may differ from the number typed.
    Q_EMIT speedChosen(speed_);
    refresh();
    if (speedEdit->hasFocus()) {
        speedEdit->selectAll();
    }
}

// Picks the distance for the line in the box out of shown_. It runs on a refresh and on the user's
// choice, so switching the line only changes what is shown and moves no figure.
void TPropertiesPanel::showSideline() {
    const int index = sidelineBox->currentIndex();
    std::optional<double> value;
    if (index >= 0) {
        value = shown_.fromSideline(index == 0 ? CrewCoordinates::Sideline::top
                                               : CrewCoordinates::Sideline::bottom);
    }
    showValue(sidelineEdit, value ? FigureProperties::lengthText(*value, unit_) : QString());
    sidelineSuffix->setText(FieldScale::unitSymbol(unit_));
}

void TPropertiesPanel::showHalfTyped() {
    // The half follows the sign as it is typed, before it is set.
    const std::optional<double> typed = RussianNumber::parse(centreLineEdit->text());
    const QString unit = FieldScale::unitSymbol(unit_);
    if (!typed) {
        centreLineSuffix->setText(unit);
        return;
    }
    // -3 gives the left half, 3 the right one, and 0 the centre line itself.
    const CrewCoordinates::Half half = *typed < 0   ? CrewCoordinates::Half::left
                                       : *typed > 0 ? CrewCoordinates::Half::right
                                                    : CrewCoordinates::Half::onCentreLine;
    centreLineSuffix->setText(unit + QStringLiteral(", ") + FigureProperties::halfText(half));
}

// Sets the typed value on the whole choice. A blank field is no error: the value from the model
// simply comes back.
void TPropertiesPanel::apply(QLineEdit* edit) {
    const QList<FigureId> ids = chosen();
    QString text = edit->text();
    // Cleared before anything else: with the flag still set, refresh() would keep the typed text,
    // and leaving the field after Enter would set the same value again.
    edit->setModified(false);
    if (ids.isEmpty() || text.trimmed().isEmpty()) {
        refresh();
        return;
    }
    if (edit == turnEdit) {
        // Lets "90°" be typed as well as "90". Only the copy is changed, so a refusal still quotes
        // what stands in the field.
        text.remove(QChar(0x00B0));
    }
    const std::optional<double> typed = RussianNumber::parse(text);
    if (!typed) {
        Q_EMIT refused(QStringLiteral("«") + edit->text().left(kFieldMaxLength) +
                       QStringLiteral("» — не число; введите, например, 12,5"));
        refresh();
        return;
    }
    // The distance commands take metres whatever unit is shown: 10 typed in feet goes on as 3.048.
    const double metres = unit_ == LengthUnit::feet ? *typed * FieldScale::metresPerFoot : *typed;
    if (edit == centreLineEdit) {
        commands_.setFromCentreLine(ids, metres);
    } else if (edit == sidelineEdit) {
        const int index = sidelineBox->currentIndex();
        // With no line picked the command gets nullopt rather than a guess at top or bottom.
        commands_.setFromSideline(
            ids,
            index < 0 ? std::nullopt
                      : std::optional(index == 0 ? CrewCoordinates::Sideline::top
                                                 : CrewCoordinates::Sideline::bottom),
            metres);
    } else {
        commands_.setTurn(ids, *typed);
    }
    // Read back as the crew will tape it, ready to be typed over.
    refresh();
    // When the value is set because the focus has left, there is nothing to select.
    if (edit->hasFocus()) {
        edit->selectAll();
    }
}

// Skips disabled fields: after a refresh with nothing chosen, the speed field is the one that gets
// the focus.
void TPropertiesPanel::focusFirstField() {
    const auto first = std::find_if(fields_.begin(), fields_.end(),
                                    [](QWidget* field) { return field->isEnabled(); });
    if (first == fields_.end()) {
        return;
    }
    (*first)->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(*first)) {
        edit->selectAll();
    }
}

bool TPropertiesPanel::focusNextPrevChild(bool next) {
    // Round the panel's own fields, so that the keyboard stays with them
    // until Esc.
    std::vector<QWidget*> open;
    // Collected anew each time, since a refresh may have enabled or disabled fields since the last
    // Tab.
    std::copy_if(fields_.begin(), fields_.end(), std::back_inserter(open),
                 [](QWidget* field) { return field->isEnabled(); });
    if (open.empty()) {
        return QWidget::focusNextPrevChild(next);
    }
    const auto at = std::find(open.begin(), open.end(), focusWidget());
    int index = at == open.end() ? -1 : int(at - open.begin());
    const int count = int(open.size());
    // Stepping back adds count - 1 instead of taking 1 away, so the remainder is never negative:
    // of five fields, 0 goes back to (0 + 4) % 5 = 4, and 4 goes on to (4 + 1) % 5 = 0. With the
    // focus on none of them, Tab starts at the first and Shift+Tab at the last.
    index = at == open.end() ? (next ? 0 : count - 1) : (index + (next ? 1 : count - 1)) % count;
    QWidget* field = open.at(std::size_t(index));
    field->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->selectAll();
    }
    // Tells Qt the move is done, so that it does not look for a widget outside the panel.
    return true;
}

bool TPropertiesPanel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (keptByField(static_cast<QKeyEvent*>(event))) {
            // Qt asks this before it tries shortcuts; once accepted, the key comes back to the
            // field as an ordinary key press.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                // Drops the typed text: refresh() can now put the model's value back, and the loss
                // of focus that may follow finds nothing to set.
                edit->setModified(false);
            }
            refresh();
            Q_EMIT leaveRequested();
            return true;
        }
        break;
    case QEvent::FocusOut: {
        // Leaving a changed field sets it, unless the window itself lost
        // the keyboard (another program, a menu).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit != nullptr && edit->isModified() && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason) {
            apply(edit);
        }
        break;
    }
    default:
        break;
    }
    // Whatever was not consumed above still reaches the field, so its normal handling of keys and
    // focus is unchanged.
    return QWidget::eventFilter(watched, event);
}
