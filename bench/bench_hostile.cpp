// What each hostile picture costs through each way it reaches the program:
// chosen as the logo, embedded in a layout file that is opened, and found in
// the recovery copy at start; what hostile layouts cost opened and restored;
// and what Ctrl+V costs when another program on an X server owns the
// clipboard and offers 200 MB or never answers. Each run is a process of its
// own, so that its peak memory is its own; the peak is shown above that of
// the same way with a small, ordinary input, and the time is that of the one
// step. The goal is at most 200 ms and 100 MB above the ordinary case.
//
// usage: bench_hostile [pictures|layouts|clipboard]...   (all when none named)

#include "app/mainUnit.h"
#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "editing/clipboard/FigureFragmentFormat.h"
#include "editing/files/FieldDocumentFormat.h"
#include "editing/files/LayoutFiles.h"
#include "field/TFreeManager.h"
#include "field/pictures/FigureTurn.h"
#include "layout/AnnotationRules.h"
#include "layout/FigureCatalogue.h"
#include "layout/LayoutDocument.h"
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
#include <QProcessEnvironment>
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
    // The most annotations a layout holds, each with the most corners, the
    // last of an unknown colour: all of it is read before the refusal.
    FieldDocument drawn;
    Annotation polygon;
    polygon.kind = AnnotationKind::polygon;
    polygon.colour = AnnotationColour::blue;
    for (int i = 0; i < AnnotationRules::maxPolygonCorners; ++i) {
        polygon.points.emplace_back(1000 + 25 * i, 1000 + 4 * i);
    }
    drawn.annotations.assign(AnnotationRules::maxAnnotations, polygon);
    QByteArray corners = FieldDocumentFormat::toJson(drawn);
    corners.replace(corners.lastIndexOf("\"blue\""), 6, "\"teal\"");
    Annotation note;
    note.kind = AnnotationKind::note;
    note.points = {{600, 500}};
    note.text = QStringLiteral("ZZZZ");
    drawn.annotations = {note};
    QByteArray text = FieldDocumentFormat::toJson(drawn);
    text.replace("ZZZZ", QByteArray(900000, 'x'));
    return {{QStringLiteral("31 MiB of [0] lists"), base + ",\"later\":[" + lists + "]}"},
            {QStringLiteral("kind code of 1 000 000 chars"), code},
            {QStringLiteral("1024 polygons, the last refused"), corners},
            {QStringLiteral("note of 900 000 chars"), text}};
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
            shown.append(
                decoded.loadFromData(png, "PNG")
                    ? QStringLiteral("decoded %1 x %2").arg(decoded.width()).arg(decoded.height())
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
    const bool logoInUse = window->layoutDocument().document().logoPng.has_value();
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

// The clipboard's cases: the owner helper's arguments. The first is the
// ordinary case the others are measured against.
struct ClipboardCase {
    QString name;
    QStringList owner;
};

QList<ClipboardCase> clipboardCases(const QString& fragmentPath) {
    const QString huge = QStringLiteral("fill:%1").arg(qint64(200) << 20);
    // Pieces of a megabyte, as a program offering that much sends them.
    const QString piece = QStringLiteral("piece=%1").arg(1 << 20);
    return {
        {QStringLiteral("fragment of 40 figures as text"),
         {QStringLiteral("plain"), QStringLiteral("text"), fragmentPath}},
        {QStringLiteral("200 MB of figures in pieces"),
         {QStringLiteral("pieces"), QStringLiteral("own"), huge, piece}},
        {QStringLiteral("200 MB of text in pieces"),
         {QStringLiteral("pieces"), QStringLiteral("text"), huge, piece}},
        {QStringLiteral("200 MB of figures in one property"),
         {QStringLiteral("plain"), QStringLiteral("own"), huge}},
        {QStringLiteral("owner that never answers"),
         {QStringLiteral("silent"), QStringLiteral("both"), QStringLiteral("fill:100")}},
    };
}

// Inside an X server: Ctrl+V in a window while the owner helper, started
// with these arguments, owns the clipboard. Prints "blocked answered cpu
// peak outcome": how long the window was held up by the paste, how long
// until the paste had its outcome (figures or a message), the processor
// time and the peak memory.
int runClipboardChild(const QString& ownerProgram, const QStringList& ownerArguments) {
    QProcess owner;
    owner.start(ownerProgram, ownerArguments);
    while (!owner.canReadLine() && owner.waitForReadyRead(10000)) {
    }
    if (!owner.readLine().startsWith("owned")) {
        return 2;
    }
    const QTemporaryDir folder;
    TFreeManager manager;
    FreeManager = &manager;
    TmainForm::Options options;
    options.checkForUpdates = false;
    options.recoveryFolder = folder.filePath(QStringLiteral("recovery"));
    auto window = std::make_unique<TmainForm>(std::move(options));
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    (void)window->FieldMil(); // the start's own peak is behind us
    QCoreApplication::processEvents();
    window->statusLabel->clear();

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer clock;
    clock.start();
    window->pasteAction->trigger();
    const double blockedMs = double(clock.nsecsElapsed()) / 1e6;
    const auto answered = [&window] {
        return !window->statusLabel->text().isEmpty() ||
               !window->layoutDocument().document().figures.empty();
    };
    // The old paste answered nothing at all to some offers: it is over once
    // the window is free again and a while has passed without an outcome.
    (void)QTest::qWaitFor(answered, 30000);
    const double answerMs = answered() ? double(clock.nsecsElapsed()) / 1e6 : blockedMs;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const std::size_t figures = window->layoutDocument().document().figures.size();
    const QString outcome = !window->statusLabel->text().isEmpty() ? window->statusLabel->text()
                            : figures > 0 ? QStringLiteral("pasted %1 figures").arg(figures)
                                          : QStringLiteral("nothing, without a word");
    std::printf("%.1f %.1f %.1f %ld %s\n", blockedMs, answerMs, cpuMs(after) - cpuMs(before),
                after.ru_maxrss, qPrintable(outcome.left(70)));
    std::fflush(stdout);
    window.reset();
    FreeManager = nullptr;
    owner.closeWriteChannel();
    if (!owner.waitForFinished(5000)) {
        owner.kill();
        owner.waitForFinished();
    }
    return 0;
}

struct ClipboardRun {
    double blockedMs = 0;
    double answerMs = 0;
    double cpuMs = 0;
    double peakMb = 0;
    QString outcome;
};

std::optional<ClipboardRun> runClipboardCase(const QStringList& ownerArguments) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral("xvfb-run"),
                QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                            QStringLiteral("-screen 0 1280x800x24"),
                            QCoreApplication::applicationFilePath(), QStringLiteral("--clipboard"),
                            QStringLiteral(QV_CLIPBOARD_OWNER_HELPER)} +
                    ownerArguments);
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        return std::nullopt;
    }
    const QStringList parts =
        QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(u'\n').last().split(u' ');
    if (parts.size() < 5) {
        return std::nullopt;
    }
    return ClipboardRun{parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(),
                        parts[3].toDouble() / 1024.0, parts.mid(4).join(u' ')};
}

