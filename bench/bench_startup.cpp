// Times the program as a user meets it, in a real X server (run it under
// xvfb-run; `cmake --build build --target bench` does): from starting the
// process to its splash and to its main window reaching the screen, against
// a bare Qt window of the same size started the same way in the same run;
// and from starting `quorvane full.qvfield` (512 figures of every kind at
// every step, and a logo) to the layout lying painted on the field, against
// the same with an empty layout. The runs take turns, each with settings of
// its own in a fresh folder (no start help, the update check pointed at a
// closed local port), and nothing one run leaves behind reaches the next.
// The program reports its moments through StartTimesProbe. Prints medians.
//
// usage: bench_startup <quorvane> <bare_window>

#include "FullLayout.h"
#include "app/StartTimesProbe.h"
#include "editing/files/FieldDocumentFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr int kRounds = 9;
constexpr int kTimeoutMs = 60000;
constexpr double kOpenGoalMs = 100.0;

// A closed port: the update check gives up at once instead of waiting.
constexpr char kDeadServer[] = "http://127.0.0.1:9/";

using Moments = QHash<QByteArray, double>; // name -> ms after the start

// Starts program with arguments in a fresh home and returns the moments it
// reported, in milliseconds after the start; none when it failed.
std::optional<Moments> timeRun(const QString& program, const QStringList& arguments) {
    const QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("config/Velmark"));
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile settings(home.filePath(QStringLiteral("config/Velmark/Quorvane.conf")));
    if (!settings.open(QIODevice::WriteOnly)) {
        return std::nullopt;
    }
    settings.write(QByteArray("[General]\nShowStartHelp=dword:00000001\nUpdateServer=") +
                   kDeadServer + "\nProbeUrl=" + kDeadServer + "\n");
    settings.close();
    const QString times = home.filePath(QStringLiteral("times"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QString::fromLatin1(StartTimesProbe::environmentVariable), times);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = StartTimesProbe::monotonicNs();
    process.start(program, arguments);
    if (!process.waitForFinished(kTimeoutMs) || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    QFile report(times);
    if (!report.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    Moments moments;
    for (const QByteArray& line : report.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2) {
            moments.insert(parts.at(0), double(parts.at(1).toLongLong() - started) / 1e6);
        }
    }
    return moments;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_startup <quorvane> <bare_window>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("start-up: needs an X display; run it under xvfb-run\n");
        return 0;
    }
    const QString program = args.at(1);
    const QString bare = args.at(2);
    const QTemporaryDir folder;
    const QString full = folder.filePath(QStringLiteral("full.qvfield"));
    const QString empty = folder.filePath(QStringLiteral("empty.qvfield"));
    FieldDocumentFile::write(full, benchFullLayout());
    FieldDocumentFile::write(empty, FieldDocument());

    struct Case {
        const char* name;
        QString program;
        QStringList arguments;
    };
    const std::vector<Case> cases{{"bare", bare, {}},
                                  {"main", program, {}},
                                  {"empty", program, {empty}},
                                  {"full", program, {full}}};
    std::map<QByteArray, std::vector<double>> samples;
    int failures = 0;
    // The cases take turns, so that a busy moment of the machine falls on
    // all of them alike.
    for (int round = 0; round < kRounds; ++round) {
        for (const Case& c : cases) {
            const std::optional<Moments> moments = timeRun(c.program, c.arguments);
            if (!moments) {
                ++failures;
                continue;
            }
            for (auto it = moments->cbegin(); it != moments->cend(); ++it) {
                samples[QByteArray(c.name) + '.' + it.key()].push_back(it.value());
            }
        }
    }
    const double bareMapped = median(samples["bare.mapped"]);
    const double splash = median(samples["main.splash"]);
    const double mapped = median(samples["main.mapped"]);
    const double emptySettled = median(samples["empty.settled"]);
    const double fullSettled = median(samples["full.settled"]);
    std::printf("start-up under X, exec until on screen, median of %d runs each%s\n", kRounds,
                failures > 0 ? " (some runs failed)" : "");
    std::printf("bare Qt window 866x615 mapped:        %7.1f ms\n", bareMapped);
    std::printf("splash mapped:                        %7.1f ms  %5.2f x the bare window\n", splash,
                splash / bareMapped);
    std::printf("main window 866x615 mapped:           %7.1f ms  %5.2f x the bare window\n", mapped,
                mapped / bareMapped);
    std::printf("open, exec until settled, empty layout: %5.1f ms\n", emptySettled);
    std::printf("open, exec until settled, full.qvfield: %5.1f ms  %+6.1f ms against the empty "
                "layout (goal <= %+.0f ms)\n",
                fullSettled, fullSettled - emptySettled, kOpenGoalMs);
    return failures > 0 ? 1 : 0;
}
