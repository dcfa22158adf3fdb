#pragma once

#include <QRect>
#include <QString>

#include <optional>

// The workspace as the user left it, kept in the program's settings beside
// its flags: the main window's place and size and whether it filled the
// screen, the field's zoom or the whole field showing, and where the
// "Состав поля" window stood. Nothing stored: every value is missing, and
// the program starts as it always has.
class WorkspaceSettings {
public:
    struct Window {
        // The bounds the window has when it does not fill the screen.
        QRect bounds;
        bool filled = false;
    };
    // A zoom factor, or the whole field showing.
    struct Zoom {
        double factor = 1.0;
        bool wholeField = false;
    };

    static std::optional<Window> mainWindow();
    static void setMainWindow(const Window& window);

    static std::optional<Zoom> zoom();
    static void setZoom(const Zoom& zoom);

    static std::optional<QRect> inventoryWindow();
    static void setInventoryWindow(const QRect& bounds);

private:
    static std::optional<QRect> readRect(const QString& prefix);
    static void writeRect(const QString& prefix, const QRect& rect);
};
