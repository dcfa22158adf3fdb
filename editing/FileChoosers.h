#pragma once

#include <QString>

class QWidget;

// The program's two file dialogs. Each returns the chosen path, or an empty
// text when the user cancels.
class FileChoosers {
public:
    // Where to save the exported picture: asks before overwriting, proposes
    // "Field.jpg" and adds no extension to what the user types.
    static QString askExportFile(QWidget* parent);

    // Which PNG picture to use as the logo; only existing files.
    static QString askLogoFile(QWidget* parent);
    // Which layout to open.
    static QString askOpenLayout(QWidget* parent);
    // Where to save the layout: asks before overwriting and adds the
    // layout extension to a name typed without one.
    static QString askSaveLayout(QWidget* parent, const QString& suggestedPath);
};