// Ctrl+V against owners of the clipboard on a private X server each time.
bool benchClipboard(const QTemporaryDir& folder) {
    LayoutSnapshot figures;
    const FigureKind& kind = FigureCatalogue::kinds().front();
    const int side = figureBoxSide(kind.size, 0);
    for (int i = 0; i < 40; ++i) {
        figures.push_back({QString::fromLatin1(kind.code), QRect(60 + 30 * i, 80, side, side), 0});
    }
    const QString fragmentPath = folder.filePath(QStringLiteral("fragment.json"));
    if (!writeFile(fragmentPath, FigureFragmentFormat::toJson(figures))) {
        return false;
    }
    std::printf("\n%-34s %9s %9s %9s %9s  %s\n", "clipboard offer (Ctrl+V)", "held ms", "answer ms",
                "cpu ms", "+peak MB", "answer");
    bool allWithinGoal = true;
    std::optional<double> ordinaryPeak;
    for (const ClipboardCase& offer : clipboardCases(fragmentPath)) {
        const std::optional<ClipboardRun> run = runClipboardCase(offer.owner);
        if (!run) {
            std::printf("%-34s   the program died or found no X server\n", qPrintable(offer.name));
            allWithinGoal = false;
            continue;
        }
        if (!ordinaryPeak) {
            ordinaryPeak = run->peakMb;
        }
        const double abovePeak = run->peakMb - *ordinaryPeak;
        // The window must not be held up; an owner that never answers is
        // given up after a while by design.
        const bool within = run->blockedMs <= kGoalMs && abovePeak <= kGoalMb;
        allWithinGoal = allWithinGoal && within;
        std::printf("%-34s %9.1f %9.1f %9.1f %9.1f  %s%s\n", qPrintable(offer.name), run->blockedMs,
                    run->answerMs, run->cpuMs, abovePeak, within ? "" : "[over the goal] ",
                    qPrintable(run->outcome));
    }
    return allWithinGoal;
}

