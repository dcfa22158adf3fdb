// Times what the main thread does while every core is busy with other work
// (two busy loops a core, bounded in time): closing the main window right
// after a full layout was opened, while the export's pictures are still
// being made in the background (ten tries; goal: every one under 1 s); and
// exporting that layout while the background work is still under way,
// against exporting it with an empty render cache under the same load (the
// floor: the ratio should stay near 1).
//
// usage: bench_busy [close|export]

#include "BenchWindow.h"
#include "FullLayout.h"
#include "editing/export/ExportComposer.h"
#include "editing/export/JpegFileWriter.h"
#include "editing/sheet/FieldExporter.h"
#include "layout/LayoutDocument.h"
#include "support/BusyLoops.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int kCloseTries = 10;
constexpr int kExportRuns = 7;
constexpr double kCloseGoalMs = 1000.0;

// Long enough for the scheduler to share the cores out among the loops.
void letLoadSettle() {
    QThread::msleep(300);
}

double elapsedMs(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// A window with the full layout just opened: the export's pictures of its
// figures wait to be made in the background.
std::unique_ptr<TmainForm> windowWithFullLayout(const QTemporaryDir& folder) {
    auto window = shownBenchWindow(folder);
    window->layoutDocument().load(benchFullLayout());
    QCoreApplication::processEvents();
    return window;
}

// Closes a window with the full layout, with every core busy; with
// settled, once the background work is done (the floor).
double closeUnderLoad(bool settled, int& waiting) {
    const QTemporaryDir folder;
    auto window = windowWithFullLayout(folder);
    if (settled) {
        window->fieldExporter().cache().waitUntilIdle();
        (void)window->FieldMil();
    }
    waiting = std::max(waiting, window->fieldExporter().cache().waitingCount());
    const BusyLoops load(BusyLoops::enoughForEveryCore(), 20s);
    letLoadSettle();
    QElapsedTimer clock;
    clock.start();
    window->closeForm();
    window.reset();
    return elapsedMs(clock);
}

void printTimes(const char* name, const std::vector<double>& times) {
    std::printf("  %-34s", name);
    for (const double ms : times) {
        std::printf(" %5.0f", ms);
    }
    std::printf(" ms\n");
}

void timeClose() {
    std::vector<double> times;
    std::vector<double> floor;
    int waiting = 0;
    int none = 0;
    // Taking turns, so that a change in the machine's other load falls on
    // both alike.
    for (int attempt = 0; attempt < kCloseTries; ++attempt) {
        floor.push_back(closeUnderLoad(true, none));
        times.push_back(closeUnderLoad(false, waiting));
    }
    std::printf("close of a 512-figure layout with every core busy (%d loops, %d cores), %d "
                "tries:\n",
                BusyLoops::enoughForEveryCore(), QThread::idealThreadCount(), kCloseTries);
    printTimes("floor: background work done", floor);
    printTimes("just opened (pictures to make)", times);
    const double slowest = *std::max_element(times.begin(), times.end());
    std::printf("  up to %d pictures still to make; slowest %.0f ms (floor's slowest %.0f)   "
                "goal: every one under %.0f ms: %s\n",
                waiting, slowest, *std::max_element(floor.begin(), floor.end()), kCloseGoalMs,
                slowest < kCloseGoalMs ? "met" : "MISSED");
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void timeExport() {
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Field.jpg"));
    std::vector<double> cold;
    std::vector<double> working;
    // Taking turns, so that a change in the machine's other load falls on
    // both alike.
    for (int run = 0; run < kExportRuns; ++run) {
        for (const bool backgroundAtWork : {false, true}) {
            const QTemporaryDir windowFolder;
            auto window = windowWithFullLayout(windowFolder);
            FieldExporter& exporter = window->fieldExporter();
            ExportLayout sheet;
            sheet.figures = window->fieldExporter().sheetLayout()->figures;
            const TPNGObject& plan = window->FieldMil();
            const ExportArtwork artwork{plan, window->FieldMilLegend, window->FieldMakerMark};
            ExportRenderCache empty;
            ExportRenderCache& cache = backgroundAtWork ? exporter.cache() : empty;
            const BusyLoops load(BusyLoops::enoughForEveryCore(), 30s);
            letLoadSettle();
            QElapsedTimer clock;
            clock.start();
            JpegFileWriter::writeEncoded(ExportComposer::composeJpeg(sheet, artwork, {}, &cache),
                                         path);
            (backgroundAtWork ? working : cold).push_back(elapsedMs(clock));
        }
    }
    const double floor = median(cold);
    const double found = median(working);
    const auto slowest = [](const std::vector<double>& times) {
        return *std::max_element(times.begin(), times.end());
    };
    std::printf("export of 512 figures with every core busy, median of %d runs:\n", kExportRuns);
    std::printf("  floor: empty cache                 %7.0f ms (slowest %5.0f)\n", floor,
                slowest(cold));
    std::printf("  cache still at work in background  %7.0f ms (slowest %5.0f)  %5.2f x floor\n",
                found, slowest(working), found / floor);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (only.isEmpty() || only == "close") {
        timeClose();
    }
    if (only.isEmpty() || only == "export") {
        timeExport();
    }
    return 0;
}
