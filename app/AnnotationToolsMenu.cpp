/*
 * Builds checkable QActions from static tables and keeps their checks in step with the drawing
 * tool. A click on a tool, colour or width calls a setter of tool_, and the tool's toolChanged and
 * styleShown signals come back to set the checks, so changes that did not start with a click show
 * as well. No loop arises, because setChecked emits toggled but not triggered, the signal those
 * actions are connected to. The three switches listen to toggled instead, pass the state to the
 * layer or the figures and store it through TAppConfig.
 */
#include "app/AnnotationToolsMenu.h"

#include "field/FieldAnnotationItems.h"
#include "field/FieldFigureItems.h"
#include "settings/TAppConfig.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <utility>

const char* const AnnotationToolsMenu::hiddenSetting = "AnnotationsHidden";
const char* const AnnotationToolsMenu::lockedSetting = "AnnotationsLocked";
const char* const AnnotationToolsMenu::namesHiddenSetting = "FigureNamesHidden";

namespace {

// The text is UTF-8 and shown in the menu, while the name becomes the action's object name. A
// row's position in the table is also the index of its action in tools_.
struct ToolEntry {
    FieldAnnotationTool::Tool tool;
    const char* text;
    const char* name;
    Qt::Key key;
};

// Keys that no other command of the window takes (L is the ruler, R turns).
constexpr std::array kTools{
    ToolEntry{FieldAnnotationTool::Tool::select, "Выбор", "selectToolAction", Qt::Key_V},
    ToolEntry{FieldAnnotationTool::Tool::lane, "Линия", "laneToolAction", Qt::Key_A},
    ToolEntry{FieldAnnotationTool::Tool::rectangle, "Зона-прямоугольник", "rectangleToolAction",
              Qt::Key_Z},
    ToolEntry{FieldAnnotationTool::Tool::polygon, "Зона-многоугольник", "polygonToolAction",
              Qt::Key_P},
    ToolEntry{FieldAnnotationTool::Tool::note, "Заметка", "noteToolAction", Qt::Key_T},
};

struct ColourEntry {
    AnnotationColour colour;
    const char* text;
    const char* name;
    QColor swatch;
};

const std::array kColours{
    ColourEntry{AnnotationColour::red, "Красный", "redColourAction", QColor(220, 30, 30)},
    ColourEntry{AnnotationColour::blue, "Синий", "blueColourAction", QColor(25, 80, 220)},
    ColourEntry{AnnotationColour::yellow, "Жёлтый", "yellowColourAction", QColor(245, 200, 0)},
    ColourEntry{AnnotationColour::white, "Белый", "whiteColourAction", QColor(255, 255, 255)},
    ColourEntry{AnnotationColour::black, "Чёрный", "blackColourAction", QColor(20, 20, 20)},
};

// A one-pixel outline makes drawRect cover one pixel more than the size it is given, so 13 by 13
// from (0, 0) fills pixels 0 to 13, the whole pixmap. With 14 the right and bottom lines would
// fall outside.
QIcon swatchIcon(const QColor& colour) {
    QPixmap swatch(14, 14);
    // A new QPixmap has undefined contents until it is filled.
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setPen(QColor(90, 90, 90));
    painter.setBrush(colour);
    painter.drawRect(0, 0, 13, 13);
    return QIcon(swatch);
}

} // namespace

// The build order is the order in the menu, and buildTools must also precede buildSwitches: the
// latter applies the stored hidden and locked flags to the layer, and the catchableChanged
// connection has to exist by then. The tool, layer and figures are kept by reference and must
// outlive this object.
AnnotationToolsMenu::AnnotationToolsMenu(QWidget* window, FieldAnnotationTool& tool,
                                         FieldAnnotationItems& layer, FieldFigureItems& figures)
    : QObject(window), window_(window), tool_(tool), layer_(layer), figures_(figures),
      menu_(new QMenu(window)) {
    menu_->setObjectName(QStringLiteral("annotationsMenu"));
    buildTools();
    menu_->addSeparator();
    buildPalette();
    menu_->addSeparator();
    buildSwitches();
}

// Entries appear in the menu in the order of the calls. Palette entries pass no keys and so get no
// shortcut.
QAction* AnnotationToolsMenu::add(const QString& text, const char* name,
                                  const QList<QKeySequence>& keys) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // On the window too, so that the keys work with the menu closed.
    window_->addAction(action);
    menu_->addAction(action);
    return action;
}

// Finds the tool's row in kTools and takes the action at the same position in tools_, so both must
// keep the same order. A tool without a row gives null, and so does a position not filled yet,
// because QList::value returns a default there.
QAction* AnnotationToolsMenu::toolAction(FieldAnnotationTool::Tool tool) const {
    for (std::size_t i = 0; i < kTools.size(); ++i) {
        if (kTools[i].tool == tool) {
            return tools_.value(int(i));
        }
    }
    return nullptr;
}

void AnnotationToolsMenu::buildTools() {
    auto* group = new QActionGroup(this);
    for (const ToolEntry& entry : kTools) {
        QAction* action = add(QString::fromUtf8(entry.text), entry.name, {QKeySequence(entry.key)});
        action->setCheckable(true);
        action->setChecked(entry.tool == tool_.tool());
        group->addAction(action);
        const FieldAnnotationTool::Tool chosen = entry.tool;
        connect(action, &QAction::triggered, this, [this, chosen] { tool_.setTool(chosen); });
        tools_.append(action);
    }
    // Checking one action unchecks the previous one through the exclusive group, so only the new
    // tool needs handling here.
    connect(&tool_, &FieldAnnotationTool::toolChanged, this, [this](FieldAnnotationTool::Tool now) {
        if (QAction* action = toolAction(now)) {
            action->setChecked(true);
            Q_EMIT toolShown(action->text());
        }
    });
    // A tool draws on what shows: a hidden or locked layer takes nothing new.
    connect(&layer_, &FieldAnnotationItems::catchableChanged, this, [this](bool catchable) {
        for (QAction* action : std::as_const(tools_)) {
            // The front action is the selection tool only because it is the first row of kTools.
            // It stays enabled as the one to fall back to.
            action->setEnabled(catchable || action == tools_.front());
        }
        if (!catchable) {
            // Disabling an action does not change the current tool, so a drawing tool chosen
            // earlier has to be dropped explicitly.
            tool_.setTool(FieldAnnotationTool::Tool::select);
        }
    });
}

