// Times the field with a full layout: one drag step and one turn of a large
// figure with 512 figures on the field (each including the repaint it
// causes); at 25, 50, 100 and 200 % and with the whole field fitted, a zoom
// step into that zoom and a drag step there; and the main window's start-up
// against a bare window of the same size; with 512 figures all selected, a
// drag step and a turn of the whole group; and with symmetry on, a drag of
// 256 selected figures whose 256 twins follow mirrored; with the sight tool
// on over the full layout, a drag step of the eye with the shade and the
// marks repainted, against repainting the same field with the tool off; and
// with 1000 lanes drawn over 512 figures, a drag step of one and of the
// group, with and without the lanes selected. Prints medians in
// milliseconds; one frame at 60 Hz is 16.7 ms.

#include "BenchWindow.h"
#include "FullLayout.h"
#include "MedianTime.h"
#include "app/SightTool.h"
#include "app/mainUnit.h"
#include "editing/clipboard/FigureClipboard.h"
#include "editing/recovery/RecoveryKeeper.h"
#include "field/FieldAnnotationItems.h"
#include "field/FieldFigureItems.h"
#include "field/FieldSightLayer.h"
#include "field/FieldZoom.h"
#include "field/SightPointItem.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "field/TFreeManager.h"
#include "layout/FigureCatalogue.h"
#include "layout/FigureCommands.h"
#include "layout/LayoutDocument.h"
#include "layout/LiveSight.h"
#include "layout/SymmetryTwins.h"
#include "layout/sight/EyeHeight.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Counts the paints of one widget, to show the timings include repainting.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// Lets the window system deliver what is pending, painting included: the
// scene reports its changes through a queued call, the view then asks for
// an update, and the update request paints.
void settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void fillField(TmainForm& window) {
    const QList<QToolButton*>& buttons = window.figureButtons;
    for (int i = 0; i < TmainForm::maxFigures; ++i) {
        buttons.at(i % buttons.size())->click();
        TFieldFigure* figure = window.fieldFigures.last();
        figure->figureLeft(60 + (i * 37) % 1150 - window.scrollBox->scrollX());
        figure->figureTop(60 + (i * 53) % 900 - window.scrollBox->scrollY());
        if (i % 3 == 0) {
            figure->rotateBy(1);
        }
    }
}

void benchDragAndTurn() {
    const QTemporaryDir recoveryFolder;
    const std::unique_ptr<TmainForm> shown = shownBenchWindow(recoveryFolder);
    TmainForm& window = *shown;
    fillField(window);
    settle();
    RecoveryKeeper& keeper = window.recoveryKeeper();
    keeper.flush();
    const int writesBefore = keeper.writeCount();

    QWidget* viewport = window.scrollBox->viewport();
    // A large figure on top, in the visible part of the field.
    window.figureButtons.at(14)->click(); // "GM", drawn from a 500 x 500 picture
    TFieldFigure* figure = window.fieldFigures.last();
    settle();
    const QPoint grab(figure->figureLeft() + 20, figure->figureTop() + 20);
    PaintCounter counter;
    viewport->installEventFilter(&counter);
    QTest::mousePress(viewport, Qt::LeftButton, {}, grab);
    int step = 0;
    const double drag = medianMs(200, [&] {
        ++step;
        QTest::mouseMove(viewport, grab + QPoint(step % 40, (step * 3) % 30));
        settle();
    });
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, grab);
    const int dragPaints = counter.paints;
    counter.paints = 0;

    const double turn = medianMs(32, [&] {
        figure->rotateButton()->click();
        settle();
    });
    std::printf("figures on the field:        %d\n", int(window.fieldFigures.size()));
    std::printf("drag step (move + repaint):  %.2f ms (%d paints in 200 steps)\n", drag,
                dragPaints);
    std::printf("turn of a 500x500 figure:    %.2f ms (%d paints in 32 turns)\n", turn,
                counter.paints);
    // The recovery copy waits for a pause: none of the steps above wrote it.
    const int writesDuring = keeper.writeCount() - writesBefore;
    const double write = medianMs(5, [&] { keeper.flush(); });
    std::printf("recovery copies written during the drag and turns: %d "
                "(one copy of this layout takes %.1f ms, %d ms after the last change)\n",
                writesDuring, write, RecoveryKeeper::pauseMs);
}

