#pragma once

#include "editing/export/SheetFileChoice.h"
#include "editing/export/SheetPageKinds.h"
#include "layout/LengthUnit.h"
#include "layout/sight/EyeHeight.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <variant>

// What a command line asks of the program without a window.

// quorvane --help
struct HelpRequest {
    friend bool operator==(const HelpRequest&, const HelpRequest&) = default;
};

// quorvane --export OUT LAYOUT [--paper A4|A3] [--unit m|ft] [--pages ...] [--eye H]
struct ExportRequest {
    enum class Format { jpeg, png, pdf };

    QString output;
    QString layout;
    Format format = Format::jpeg;
    // The PDF dialog's defaults.
    SheetPaper paper = SheetPaper::A4;
    LengthUnit unit = LengthUnit::metres;
    SheetPages pages = SheetPages::ofDialog(true);
    // The eye height of the "Обзор" pages, as the window's PDF sees them.
    double eyeMetres = qv::sight::kneelingEyeHeight;

    friend bool operator==(const ExportRequest&, const ExportRequest&) = default;
};

// quorvane --sight LAYOUT --from X,Y --eye H
struct SightRequest {
    QString layout;
    QPointF from;
    double eyeMetres = 0;

    friend bool operator==(const SightRequest&, const SightRequest&) = default;
};

// Arguments that ask for nothing the program can do: why, in Russian.
struct CommandLineMistake {
    QString message;

    friend bool operator==(const CommandLineMistake&, const CommandLineMistake&) = default;
};

using CommandLineRequest =
    std::variant<HelpRequest, ExportRequest, SightRequest, CommandLineMistake>;

// Reads the program's command line. The window's start, `quorvane` or
// `quorvane LAYOUT.qvfield`, stays as it is: only a first argument with two
// dashes (or -h) asks for a form without a window; Qt's own options have
// one dash (-platform xcb) and go to the window. Each option's value
// follows it or is joined to it with "=" (--paper=A3); a value may not
// begin with two dashes, so that a forgotten value is not taken for the
// next option.
class CommandLineRequests {
public:
    // Whether the arguments (the program's name first) ask for a form
    // without a window.
    static bool asksForCommandLine(const QStringList& arguments);
    static CommandLineRequest parse(const QStringList& arguments);
    // What --help prints.
    static QString usage();
};
