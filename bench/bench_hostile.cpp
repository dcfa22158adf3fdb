// What each hostile picture costs through each way it reaches the program:
// chosen as the logo, embedded in a layout file that is opened, and found in
// the recovery copy at start. Each run is a process of its own, so that its
// peak memory is its own; the peak is shown above that of the same way with
// a small, ordinary logo, and the time is that of the one step. The goal is
// at most 200 ms and 100 MB above the ordinary case.

#include "app/mainUnit.h"
#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "editing/FieldDocumentFormat.h"
#include "editing/LayoutEditor.h"
#include "editing/LayoutFiles.h"
#include "field/TFreeManager.h"
#include "support/HostilePictures.h"
#include "support/PngBytes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace {

constexpr double kGoalMs = 200.0;
constexpr double kGoalMb = 100.0;

const QStringList kWays{QStringLiteral("logo"), QStringLiteral("layout"),
                        QStringLiteral("recovery")};
// Qt's PNG decoder handed the whole file, as every way did before the
// structure was checked first: what the ways cost without that check. Shown,
// not judged.
const QString kDecoderAlone = QStringLiteral("decoder");

QByteArray ordinaryLogo() {
    QImage logo(200, 200, QImage::Format_ARGB32);
    logo.fill(QColor(20, 90, 200));
    return pngBytes(logo);
}