// The median and the slowest of runs single timings; before runs first,
// untimed.
struct Timings {
    double median;
    double slowest;
    // The main thread's own processor time, median: what the step costs
    // even when other programs share the machine.
    double cpuMedian;
    // How many runs took longer than a frame at 60 Hz.
    int overFrame;
};

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Timings timeSteps(int runs, const std::function<void()>& before,
                  const std::function<void()>& step) {
    std::vector<double> times;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        before();
        QElapsedTimer timer;
        const double cpuStart = threadCpuMs();
        timer.start();
        step();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    const auto over =
        std::count_if(times.begin(), times.end(), [](double ms) { return ms > 1000.0 / 60.0; });
    return {times[times.size() / 2], times.back(), cpu[cpu.size() / 2], int(over)};
}

void setZoom(TFieldView* area, qreal zoom) {
    if (zoom == 0) {
        area->fitField();
    } else {
        area->setZoom(zoom);
    }
}

// The figure's box in field coordinates, as its record has it.
QRect fieldBoxOf(TmainForm& window, const TFieldFigure* figure) {
    return window.layoutModel().figure(window.fieldItems().idOf(figure))->box;
}

// Drag steps with the pointer pressed at grab (viewport pixels), each a
// small move and the repaint it causes.
Timings timeDragSteps(QWidget* viewport, QPoint grab) {
    QTest::mousePress(viewport, Qt::LeftButton, {}, grab);
    int step = 0;
    const Timings drag = timeSteps(
        101, [] {},
        [&] {
            ++step;
            // The pointer itself goes there too, as a real one does: the
            // drag's scrolling near the edges reads where it is.
            const QPoint at = grab + QPoint(step % 40, (step * 3) % 30);
            QCursor::setPos(viewport->mapToGlobal(at));
            QTest::mouseMove(viewport, at);
            settle();
        });
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, grab);
    return drag;
}

// The same with the pointer over the figure's middle.
Timings timeDragSteps(TmainForm& window, TFieldFigure* figure) {
    TFieldView* area = window.scrollBox;
    const QRect box = fieldBoxOf(window, figure);
    return timeDragSteps(area->viewport(),
                         area->viewportTransform().map(QPointF(box.center())).toPoint());
}

void benchZoom() {
    const QTemporaryDir recoveryFolder;
    const std::unique_ptr<TmainForm> shown = shownBenchWindow(recoveryFolder, QSize(1920, 1080));
    TmainForm& window = *shown;
    fillField(window);
    window.figureButtons.at(14)->click(); // a large figure on top
    TFieldFigure* figure = window.fieldFigures.last();
    settle();
    TFieldView* area = window.scrollBox;
    QWidget* viewport = area->viewport();
    // The full-size plan is decoded in the background from the start; the
    // row times the zoom once it is there, however long filling the field
    // took.
    (void)window.FieldMil();

    QElapsedTimer first;
    first.start();
    area->setZoom(1.1);
    settle();
    std::printf("\nzoom, 1920x1080 window, %d figures\n", int(window.fieldFigures.size()));
    std::printf("first zoom above 100 %% (full-size plan ready): %.1f ms\n",
                double(first.nsecsElapsed()) / 1e6);
    std::printf("%-10s %22s   %22s\n", "zoom", "zoom step median / max", "drag step median / max");
    for (const qreal zoom : {0.25, 0.5, 1.0, 2.0, 0.0}) {
        const qreal from = zoom == 0  ? 1.0
                           : zoom > 1 ? FieldZoom::stepOut(zoom)
                                      : FieldZoom::stepIn(zoom);
        const Timings zoomStep = timeSteps(
            21,
            [&] {
                area->setZoom(from);
                settle();
            },
            [&] {
                setZoom(area, zoom);
                settle();
            });
        // Drag the large figure, brought into the middle of the view.
        const QRect box = fieldBoxOf(window, figure);
        area->centerOn(QRectF(box).center());
        settle();
        const QPoint grab =
            area->viewportTransform().map(QPointF(box.topLeft() + QPoint(20, 20))).toPoint();
        const Timings drag = timeDragSteps(viewport, grab);
        if (fieldBoxOf(window, figure) == box) {
            std::printf("the drag did not move the figure\n");
        }
        const QString name = (zoom == 0 ? QStringLiteral("fit %1 %") : QStringLiteral("%1 %"))
                                 .arg(FieldZoom::percentOf(area->zoom()));
        std::printf("%-10s %9.2f / %6.2f ms   %9.2f / %6.2f ms\n", qPrintable(name),
                    zoomStep.median, zoomStep.slowest, drag.median, drag.slowest);
    }
}

