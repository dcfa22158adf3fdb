#pragma once

#include "editing/properties/BreakoutProperties.h"
#include "editing/properties/FigureProperties.h"
#include "layout/LengthUnit.h"
#include "layout/sight/Breakout.h"

#include <QHash>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class FigurePropertyCommands;
class LayoutDocument;

// "Свойства": a panel beside the field showing the chosen figures as the
// crew will tape them (FigureProperties), each value typed to set it: the
// kind, the centre's distance from the centre line (signed, with the half
// named), from the sideline chosen (the nearer one unless another is
// picked) and the turn. Enter, or leaving a changed field with Tab, sets
// the value through the commands (FigurePropertyCommands) as one step for
// every chosen figure; the panel then reads the layout back. Esc drops what
// was typed and hands the keyboard back to the field. It only reads the
// layout and asks the commands to change it.
//
// The panel is a column of rows, each a name, a field and what follows the
// field (its unit, the half): Tab walks the fields in row order, round to
// the first again, so a row added later takes its place in the walk.
class TPropertiesPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 250;

    TPropertiesPanel(LayoutDocument& document, FigurePropertyCommands& commands,
                     QWidget* parent = nullptr);

    void setUnit(LengthUnit unit);
    // The running speed the breakout rows are worked out at, in metres a
    // second; setting it raises no signal.
    void setSpeed(double metresPerSecond);
    double speed() const { return speed_; }
    // Where a drag on its way shows figures (their boxes' left and top).
    void setDraggedPlaces(std::function<QHash<FigureId, QPoint>()> places);
    // Reads the chosen figures again (as a drag shows them).
    void refresh();
    // The keyboard to the first field that takes it.
    void focusFirstField();
    // The fields in the order Tab walks them.
    const std::vector<QWidget*>& fields() const { return fields_; }

    QLabel* titleLbl;
    QLabel* kindLbl;
    QLineEdit* centreLineEdit;
    QLabel* centreLineSuffix;
    QComboBox* sidelineBox;
    QLineEdit* sidelineEdit;
    QLabel* sidelineSuffix;
    QLineEdit* turnEdit;
    // The breakout of one chosen bunker from each start point, and the
    // speed it is worked out at.
    QLabel* breakoutLeftLbl;
    QLabel* breakoutRightLbl;
    QLineEdit* speedEdit;
    QLabel* hintLbl;

Q_SIGNALS:
    // Esc in a field: the keyboard goes back to the field.
    void leaveRequested();
    // What was typed is not a number.
    void refused(const QString& text);
    // The user set the running speed (already kept to what the breakout
    // takes).
    void speedChosen(double metresPerSecond);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* addLengthRow(const QString& name, QLabel*& suffix);
    void addRow(const QString& name, QWidget* field, QWidget* after = nullptr);
    void apply(QLineEdit* edit);
    // Writes the value to a field unless the user is typing into it.
    void showValue(QLineEdit* edit, const QString& text);
    void showSideline();
    void showHalfTyped();
    void showBreakout(const QHash<FigureId, QPoint>& dragged);
    void applySpeed();
    QList<FigureId> chosen() const;

    LayoutDocument& document_;
    FigurePropertyCommands& commands_;
    LengthUnit unit_ = LengthUnit::metres;
    std::function<QHash<FigureId, QPoint>()> draggedPlaces_;
    FigureProperties::Values shown_;
    BreakoutProperties breakout_;
    double speed_ = qv::sight::Breakout::defaultSpeed;
    QGridLayout* rows_;
    std::vector<QWidget*> fields_;
};
