#pragma once

#include "editing/export/ExportLayout.h"
#include "editing/export/ExportRenderCache.h"

#include <QObject>
#include <QString>
#include <functional>

class FigureRegistry;
class TFieldFigure;

// The export command: composes the printable picture of a layout, asks where
// to save it and writes it. Keeps the export's pictures made ahead of time,
// following the registry: each figure is drawn at its export size in the
// background as soon as it is placed or turned, and so is the logo.
class FieldExporter : public QObject {
    Q_OBJECT
public:
    // Asked for the file name once the picture is ready; an empty answer
    // cancels.
    using AskPath = std::function<QString()>;

    explicit FieldExporter(FigureRegistry& registry, QObject* parent = nullptr);

    ExportRenderCache& cache() { return cache_; }

    // Has the logo drawn at its export size in the background.
    void prepareLogo(const TPNGObject& logo);

    // Composes and encodes the layout, then asks for the path and writes the
    // file. A failure is shown with its reason and writes nothing.
    void exportTo(const ExportLayout& layout, const ExportArtwork& artwork, const AskPath& askPath);

private:
    void prepareFigure(TFieldFigure* figure);

    ExportRenderCache cache_;
};