// 512 figures of every kind spread over the middle of the field.
FieldDocument spreadFigures() {
    FieldDocument document;
    const auto& kinds = FigureCatalogue::kinds();
    for (int i = 0; i < TmainForm::maxFigures; ++i) {
        const FigureKind& kind = kinds.at(std::size_t(i) % kinds.size());
        const int side = kind.size;
        document.figures.push_back({QString::fromLatin1(kind.code),
                                    QRect(150 + (i * 37) % 850, 120 + (i * 53) % 640, side, side),
                                    0});
    }
    return document;
}

// 512 figures of every kind spread over the middle of the field, all
// selected: a drag step of the whole group and a turn of every figure, each
// one step of the history.
void benchGroup() {
    const QTemporaryDir recoveryFolder;
    const std::unique_ptr<TmainForm> shown = shownBenchWindow(recoveryFolder, QSize(1920, 1080));
    TmainForm& window = *shown;
    FieldDocument document = spreadFigures();
    window.layoutDocument().load(document);
    window.layoutDocument().selection().selectAll();
    settle();
    TFieldFigure* figure = window.fieldFigures.last();
    const QRect box = fieldBoxOf(window, figure);
    const Timings drag = timeDragSteps(window, figure);
    const bool movedAll =
        fieldBoxOf(window, figure) != box &&
        fieldBoxOf(window, window.fieldFigures.first()) != QRect(document.figures.front().box);
    // The first turn of a kind to a step draws its picture; after that the
    // group reuses it. Both matter: the first is what a user meets once.
    FigureCommands& commands = window.figureCommands();
    QElapsedTimer first;
    first.start();
    commands.turnSelection(1);
    settle();
    const double firstTurn = double(first.nsecsElapsed()) / 1e6;
    const Timings turn = timeSteps(
        16, [] {},
        [&] {
            commands.turnSelection(1);
            settle();
        });
    std::printf("\ngroup of %d selected figures, 1920x1080 window\n",
                window.layoutDocument().selection().size());
    std::printf("group drag step:             %.2f ms median, %.2f ms slowest, main thread "
                "%.2f ms%s\n",
                drag.median, drag.slowest, drag.cpuMedian,
                movedAll ? "" : " (the group did not move!)");
    std::printf("group turn, every figure:    %.2f ms median, %.2f ms slowest, main thread %.2f ms "
                "(the first, drawing each kind's turned picture: %.1f ms)\n",
                turn.median, turn.slowest, turn.cpuMedian, firstTurn);
    std::printf("history steps:               %d\n", window.layoutDocument().undoStack().count());
}

// 256 pairs of twins with symmetry on: the left half selected and dragged,
// the right half following mirrored, all 512 moving at each step.
void benchSymmetricGroup() {
    const QTemporaryDir recoveryFolder;
    const std::unique_ptr<TmainForm> shown = shownBenchWindow(recoveryFolder, QSize(1920, 1080));
    TmainForm& window = *shown;
    const SymmetryTwins symmetry(TmainForm::fieldSize, TmainForm::playingAreaMargins);
    FieldDocument document;
    document.symmetric = true;
    const auto& kinds = FigureCatalogue::kinds();
    LayoutSnapshot left;
    for (int i = 0; i < TmainForm::maxFigures / 2; ++i) {
        const FigureKind& kind = kinds.at(std::size_t(i) % kinds.size());
        if (kind.size > 110) {
            continue;
        }
        left.push_back({QString::fromLatin1(kind.code),
                        QRect(120 + (i * 37) % 380, 120 + (i * 53) % 700, kind.size, kind.size),
                        0});
    }
    while (left.size() < TmainForm::maxFigures / 2) {
        left.push_back({QStringLiteral("Tr"), QRect(120 + int(left.size()) % 400, 500, 29, 29), 0});
    }
    document.figures = left;
    for (const LayoutFigure& figure : left) {
        document.figures.push_back(symmetry.mirrored(figure));
    }
    window.layoutDocument().load(document);
    QList<FigureId> leftIds;
    for (int i = 0; i < int(left.size()); ++i) {
        leftIds.append(window.fieldItems().idOf(window.fieldFigures.at(i)));
    }
    window.layoutDocument().selection().set(leftIds);
    settle();
    TFieldFigure* figure = window.fieldFigures.first();
    TFieldFigure* twin = window.fieldFigures.at(int(left.size()));
    const QRect box = fieldBoxOf(window, figure);
    const QRect twinBox = fieldBoxOf(window, twin);
    const Timings drag = timeDragSteps(window, figure);
    const QPoint moved = fieldBoxOf(window, figure).topLeft() - box.topLeft();
    const QPoint twinMoved = fieldBoxOf(window, twin).topLeft() - twinBox.topLeft();
    const bool mirrored = moved.x() != 0 && twinMoved == QPoint(-moved.x(), moved.y());
    std::printf("\nsymmetric group: %d pairs, the left half selected, 1920x1080 window\n",
                int(left.size()));
    std::printf("group drag step, twins following: %.2f ms median, %.2f ms slowest, main thread "
                "%.2f ms%s\n",
                drag.median, drag.slowest, drag.cpuMedian,
                mirrored ? "" : " (the twins did not follow!)");
}

