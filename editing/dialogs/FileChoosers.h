#pragma once

#include "editing/export/SheetFileChoice.h"

#include <QString>
#include <optional>

class QPrinter;
class QWidget;

// The program's file and printer dialogs. Each returns nothing when the user
// cancels.
class FileChoosers {
public:
    // Where to save the exported picture, as JPEG or PNG: asks before
    // overwriting, proposes proposedName and adds the chosen type's
    // extension to a name typed without one. A name typed with a picture's
    // extension is written in that format.
    static std::optional<SheetFileChoice>
    askExportFile(QWidget* parent, const QString& proposedName = QStringLiteral("Field.jpg"));

    // Where to save the sheet as a PDF document, on A4 or A3 paper, with
    // or without the crew's set-up pages and the "Обзор" pages; ".pdf" is
    // added to a name typed without an extension. With the "Обзор" pages,
    // then asks the eye height they are seen at.
    static std::optional<SheetPdfChoice>
    askPdfFile(QWidget* parent, const QString& proposedName = QStringLiteral("Field.pdf"));
    // Standing, kneeling (offered first) or lying, in metres.
    static std::optional<double> askEyeHeight(QWidget* parent);

    // Which PNG picture to use as the logo; only existing files.
    static QString askLogoFile(QWidget* parent);
    // Which layout to open.
    static QString askOpenLayout(QWidget* parent);
    // Where to save the layout: asks before overwriting and adds the
    // layout extension to a name typed without one.
    static QString askSaveLayout(QWidget* parent, const QString& suggestedPath);

    // Lets the user pick and set up the printer and the pages, 1 to
    // pageCount; false when cancelled.
    static bool askPrinter(QPrinter& printer, QWidget* parent, int pageCount);
};
