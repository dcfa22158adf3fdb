// Times the field with a full layout: one drag step and one turn of a large
// figure with 512 figures on the field (each including the repaint it
// causes), and the main window's start-up against a bare window of the same
// size. Prints medians in milliseconds.

#include "MedianTime.h"
#include "app/mainUnit.h"
#include "editing/RecoveryKeeper.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "field/TFreeManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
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
    TmainForm::Options options;
    options.checkForUpdates = false;
    options.recoveryPath = recoveryFolder.filePath(QStringLiteral("recovery.qvfield"));
    TmainForm window(std::move(options));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::printf("window not exposed\n");
    }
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

void benchStartUp() {
    const double bare = medianMs(5, [] {
        QWidget plain(nullptr, Qt::Window | Qt::FramelessWindowHint);
        plain.resize(TmainForm::initialSize);
        plain.show();
        (void)QTest::qWaitForWindowExposed(&plain);
        plain.repaint();
    });
    const QTemporaryDir recoveryFolder;
    const double full = medianMs(5, [&] {
        TmainForm::Options options;
        options.checkForUpdates = false;
        options.recoveryPath = recoveryFolder.filePath(QStringLiteral("recovery.qvfield"));
        TmainForm window(std::move(options));
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        window.repaint();
    });
    std::printf("start-up, bare window:       %.1f ms\n", bare);
    std::printf("start-up, main window:       %.1f ms (%.1f x the bare window)\n", full,
                full / bare);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TFreeManager manager;
    FreeManager = &manager;
    benchStartUp();
    benchDragAndTurn();
    FreeManager = nullptr;
    return 0;
}