// One line of the table; a run that failed is said so.
bool printRun(const QString& name, const QString& way, const std::optional<Run>& run,
              double ordinaryPeakMb, bool judged) {
    if (!run) {
        std::printf("%-34s %-9s   the program died\n", qPrintable(name), qPrintable(way));
        return false;
    }
    const double abovePeak = run->peakMb - ordinaryPeakMb;
    const bool within = !judged || (run->wallMs <= kGoalMs && abovePeak <= kGoalMb);
    std::printf("%-34s %-9s %9.1f %9.1f %9.1f  %s%s\n", qPrintable(name), qPrintable(way),
                run->wallMs, run->cpuMs, abovePeak, within ? "" : "[over the goal] ",
                qPrintable(run->outcome));
    return within;
}

QList<HostilePictures::Case> pictureCases() {
    QList<HostilePictures::Case> cases = HostilePictures::all();
    cases.append({QStringLiteral("data inflating to 1 GiB"),
                  HostilePictures::inflationBomb(quint64(1) << 30)});
    return cases;
}

// At the limit for pictures from outside, and so accepted: the most an
// acceptable picture costs, shown beside the goal, not judged by it.
QList<HostilePictures::Case> allowedPictures() {
    QList<HostilePictures::Case> cases;
    for (const auto& [side, depth, type] :
         {std::tuple{1448, 1, 0}, std::tuple{1448, 8, 6}, std::tuple{1024, 16, 6}}) {
        cases.append(
            {QStringLiteral("allowed: %1-bit %2 %3 x %3")
                 .arg(depth)
                 .arg(type == 6 ? QStringLiteral("RGBA") : QStringLiteral("grey"))
                 .arg(side),
             HostilePictures::blank(quint32(side), quint32(side), quint8(depth), quint8(type))});
    }
    return cases;
}

QString pictureLabel(const HostilePictures::Case& picture) {
    return QStringLiteral("%1 (%2 KB)").arg(picture.name).arg((picture.png.size() + 1023) / 1024);
}

// The ordinary logo through every way: what the others are measured against.
std::optional<QHash<QString, Run>> benchOrdinary(const QTemporaryDir& folder) {
    const HostilePictures::Case ordinary{QStringLiteral("ordinary 200 x 200"), ordinaryLogo()};
    const QString path = folder.filePath(QStringLiteral("ordinary.png"));
    if (!writeFile(path, ordinary.png)) {
        return std::nullopt;
    }
    QHash<QString, Run> runs;
    for (const QString& way : kWays + QStringList{kDecoderAlone}) {
        const std::optional<Run> run = runWay(way, path);
        printRun(pictureLabel(ordinary), way, run, run ? run->peakMb : 0, false);
        if (!run) {
            return std::nullopt;
        }
        runs.insert(way, *run);
    }
    return runs;
}