// 512 figures as in benchGroup and 1000 lanes drawn over them, every
// fourth thick and every other with an arrow, crossing the whole plan: a
// drag step of one figure, of all 512 selected, and of all of them with
// every lane selected too.
void benchLanes() {
    const QTemporaryDir recoveryFolder;
    const std::unique_ptr<TmainForm> shown = shownBenchWindow(recoveryFolder, QSize(1920, 1080));
    TmainForm& window = *shown;
    FieldDocument document = spreadFigures();
    for (int i = 0; i < 1000; ++i) {
        Annotation lane;
        lane.kind = AnnotationKind::lane;
        lane.points = {QPoint(20 + (i * 131) % 1260, 20 + (i * 71) % 1010),
                       QPoint(20 + (i * 197 + 400) % 1260, 20 + (i * 113 + 300) % 1010)};
        lane.colour = AnnotationColour(i % 4);
        lane.width = i % 4 == 0 ? AnnotationWidth::thick : AnnotationWidth::thin;
        lane.arrow = i % 2 == 0;
        document.annotations.push_back(lane);
    }
    window.layoutDocument().load(document);
    // Locked, as when bunkers are edited under the lanes: a press on a
    // figure reaches it whatever is drawn over it.
    window.annotationItems().setLocked(true);
    settle();
    LayoutSelection& selection = window.layoutDocument().selection();
    TFieldFigure* figure = window.fieldFigures.last();
    const QRect box = fieldBoxOf(window, figure);
    const Timings single = timeDragSteps(window, figure);
    const bool movedOne = fieldBoxOf(window, figure) != box;
    selection.selectAll(false);
    settle();
    const Timings group = timeDragSteps(window, figure);
    window.annotationItems().setLocked(false);
    selection.selectAll(true);
    settle();
    const Annotation before = window.layoutModel().annotations().front().annotation;
    const Timings both = timeDragSteps(window, figure);
    const bool movedLanes = window.layoutModel().annotations().front().annotation != before;
    constexpr double frame = 1000.0 / 60.0;
    std::printf("\n%d figures and %d lanes, 1920x1080 window (one frame: %.1f ms)\n",
                window.layoutModel().count(), window.layoutModel().annotationCount(), frame);
    const auto row = [frame](const char* name, const Timings& timings, bool moved) {
        std::printf("%-34s %.2f ms median, %.2f ms slowest, main thread %.2f ms, "
                    "%.2f of a frame%s\n",
                    name, timings.median, timings.slowest, timings.cpuMedian,
                    timings.median / frame, moved ? "" : " (nothing moved!)");
    };
    row("drag step over the lanes:", single, movedOne);
    row("group drag step over the lanes:", group, true);
    row("group drag step, lanes selected:", both, movedLanes);
}

void benchStartUp() {
    const double bare = medianMs(5, [] {
        QWidget plain(nullptr, Qt::Window | Qt::FramelessWindowHint);
        plain.resize(TmainForm::initialSize);
        plain.show();
        (void)QTest::qWaitForWindowExposed(&plain);
        plain.repaint();
    });
    const QTemporaryDir recoveryFolder;
    const double full = medianMs(5, [&] { shownBenchWindow(recoveryFolder)->repaint(); });
    std::printf("start-up, bare window:       %.1f ms\n", bare);
    std::printf("start-up, main window:       %.1f ms (%.1f x the bare window)\n", full,
                full / bare);
}

} // namespace

