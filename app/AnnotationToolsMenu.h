#pragma once

#include "field/FieldAnnotationTool.h"

#include <QList>

#include <QObject>
#include <utility>

class FieldAnnotationItems;
class FieldFigureItems;
class QAction;
class QActionGroup;
class QMenu;
class QWidget;

// The drawing tools, the palette and the layer's switches as the window's
// commands: each tool with its key, the colours and widths (for new
// drawings and, one step, the selected ones), the lanes' arrow, and the
// switches that show or hide the drawings, lock them and show or hide the
// bunkers' names, remembered in the program's settings. All of them sit in
// one menu, which the status bar's drawing button opens.
class AnnotationToolsMenu : public QObject {
    Q_OBJECT
public:
    // The settings that remember the switches; each is off until set.
    static const char* const hiddenSetting;
    static const char* const lockedSetting;
    static const char* const namesHiddenSetting;

    AnnotationToolsMenu(QWidget* window, FieldAnnotationTool& tool, FieldAnnotationItems& layer,
                        FieldFigureItems& figures);

    QMenu* menu() const { return menu_; }
    QAction* toolAction(FieldAnnotationTool::Tool tool) const;
    QAction* shownAction() const { return shown_; }
    QAction* lockedAction() const { return locked_; }
    QAction* namesAction() const { return names_; }

Q_SIGNALS:
    // The tool chosen, for the button that shows it.
    void toolShown(const QString& text);

private:
    QAction* add(const QString& text, const char* name, const QList<QKeySequence>& keys = {});
    void buildTools();
    void buildPalette();
    void buildSwitches();
    // The palette's checks as the selection (or the tool) has it.
    void showStyle();

    QWidget* window_;
    FieldAnnotationTool& tool_;
    FieldAnnotationItems& layer_;
    FieldFigureItems& figures_;
    QMenu* menu_;
    QList<QAction*> tools_;
    QList<std::pair<QAction*, AnnotationColour>> colours_;
    QList<std::pair<QAction*, AnnotationWidth>> widths_;
    QAction* arrow_ = nullptr;
    QAction* shown_ = nullptr;
    QAction* locked_ = nullptr;
    QAction* names_ = nullptr;
};