bool benchPictures(const QTemporaryDir& folder, const QHash<QString, Run>& ordinary) {
    bool allWithinGoal = true;
    const QList<HostilePictures::Case> hostile = pictureCases();
    const QList<HostilePictures::Case> cases = hostile + allowedPictures();
    for (int i = 0; i < cases.size(); ++i) {
        const QString path = folder.filePath(QStringLiteral("%1.png").arg(i));
        if (!writeFile(path, cases[i].png)) {
            return false;
        }
        for (const QString& way : kWays + QStringList{kDecoderAlone}) {
            const bool judged = i < hostile.size() && way != kDecoderAlone;
            allWithinGoal &= printRun(pictureLabel(cases[i]), way, runWay(way, path),
                                      ordinary.value(way).peakMb, judged);
        }
    }
    return allWithinGoal;
}

// Layouts that cost more than they weigh without any picture: given as the
// file itself, opened and found as a recovery copy.
bool benchLayouts(const QTemporaryDir& folder, const QHash<QString, Run>& ordinary) {
    bool allWithinGoal = true;
    for (const auto& [name, layout] : hostileLayouts()) {
        const QString path = folder.filePath(QStringLiteral("hostile.qvfield"));
        if (!writeFile(path, layout)) {
            return false;
        }
        for (const QString& way : {QStringLiteral("open"), QStringLiteral("restore")}) {
            const QString like =
                way == u"open" ? QStringLiteral("layout") : QStringLiteral("recovery");
            allWithinGoal &=
                printRun(QStringLiteral("%1 (%2 KB)").arg(name).arg(layout.size() / 1024), way,
                         runWay(way, path), ordinary.value(like).peakMb, true);
        }
    }
    return allWithinGoal;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QStringLiteral("--child")) {
        return runChild(arguments[2], arguments[3]);
    }
    if (arguments.size() > 3 && arguments[1] == QStringLiteral("--clipboard")) {
        return runClipboardChild(arguments[2], arguments.mid(3));
    }
    const QStringList sections{QStringLiteral("pictures"), QStringLiteral("layouts"),
                               QStringLiteral("clipboard")};
    QStringList chosen = arguments.mid(1);
    for (const QString& section : chosen) {
        if (!sections.contains(section)) {
            std::fprintf(stderr, "usage: %s [pictures|layouts|clipboard]...\n", argv[0]);
            return 2;
        }
    }
    if (chosen.isEmpty()) {
        chosen = sections;
    }
    const QTemporaryDir folder;
    double load = 0;
    if (getloadavg(&load, 1) == 1) {
        // Wall times grow with the machine's load; the processor time does not.
        std::printf("load average %.1f on %d cores\n", load, QThread::idealThreadCount());
    }
    bool allWithinGoal = true;
    if (chosen.contains(sections[0]) || chosen.contains(sections[1])) {
        std::printf("%-34s %-9s %9s %9s %9s  %s\n", "picture or layout (file size)", "way",
                    "wall ms", "cpu ms", "+peak MB", "answer");
        const std::optional<QHash<QString, Run>> ordinary = benchOrdinary(folder);
        if (!ordinary) {
            return 1;
        }
        if (chosen.contains(sections[0])) {
            allWithinGoal &= benchPictures(folder, *ordinary);
        }
        if (chosen.contains(sections[1])) {
            allWithinGoal &= benchLayouts(folder, *ordinary);
        }
    }
    if (chosen.contains(sections[2])) {
        allWithinGoal &= benchClipboard(folder);
    }
    std::printf("goal: %.0f ms and %.0f MB above the ordinary case: %s\n", kGoalMs, kGoalMb,
                allWithinGoal ? "met by every hostile input" : "NOT met");
    return 0;
}