void AnnotationToolsMenu::buildPalette() {
    auto* colours = new QActionGroup(this);
    // Where the selected drawings differ, no choice is checked.
    colours->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const ColourEntry& entry : kColours) {
        QAction* action = add(QString::fromUtf8(entry.text), entry.name);
        action->setIcon(swatchIcon(entry.swatch));
        action->setCheckable(true);
        action->setChecked(entry.colour == tool_.colour());
        colours->addAction(action);
        const AnnotationColour colour = entry.colour;
        connect(action, &QAction::triggered, this, [this, colour, action] {
            // In an ExclusiveOptional group a click on the checked entry unchecks it. Clicking red
            // while red is checked would leave no colour marked, so the check is put back before
            // the colour is passed on.
            action->setChecked(true);
            tool_.setColour(colour);
        });
        colours_.append({action, colour});
    }
    menu_->addSeparator();
    auto* widths = new QActionGroup(this);
    widths->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const auto& [width, text, name] :
         {std::tuple{AnnotationWidth::thin, "Тонкая линия", "thinWidthAction"},
          std::tuple{AnnotationWidth::thick, "Толстая линия", "thickWidthAction"}}) {
        QAction* action = add(QString::fromUtf8(text), name);
        action->setCheckable(true);
        action->setChecked(width == tool_.width());
        widths->addAction(action);
        // Copied because a lambda cannot capture a structured binding before C++20.
        const AnnotationWidth chosen = width;
        connect(action, &QAction::triggered, this, [this, chosen, action] {
            action->setChecked(true);
            tool_.setWidth(chosen);
        });
        widths_.append({action, chosen});
    }
    arrow_ = add(QStringLiteral("Стрелка на конце линии"), "arrowAction");
    arrow_->setCheckable(true);
    arrow_->setChecked(tool_.arrow());
    connect(arrow_, &QAction::triggered, this, [this](bool on) { tool_.setArrow(on); });
    connect(&tool_, &FieldAnnotationTool::styleShown, this, &AnnotationToolsMenu::showStyle);
}

// Sets every palette check from the tool's shown style. Where no entry matches, its whole group
// ends up unchecked, which the optional exclusion policy permits. Nothing is written back to the
// tool, since setChecked does not emit triggered.
void AnnotationToolsMenu::showStyle() {
    const FieldAnnotationTool::Style style = tool_.shownStyle();
    for (const auto& [action, colour] : std::as_const(colours_)) {
        action->setChecked(style.colour == colour);
    }
    for (const auto& [action, width] : std::as_const(widths_)) {
        action->setChecked(style.width == width);
    }
    // The arrow has no third state: a missing value looks the same as false.
    arrow_->setChecked(style.arrow.value_or(false));
}

// Reads the stored flags, applies them to the layer and figures, and connects the handlers last,
// so that restoring the state does not run them.
void AnnotationToolsMenu::buildSwitches() {
    shown_ = add(QStringLiteral("Показывать пометки"), "annotationsShownAction",
                 {QKeySequence(QStringLiteral("Ctrl+Shift+D"))});
    locked_ = add(QStringLiteral("Закрепить пометки"), "annotationsLockedAction",
                  {QKeySequence(QStringLiteral("Ctrl+Shift+K"))});
    names_ = add(QStringLiteral("Показывать имена фигур"), "figureNamesAction",
                 {QKeySequence(QStringLiteral("Ctrl+Shift+N"))});
    for (QAction* action : {shown_, locked_, names_}) {
        action->setCheckable(true);
    }
    // Two of the flags are stored inverted: AnnotationsHidden set to true unchecks this action,
    // while a false one leaves the drawings shown.
    shown_->setChecked(!TAppConfig::readBool(QString::fromLatin1(hiddenSetting)));
    locked_->setChecked(TAppConfig::readBool(QString::fromLatin1(lockedSetting)));
    names_->setChecked(!TAppConfig::readBool(QString::fromLatin1(namesHiddenSetting)));
    layer_.setShown(shown_->isChecked());
    layer_.setLocked(locked_->isChecked());
    figures_.setNamesShown(names_->isChecked());
    // Reads first, so that a switch returning to the stored value causes no write.
    const auto remember = [](const char* setting, bool flag) {
        if (TAppConfig::readBool(QString::fromLatin1(setting)) != flag) {
            TAppConfig::writeBool(QString::fromLatin1(setting), flag);
        }
    };
    // Unlike triggered, toggled also fires when code calls setChecked on the action, so the layer
    // and the setting follow either way. Unchecking gives on = false, which hides the layer and
    // stores true under AnnotationsHidden.
    connect(shown_, &QAction::toggled, this, [this, remember](bool on) {
        layer_.setShown(on);
        remember(hiddenSetting, !on);
    });
    connect(locked_, &QAction::toggled, this, [this, remember](bool on) {
        layer_.setLocked(on);
        remember(lockedSetting, on);
    });
    connect(names_, &QAction::toggled, this, [this, remember](bool on) {
        figures_.setNamesShown(on);
        remember(namesHiddenSetting, !on);
    });
}