double cpuMs(const rusage& usage) {
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray layoutWithLogo(const QByteArray& png) {
    FieldDocument document;
    document.logoPng = png;
    QJsonObject root = FieldDocumentFormat::toJsonObject(document);
    root.insert(QStringLiteral("recoveredFrom"), QString());
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Layouts made to cost far more than they weigh, by a few lines each.
QList<std::pair<QString, QByteArray>> hostileLayouts() {
    QByteArray base = layoutWithLogo(ordinaryLogo());
    base.chop(1);
    QByteArray lists = "[0]";
    while (lists.size() < (qsizetype(31) << 20)) {
        lists.append(",[0]");
    }
    QByteArray code = FieldDocumentFormat::toJson(FieldDocument{});
    const QByteArray figure = "\"figures\": [{\"code\": \"" + QByteArray(1000000, 'Z') +
                              "\", \"box\": [0, 0, 40, 40], \"step\": 0}]";
    code.replace("\"figures\": [\n    ]", figure);
    return {{QStringLiteral("31 MiB of [0] lists"), base + ",\"later\":[" + lists + "]}"},
            {QStringLiteral("kind code of 1 000 000 chars"), code}};
}

// One way, one picture, in this process: prints "wall cpu peak outcome".
int runChild(const QString& way, const QString& pngPath) {
    QFile source(pngPath);
    if (!source.open(QIODevice::ReadOnly)) {
        return 2;
    }
    const QByteArray png = source.readAll();
    const QTemporaryDir folder;
    // A copy left by a window that is gone: no lock holds it.
    const QString recoveryFolder = folder.filePath(QStringLiteral("recovery"));
    const QString recovery = recoveryFolder + QStringLiteral("/left.qvfield");
    const QString layout = folder.filePath(QStringLiteral("layout.qvfield"));
    // "open" and "restore" are given a whole layout, not a picture.
    const bool whole = way == QStringLiteral("open") || way == QStringLiteral("restore");
    const QByteArray layoutBytes = whole ? png : layoutWithLogo(png);
    if (!QDir().mkpath(recoveryFolder) || !writeFile(layout, layoutBytes) ||
        ((way == QStringLiteral("recovery") || way == QStringLiteral("restore")) &&
         !writeFile(recovery, layoutBytes))) {
        return 2;
    }
    QStringList shown;
    ErrorDisplay::setSink([&shown](const QString& message) { shown.append(message); });
    TFreeManager manager;
    FreeManager = &manager;
    TmainForm::Options options;
    options.checkForUpdates = false;
    options.recoveryFolder = recoveryFolder;
    options.chooseLogoFile = [&pngPath](QWidget*) { return pngPath; };
    options.askRestoreRecovery = [](QWidget*, const QString&) { return true; };
    auto window = std::make_unique<TmainForm>(std::move(options));
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    (void)window->FieldMil(); // the start's own peak is behind us
    QCoreApplication::processEvents();

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer clock;
    clock.start();
    try {
        if (way == QStringLiteral("logo")) {
            window->openExportLogoImageBtnClick();
        } else if (way == kDecoderAlone) {
            QImage decoded;
            shown.append(decoded.loadFromData(png, "PNG")
                             ? QStringLiteral("decoded %1 x %2")
                                   .arg(decoded.width())
                                   .arg(decoded.height())
                             : QStringLiteral("not decoded"));
        } else if (way == QStringLiteral("layout") || way == QStringLiteral("open")) {
            window->layoutFiles().open(layout);
        } else {
            window->afterStart();
        }
    } catch (const AppError& error) {
        shown.append(error.text());
    } catch (const std::exception& error) {
        shown.append(QString::fromUtf8(error.what()));
    }
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const bool logoInUse = window->layoutEditor().document().logoPng.has_value();
    // A recovery copy that cannot be read is set aside, said in the status line.
    if (window->statusLabel->text().startsWith(QStringLiteral("Копию"))) {
        shown.append(window->statusLabel->text());
    }
    const QString outcome = !shown.isEmpty() ? shown.join(u" | ")
                            : logoInUse      ? QStringLiteral("accepted")
                                             : QStringLiteral("refused without a word");
    std::printf("%.1f %.1f %ld %s\n", wallMs, cpuMs(after) - cpuMs(before), after.ru_maxrss,
                qPrintable(outcome.left(70)));
    FreeManager = nullptr;
    return 0;
}

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    double peakMb = 0;
    QString outcome;
};

std::optional<Run> runWay(const QString& way, const QString& pngPath) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), way, pngPath});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        return std::nullopt;
    }
    const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    const QStringList parts = line.split(u' ');
    if (parts.size() < 4) {
        return std::nullopt;
    }
    return Run{parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble() / 1024.0,
               parts.mid(3).join(u' ')};
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QStringLiteral("--child")) {
        return runChild(arguments[2], arguments[3]);
    }
    const QTemporaryDir folder;
    QList<HostilePictures::Case> cases{{QStringLiteral("ordinary 200 x 200"), ordinaryLogo()}};
    cases += HostilePictures::all();
    cases.append({QStringLiteral("data inflating to 1 GiB"),
                  HostilePictures::inflationBomb(quint64(1) << 30)});
    // At the limit for pictures from outside, and so accepted: the most an
    // acceptable picture costs, shown beside the goal, not judged by it.
    const qsizetype firstAllowed = cases.size();
    for (const auto& [side, depth, type] :
         {std::tuple{1448, 1, 0}, std::tuple{1448, 8, 6}, std::tuple{1024, 16, 6}}) {
        cases.append(
            {QStringLiteral("allowed: %1-bit %2 %3 x %3")
                 .arg(depth)
                 .arg(type == 6 ? QStringLiteral("RGBA") : QStringLiteral("grey"))
                 .arg(side),
             HostilePictures::blank(quint32(side), quint32(side), quint8(depth), quint8(type))});
    }
    QHash<QString, Run> ordinary;
    bool allWithinGoal = true;
    double load = 0;
    if (getloadavg(&load, 1) == 1) {
        // Wall times grow with the machine's load; the processor time does not.
        std::printf("load average %.1f on %d cores\n", load, QThread::idealThreadCount());
    }
    std::printf("%-34s %-9s %9s %9s %9s  %s\n", "picture (file size)", "way", "wall ms", "cpu ms",
                "+peak MB", "answer");
    for (int i = 0; i < cases.size(); ++i) {
        const QString path = folder.filePath(QStringLiteral("%1.png").arg(i));
        if (!writeFile(path, cases[i].png)) {
            return 1;
        }
        for (const QString& way : kWays + QStringList{kDecoderAlone}) {
            const std::optional<Run> run = runWay(way, path);
            const QString name = QStringLiteral("%1 (%2 KB)")
                                     .arg(cases[i].name)
                                     .arg((cases[i].png.size() + 1023) / 1024);
            if (!run) {
                std::printf("%-34s %-9s   the program died\n", qPrintable(name), qPrintable(way));
                allWithinGoal = false;
                continue;
            }
            if (i == 0) {
                ordinary.insert(way, *run);
            }
            const double abovePeak = run->peakMb - ordinary.value(way).peakMb;
            const bool judged = i > 0 && i < firstAllowed && way != kDecoderAlone;
            const bool within = !judged || (run->wallMs <= kGoalMs && abovePeak <= kGoalMb);
            allWithinGoal = allWithinGoal && within;
            std::printf("%-34s %-9s %9.1f %9.1f %9.1f  %s%s\n", qPrintable(name), qPrintable(way),
                        run->wallMs, run->cpuMs, abovePeak, within ? "" : "[over the goal] ",
                        qPrintable(run->outcome));
        }
    }
    // Layouts that cost more than they weigh without any picture: given as
    // the file itself, opened and found as a recovery copy.
    for (const auto& [name, layout] : hostileLayouts()) {
        const QString path = folder.filePath(QStringLiteral("hostile.qvfield"));
        if (!writeFile(path, layout)) {
            return 1;
        }
        for (const QString& way : {QStringLiteral("open"), QStringLiteral("restore")}) {
            const std::optional<Run> run = runWay(way, path);
            const QString label = QStringLiteral("%1 (%2 KB)").arg(name).arg(layout.size() / 1024);
            if (!run) {
                std::printf("%-34s %-9s   the program died\n", qPrintable(label), qPrintable(way));
                allWithinGoal = false;
                continue;
            }
            const double abovePeak =
                run->peakMb - ordinary.value(way == u"open" ? QStringLiteral("layout")
                                                            : QStringLiteral("recovery"))
                                  .peakMb;
            const bool within = run->wallMs <= kGoalMs && abovePeak <= kGoalMb;
            allWithinGoal = allWithinGoal && within;
            std::printf("%-34s %-9s %9.1f %9.1f %9.1f  %s%s\n", qPrintable(label),
                        qPrintable(way), run->wallMs, run->cpuMs, abovePeak,
                        within ? "" : "[over the goal] ", qPrintable(run->outcome));
        }
    }
    std::printf("goal: %.0f ms and %.0f MB above the ordinary logo: %s\n", kGoalMs, kGoalMb,
                allWithinGoal ? "met by every hostile picture" : "NOT met");
    return 0;
}