// The full layout (512 figures of every kind at every step) with the sight
// tool on: the eye dragged by the pointer in small steps over the field's
// middle, each step looked at afresh and the shade and marks painted, at
// each eye height and at 100 % and with the whole field showing; against
// the same field repainted whole with the tool off (what a step that
// repaints everything costs anyway); and a bunker's drag step with the tool
// on and off.
void benchSight() {
    const QTemporaryDir recoveryFolder;
    const std::unique_ptr<TmainForm> shown = shownBenchWindow(recoveryFolder, QSize(1920, 1080));
    TmainForm& window = *shown;
    window.layoutDocument().load(benchFullLayout());
    settle();
    TFieldView* area = window.scrollBox;
    QWidget* viewport = area->viewport();
    LiveSight& sight = window.sightTool()->sight();
    std::printf("\nsight tool, %d figures, 1920x1080 window\n",
                int(window.layoutModel().records().size()));
    for (const qreal zoom : {1.0, 0.0}) {
        const char* shownAs = zoom == 1.0 ? "100 %" : "whole field";
        setZoom(area, zoom);
        settle();
        const Timings floor = timeSteps(
            51, [] {}, [&] { viewport->repaint(); });
        std::printf("floor, %s: the field repainted whole, tool off: %.2f ms median\n", shownAs,
                    floor.median);
        window.sightAction->trigger();
        for (const qv::sight::EyePosture& posture : qv::sight::kEyePostures) {
            sight.setEyeHeight(posture.metres);
            sight.setEye(QPointF(560, 420));
            settle();
            const QPoint grab = area->viewportTransform()
                                    .map(window.sightTool()->layer().eyeItem()->pos())
                                    .toPoint();
            const Timings drag = timeDragSteps(viewport, grab);
            // The same steps' looks alone, without painting.
            int step = 0;
            const Timings look = timeSteps(
                101, [] {},
                [&] {
                    ++step;
                    sight.setEye(QPointF(grab.x() + step % 40, grab.y() + (step * 3) % 30));
                });
            settle();
            std::printf("eye drag step, %s, %-8s %.2f ms median (%.1f x the floor), %.2f ms "
                        "slowest, %d of 101 over a frame, main thread %.2f ms; the look alone "
                        "%.2f ms median, %.2f ms slowest\n",
                        shownAs, posture.name, drag.median, drag.median / floor.median,
                        drag.slowest, drag.overFrame, drag.cpuMedian, look.median, look.slowest);
        }
        // A bunker dragged while the tool is on: the eye sees it where the
        // drag shows it, at every step.
        TFieldFigure* figure = window.fieldFigures.at(200);
        const Timings bunkerOn = timeDragSteps(window, figure);
        window.sightAction->trigger();
        settle();
        const Timings bunkerOff = timeDragSteps(window, figure);
        std::printf("bunker drag step, %s: %.2f ms median, %.2f ms slowest with the tool on; "
                    "%.2f ms median, %.2f ms slowest with it off\n",
                    shownAs, bunkerOn.median, bunkerOn.slowest, bunkerOff.median,
                    bunkerOff.slowest);
        window.layoutDocument().undoStack().undo();
        window.layoutDocument().undoStack().undo();
        settle();
    }
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TFreeManager manager;
    FreeManager = &manager;
    // One part alone, when named (for profiling): startup, drag, zoom, group,
    // symmetric, sight, lanes.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto wanted = [&only](const char* name) {
        return only.isEmpty() || only == QLatin1String(name);
    };
    if (wanted("startup")) {
        benchStartUp();
    }
    if (wanted("drag")) {
        benchDragAndTurn();
    }
    if (wanted("zoom")) {
        benchZoom();
    }
    if (wanted("group")) {
        benchGroup();
    }
    if (wanted("symmetric")) {
        benchSymmetricGroup();
    }
    if (wanted("sight")) {
        benchSight();
    }
    if (wanted("lanes")) {
        benchLanes();
    }
    FreeManager = nullptr;
    return 0;
}
