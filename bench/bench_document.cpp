// Times saving and opening a full layout (512 figures of every kind at every
// step, with a logo of the intended 435 x 435): writing the file, reading and
// checking it, and putting it on the field of the real main window. The
// logo's PNG decoding is timed on its own. Prints medians in milliseconds
// against the one-frame goal of 16 ms.

#include "BenchWindow.h"
#include "FullLayout.h"
#include "MedianTime.h"
#include "app/mainUnit.h"
#include "editing/files/FieldDocumentFile.h"
#include "editing/files/FieldDocumentFormat.h"
#include "field/TFreeManager.h"
#include "field/pictures/TPNGObject.h"
#include "layout/LayoutDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kFrameMs = 16.0;

void report(const char* what, double ms) {
    std::printf("%-44s %8.2f ms  %5.2f x one frame\n", what, ms, ms / kFrameMs);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TFreeManager manager;
    FreeManager = &manager;
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("full.qvfield"));
    const FieldDocument document = benchFullLayout();

    std::printf("layout of %d figures, logo PNG %lld KB, file %lld KB\n",
                int(document.figures.size()), qint64(document.logoPng->size() / 1024),
                qint64(FieldDocumentFormat::toJson(document).size() / 1024));
    FieldDocument withoutLogo = document;
    withoutLogo.logoPng.reset();
    const QString plainPath = folder.filePath(QStringLiteral("plain.qvfield"));
    report("save: encode, write and sync, with the logo",
           medianMs(15, [&] { FieldDocumentFile::write(path, document); }));
    report("save: the same without a logo",
           medianMs(15, [&] { FieldDocumentFile::write(plainPath, withoutLogo); }));
    report("open: read and check, with the logo",
           medianMs(15, [&] { (void)FieldDocumentFile::read(path); }));
    report("open: read and check, without a logo",
           medianMs(15, [&] { (void)FieldDocumentFile::read(plainPath); }));
    report("open: decode the logo's PNG (apart)",
           medianMs(15, [&] { (void)TPNGObject::loadFromData(*document.logoPng).toTruecolour(); }));

    const std::unique_ptr<TmainForm> shown = shownBenchWindow(folder);
    TmainForm& window = *shown;
    // The first layout of a run makes each kind's picture at each step once.
    report("open: put 512 figures on the field, first",
           medianMs(1, [&] { window.layoutDocument().load(withoutLogo); }));
    report("open: put 512 figures on the field, again",
           medianMs(7, [&] { window.layoutDocument().load(withoutLogo); }));
    report("snapshot of the layout (saving, recovery)",
           medianMs(15, [&] { (void)window.layoutDocument().document(); }));
    FreeManager = nullptr;
    return 0;
}
