// The program without a window: quorvane --export and --sight run as a
// child process with no display, against what the window and the engine
// make of the same layout; every wrong argument and bad file ends with one
// message and status 1, and nothing of the user's is touched.
#include "BuildSettings.h"
#include "app/BreakoutSpeedSetting.h"
#include "app/CommandLineRequests.h"
#include "editing/files/FieldDocumentFile.h"
#include "layout/FigureCatalogue.h"
#include "layout/LayoutDocument.h"
#include "layout/ShownFigureFootprints.h"
#include "layout/sight/SightJson.h"
#include "layout/sight/SightScene.h"
#include "support/MainWindowFixture.h"
#include "support/PngBytes.h"
#include "support/PopplerTools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// What a child process left behind. The status stays -1 when the program did not start, crashed or
// ran out of time, so a test that expects 0 or 1 cannot pass by accident.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// A file that cannot be opened gives the same empty array as an empty file, so callers comparing
// two results must first know that one of them holds something.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as a failure too. The file is closed when the function returns, so the
    // child finds it complete.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file and folder under root, hidden ones too.
QStringList everythingUnder(const QString& root) {
    QStringList found;
    // QDir::System brings in FIFOs, and initTestCase() puts one in the work folder; without the
    // flag it would be missing from the list.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Cuts off the root and the slash after it, so root must come without a slash at its end.
        found.append(it.next().mid(root.size() + 1));
    }
    // The iterator promises no order, and the lists are compared as they are.
    found.sort();
    return found;
}

// The same document written at another second differs only in its date.
QByteArray withoutCreationDate(QByteArray pdf) {
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[0-9Z+'-]*\\)"));
    // Latin-1 maps each byte to one character and back, so the binary streams of the PDF come
    // through unchanged. A round trip through UTF-8 would spoil them.
    return QString::fromLatin1(pdf).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
}

// Saves the conversion of the code in the layouts below; step is the turn, none unless given.
LayoutFigure figure(const char* code, QPoint topLeft, quint8 step = 0) {
    return figureAt(QString::fromLatin1(code), topLeft, step);
}

// A layout with a bit of everything the sheet draws: kinds at several
// turns, twins on a symmetric field, named bunkers, a lane, a zone and a
// note, its own logo, long Russian texts and its own heights and starts.
FieldDocument richLayout() {
    FieldDocument document;
    document.figures = {figure("Br", {300, 200}),     figure("Br", {932, 200}),
                        figure("GM", {400, 430}, 3),  figure("E", {180, 700}, 1),
                        figure("SD", {640, 520}),     figure("X", {560, 760}, 2),
                        figure("Tr", {1200, 980}, 6), figure("TCk", {700, 120}, 5)};
    document.figures[0].name = QStringLiteral("Дом");
    document.figures[2].name = QStringLiteral("Змейка 50");
    document.annotations = {{AnnotationKind::lane,
                             {{334, 234}, {640, 540}},
                             AnnotationColour::red,
                             AnnotationWidth::thick,
                             true,
                             {}},
                            {AnnotationKind::rectangle,
                             {{560, 600}, {780, 740}},
                             AnnotationColour::yellow,
                             AnnotationWidth::thin,
                             false,
                             {}},
                            {AnnotationKind::note,
                             {{667, 80}},
                             AnnotationColour::white,
                             AnnotationWidth::thick,
                             false,
                             QStringLiteral("Раш по змейке")}};
    document.eventName = QStringLiteral("Кубок Вероны — финал");
    document.eventLocation = QStringLiteral("12 мая, Верона, поле 2");
    document.labelsTransparent = false;
    document.symmetric = true;
    QImage logo(300, 120, QImage::Format_ARGB32);
    // The alpha of 200 leaves the logo partly see-through, so the window and the child have to
    // blend it alike.
    logo.fill(QColor(30, 90, 200, 200));
    document.logoPng = pngBytes(logo);
    // initTestCase() looks for this height in the written file and turns 2 into 20 to get a layout
    // that is refused. Change the number here and that replacement must follow.
    document.sight.kindHeights.insert(QStringLiteral("SD"), 2.0);
    // The 60 is replaced by 20 in the same way to put the start off the field, whose left edge is
    // at x 53.
    document.sight.leftStart = QPointF(60, 500);
    return document;
}

// An eye at the left with a giant M before it: the small dorito behind
// the M is hidden, the cake below is seen over, the brick made 2.5 m high
// stands clear of the M's shadow.
FieldDocument sightLayout() {
    FieldDocument document;
    // The order counts: sightIsTheEnginesAnswer() names these figures by index, 1 for the small
    // dorito and 3 for the brick. With the catalogue's sides of 168 and 39, the M and the dorito
    // have their centres at y 541 and 541.5, in line with an eye at y 541.
    document.figures = {figure("GM", {300, 457}), figure("SD", {600, 522}),
                        figure("Ck", {200, 800}), figure("Br", {900, 900}, 2)};
    // Higher than the highest eye the sight test uses, 2.2 m, while the brick's usual 1.2 m would
    // not hide a standing player.
    document.sight.kindHeights.insert(QStringLiteral("Br"), 2.5);
    return document;
}

} // namespace

// Most tests start the built program through run() and judge its status, its two output streams
// and the files it wrote; the reading of arguments is also tested directly in CommandLineRequests.
// initTestCase() writes the good and bad layouts once for all tests, so a test must leave them as
// they were and remove what it exports. cleanup() then checks after each row that the user's
// folders are still empty.
class CommandLineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void onlyTwoDashesLeaveTheWindow_data();
    void onlyTwoDashesLeaveTheWindow();
    void argumentsAreRead_data();
    void argumentsAreRead();
    void helpIsPrinted();
    void wrongArgumentsAndBadFilesFail_data();
    void wrongArgumentsAndBadFilesFail();
    void exportIsTheWindowsExport_data();
    void exportIsTheWindowsExport();
    void setUpPagesAlone();
    void sightPagesRunAtTheRememberedSpeed();
    void sightIsTheEnginesAnswer_data();
    void sightIsTheEnginesAnswer();

private:
    Run run(const QStringList& arguments) const;
    // An absolute path, good for this process and the child alike. Bare file names work for the
    // child alone, which runs in the work folder.
    QString path(const QString& name) const { return work_.filePath(name); }

    // Holds the layouts and what is exported, and is the child's working folder.
    QTemporaryDir work_;
    // The child's home and runtime folder: what it may have written there.
    QTemporaryDir home_;
    // Handed to the child as XDG_RUNTIME_DIR and kept apart from the home, so that cleanup() can
    // check each by itself.
    QTemporaryDir runtime_;
};

// Runs the program to its end with the given arguments, in the work folder and with an environment
// that leads away from the real user's files. It checks nothing itself: a failed start, a crash or
// a timeout shows as status -1, with whatever output there was.
Run CommandLineTest::run(const QStringList& arguments) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display, and a platform named that needs one: the program takes
    // the offscreen one whatever the environment says.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                             "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        // Without the XDG folders the program falls back to places under HOME, which is the empty
        // home_. Left in, they would lead it to the settings of whoever runs the tests.
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home_.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    // Lets the tests name layouts without a path, and makes a relative output land where
    // everythingUnder() looks.
    process.setWorkingDirectory(work_.path());
    process.start(QStringLiteral(QV_PROGRAM), arguments);
    Run result;
    // waitForFinished() is false after two minutes and also when the program never started. The
    // exit code means something only after a normal exit, so a crash keeps the -1.
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit) {
        result.status = process.exitCode();
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

void CommandLineTest::initTestCase() {
    // As the program's command line does: the PDF writer lists its fonts
    // in hash order, and the window's document is to be compared with the
    // child's byte for byte.
    QHashSeed::setDeterministicGlobalSeed();
    // Without these folders the child would be sent to empty paths, so nothing else is tried.
    QVERIFY(work_.isValid() && home_.isValid() && runtime_.isValid());
    FieldDocumentFile::write(path(QStringLiteral("rich.qvfield")), richLayout());
    FieldDocumentFile::write(path(QStringLiteral("sight.qvfield")), sightLayout());
    // A file that reads well but holds no figures, which the export must refuse for that reason.
    FieldDocumentFile::write(path(QStringLiteral("empty.qvfield")), FieldDocument{});
    const QByteArray rich = fileBytes(path(QStringLiteral("rich.qvfield")));
    // A real layout under a picture's name: as an output it passes the check of the extension, so
    // the test reaches the refusal to write over the layout being read.
    QVERIFY(writeBytes(path(QStringLiteral("layout.png")), rich));
    QVERIFY(writeBytes(path(QStringLiteral("not-json.qvfield")), "Кубок Вероны"));
    // The quotes in the pattern make it match the whole code and nothing longer. The file stays
    // valid JSON with a kind that the catalogue does not have.
    QVERIFY(writeBytes(path(QStringLiteral("unknown-kind.qvfield")),
                       QString::fromLatin1(rich)
                           .replace(QStringLiteral("\"GM\""), QStringLiteral("\"Zz\""))
                           .toLatin1()));
    // Makes the small dorito 20 m high, over the limit of 10 m. The pattern relies on the blank
    // that the writer puts after the colon.
    QVERIFY(writeBytes(path(QStringLiteral("high.qvfield")),
                       QString::fromUtf8(rich)
                           .replace(QStringLiteral("\"SD\": 2"), QStringLiteral("\"SD\": 20"))
                           .toUtf8()));
    // Replaces each "60," in the file, so a coordinate such as 560 becomes 520 as well. Those
    // points stay on the field; the start at x 20 does not, and it alone is to be reported.
    QVERIFY(writeBytes(
        path(QStringLiteral("start-off.qvfield")),
        QString::fromUtf8(rich).replace(QStringLiteral("60,"), QStringLiteral("20,")).toUtf8()));
    // Folders with the endings of a layout and a picture, so that the name passes and the kind of
    // thing behind it has to be noticed.
    QVERIFY(QDir(work_.path()).mkdir(QStringLiteral("folder.qvfield")));
    QVERIFY(QDir(work_.path()).mkdir(QStringLiteral("out")));
    QVERIFY(QDir(work_.path()).mkdir(QStringLiteral("folder.png")));
    // Opening a FIFO to read waits for a writer, and none ever comes here. A program that simply
    // opened it would hang until run() gives up, which shows as status -1.
    QCOMPARE(mkfifo(QFile::encodeName(path(QStringLiteral("fifo.qvfield"))).constData(), 0600), 0);
}

// Whatever a run did, it left nothing in the home or runtime folders: no
// settings, no recovery copy, no cache.
void CommandLineTest::cleanup() {
    // Runs after each data row. The list includes hidden entries, so even an empty .config folder
    // fails.
    QCOMPARE(everythingUnder(home_.path()), QStringList());
    QCOMPARE(everythingUnder(runtime_.path()), QStringList());
}

void CommandLineTest::onlyTwoDashesLeaveTheWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("commandLine");
    QTest::newRow("no arguments") << QStringList{} << false;
    QTest::newRow("a layout") << QStringList{QStringLiteral("field.qvfield")} << false;
    // One dash alone does not mean the command line: options such as -platform belong to Qt and go
    // with the window.
    QTest::newRow("Qt's own option")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")} << false;
    // The first argument decides here: after a layout in first place, a later --export does not
    // call for the command line.
    QTest::newRow("a layout, then an option")
        << QStringList{QStringLiteral("field.qvfield"), QStringLiteral("--export")} << false;
    QTest::newRow("--export") << QStringList{QStringLiteral("--export")} << true;
    QTest::newRow("--sight=") << QStringList{QStringLiteral("--sight=f.qvfield")} << true;
    // The exception among the options with one dash.
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << true;
    // A mistyped option still counts as the command line, so the user gets a message in the
    // terminal and not a window.
    QTest::newRow("an unknown option") << QStringList{QStringLiteral("--expotr")} << true;
}

void CommandLineTest::onlyTwoDashesLeaveTheWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, commandLine);
    // The list is read as a program's full arguments, with its own name in first place.
    arguments.prepend(QStringLiteral("quorvane"));
    QCOMPARE(CommandLineRequests::asksForCommandLine(arguments), commandLine);
}

void CommandLineTest::argumentsAreRead_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ExportRequest>("expected");
    // Builds the expected request. The layout's name is the same in each row, and the eye height
    // keeps its default unless a row sets it afterwards.
    const auto request = [](ExportRequest::Format format, SheetPaper paper, LengthUnit unit,
                            SheetPages pages, const char* output) {
        ExportRequest request;
        request.output = QString::fromUtf8(output);
        request.layout = QStringLiteral("f.qvfield");
        request.format = format;
        request.paper = paper;
        request.unit = unit;
        request.pages = pages;
        return request;
    };
    using F = ExportRequest::Format;
    using K = SheetPageKind;
    // The sheet and the set-up pages, which is what an export gets when --pages is not given.
    const SheetPages both{K::sheet, K::setup};
    QTest::newRow("defaults: the PDF dialog's")
        << QStringList{QStringLiteral("--export"), QStringLiteral("a.pdf"),
                       QStringLiteral("f.qvfield")}
        << request(F::pdf, SheetPaper::A4, LengthUnit::metres, both, "a.pdf");
    // The ending .PDF and the paper a3 show that neither depends on case, and the Cyrillic name
    // must come through unchanged.
    QTest::newRow("the layout first, values joined by =")
        << QStringList{QStringLiteral("f.qvfield"), QStringLiteral("--export=Лист.PDF"),
                       QStringLiteral("--paper=a3"), QStringLiteral("--unit=ft")}
        << request(F::pdf, SheetPaper::A3, LengthUnit::feet, both, "Лист.PDF");
    // Blanks around a name are dropped and a repeated page counts once, so this is the same set as
    // the default.
    QTest::newRow("pages in any order, twice")
        << QStringList{QStringLiteral("--pages"), QStringLiteral("setup, sheet,setup"),
                       QStringLiteral("--export"), QStringLiteral("a.pdf"),
                       QStringLiteral("f.qvfield")}
        << request(F::pdf, SheetPaper::A4, LengthUnit::metres, both, "a.pdf");
    QTest::newRow("the set-up pages alone")
        << QStringList{QStringLiteral("--export"), QStringLiteral("a.pdf"),
                       QStringLiteral("--pages"), QStringLiteral("setup"),
                       QStringLiteral("f.qvfield")}
        << request(F::pdf, SheetPaper::A4, LengthUnit::metres, SheetPages{K::setup}, "a.pdf");
    QTest::newRow("the players' page")
        << QStringList{QStringLiteral("--export"), QStringLiteral("a.pdf"),
                       QStringLiteral("--pages"), QStringLiteral("players,sheet"),
                       QStringLiteral("f.qvfield")}
        << request(F::pdf, SheetPaper::A4, LengthUnit::metres, SheetPages{K::sheet, K::players},
                   "a.pdf");
    // A picture takes a unit, while the paper and the pages keep their defaults; naming either for
    // a picture is a mistake, as the failing rows further down show.
    QTest::newRow("JPEG in feet") << QStringList{QStringLiteral("--export"),
                                                 QStringLiteral("out/a.JPEG"),
                                                 QStringLiteral("f.qvfield"),
                                                 QStringLiteral("--unit"), QStringLiteral("ft")}
                                  << request(F::jpeg, SheetPaper::A4, LengthUnit::feet, both,
                                             "out/a.JPEG");
    QTest::newRow("PNG") << QStringList{QStringLiteral("--export"), QStringLiteral("a.png"),
                                        QStringLiteral("f.qvfield")}
                         << request(F::png, SheetPaper::A4, LengthUnit::metres, both, "a.png");
    // At this point the eye height is still the default, which is what the kneeling row expects.
    ExportRequest standing = request(F::pdf, SheetPaper::A4, LengthUnit::metres,
                                     SheetPages{K::sheet, K::sight}, "a.pdf");
    QTest::newRow("the sight pages seen kneeling")
        << QStringList{QStringLiteral("--export"), QStringLiteral("a.pdf"),
                       QStringLiteral("f.qvfield"), QStringLiteral("--pages=sight,sheet")}
        << standing;
    // The row above took a copy of the request, so the change reaches the next row alone.
    standing.eyeMetres = 1.7;
    QTest::newRow("the sight pages seen standing")
        << QStringList{QStringLiteral("--export"),  QStringLiteral("a.pdf"),
                       QStringLiteral("f.qvfield"), QStringLiteral("--pages=sheet,sight"),
                       QStringLiteral("--eye"),     QStringLiteral("1.7")}
        << standing;
}

void CommandLineTest::argumentsAreRead() {
    QFETCH(QStringList, arguments);
    QFETCH(ExportRequest, expected);
    arguments.prepend(QStringLiteral("quorvane"));
    const CommandLineRequest request = CommandLineRequests::parse(arguments);
    // Fails with the parser's own message, which tells more than a bare check of the type held
    // would.
    if (const auto* mistake = std::get_if<CommandLineMistake>(&request)) {
        QFAIL(qPrintable(mistake->message));
    }
    QVERIFY(std::holds_alternative<ExportRequest>(request));
    QCOMPARE(std::get<ExportRequest>(request), expected);

    // Does not depend on the row and repeats with each. The blanks in " 0.4" and "300, 541.5" must
    // be accepted, and the options may come before the layout.
    const CommandLineRequest sight = CommandLineRequests::parse(
        {QStringLiteral("quorvane"), QStringLiteral("--eye"), QStringLiteral(" 0.4"),
         QStringLiteral("--sight"), QStringLiteral("f.qvfield"), QStringLiteral("--from"),
         QStringLiteral("300, 541.5")});
    QVERIFY(std::holds_alternative<SightRequest>(sight));
    QCOMPARE(std::get<SightRequest>(sight),
             (SightRequest{QStringLiteral("f.qvfield"), QPointF(300, 541.5), 0.4}));
}

void CommandLineTest::helpIsPrinted() {
    // In the last list --export has no layout, which would be a mistake by itself; the request for
    // help goes before it.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
          QStringList{QStringLiteral("--export"), QStringLiteral("a.png"),
                      QStringLiteral("--help")}}) {
        const Run result = run(arguments);
        QCOMPARE(result.status, 0);
        QCOMPARE(QString::fromUtf8(result.out), CommandLineRequests::usage());
        QCOMPARE(result.err, QByteArray());
    }
    const QString usage = CommandLineRequests::usage();
    // A page counts as offered when the help has its name followed by a dash, and that must agree
    // with the row's made flag in both directions.
    for (const SheetPageKindRow& row : kSheetPageKinds) {
        // The pages that can be asked for, and only those.
        QCOMPARE(usage.contains(QString::fromLatin1(row.name) + QStringLiteral(" — ")), row.made);
    }
}

void CommandLineTest::wrongArgumentsAndBadFilesFail_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Takes the arguments as UTF-8, so a row can hold Cyrillic names as they are written here.
    const auto args = [](std::initializer_list<const char*> list) {
        QStringList arguments;
        for (const char* argument : list) {
            arguments.append(QString::fromUtf8(argument));
        }
        return arguments;
    };
    const QString hint = QStringLiteral("Справка: quorvane --help");
    // Arguments.
    QTest::newRow("no form") << args({"--paper", "A3"})
                             << QStringLiteral("нужен --export или --sight");
    QTest::newRow("unknown option") << args({"--expotr", "a.png", "rich.qvfield"})
                                    << QStringLiteral("Неизвестный параметр «--expotr»");
    QTest::newRow("unknown one-dash option") << args({"--export", "a.png", "-x", "rich.qvfield"})
                                             << QStringLiteral("Неизвестный параметр «-x»");
    QTest::newRow("no OUT") << args({"--export"})
                            << QStringLiteral("После --export нужно значение");
    // The option after --export must not be swallowed as the name of the output.
    QTest::newRow("no OUT before an option") << args({"--export", "--unit", "m", "rich.qvfield"})
                                             << QStringLiteral("После --export нужно значение");
    QTest::newRow("no layout") << args({"--export", "a.png"})
                               << QStringLiteral("Не назван файл схемы");
    QTest::newRow("two layouts") << args({"--export", "a.png", "rich.qvfield", "sight.qvfield"})
                                 << QStringLiteral("Лишний параметр «sight.qvfield»");
    QTest::newRow("unknown extension") << args({"--export", "a.bmp", "rich.qvfield"})
                                       << QStringLiteral("на .jpg, .jpeg, .png или .pdf");
    QTest::newRow("no extension") << args({"--export", "sheet", "rich.qvfield"})
                                  << QStringLiteral("на .jpg, .jpeg, .png или .pdf");
    QTest::newRow("both forms") << args({"--export", "a.png", "rich.qvfield", "--sight",
                                         "rich.qvfield"})
                                << QStringLiteral("нельзя просить вместе");
    QTest::newRow("an option twice")
        << args({"--export", "a.pdf", "rich.qvfield", "--unit", "m", "--unit", "ft"})
        << QStringLiteral("--unit указан дважды");
    QTest::newRow("paper for a picture")
        << args({"--export", "a.png", "rich.qvfield", "--paper", "A3"})
        << QStringLiteral("--paper относится только к PDF");
    QTest::newRow("pages for a picture")
        << args({"--export", "a.jpg", "rich.qvfield", "--pages", "sheet"})
        << QStringLiteral("--pages относится только к PDF");
    QTest::newRow("paper A5") << args({"--export", "a.pdf", "rich.qvfield", "--paper", "A5"})
                              << QStringLiteral("Бумага «A5» не подходит");
    QTest::newRow("unit km") << args({"--export", "a.pdf", "rich.qvfield", "--unit", "km"})
                             << QStringLiteral("Единица длины «km» не подходит");
    QTest::newRow("unknown page") << args({"--export", "a.pdf", "rich.qvfield", "--pages",
                                           "sheet,map"})
                                  << QStringLiteral("Неизвестная страница «map»");
    // The comma at the end leaves an empty name after it. It is refused like an unknown page, with
    // nothing between the quotes of the message.
    QTest::newRow("an empty page")
        << args({"--export", "a.pdf", "rich.qvfield", "--pages", "sheet,"})
        << QStringLiteral("Неизвестная страница «»");
    // From here some options are known but belong to the other form or need something more; the
    // message says so and does not call them unknown.
    QTest::newRow("a sight option for export")
        << args({"--export", "a.pdf", "rich.qvfield", "--from", "300,500"})
        << QStringLiteral("--from не относится к --export");
    QTest::newRow("an eye height without the sight pages")
        << args({"--export", "a.pdf", "rich.qvfield", "--eye", "1.7"})
        << QStringLiteral("--eye для --export относится только к страницам обзора");
    QTest::newRow("an eye height for a picture")
        << args({"--export", "a.jpg", "rich.qvfield", "--eye", "1.7"})
        << QStringLiteral("--eye для --export относится только к страницам обзора");
    // The sight pages are asked for here, so --eye itself is allowed and it is the value that is
    // refused.
    QTest::newRow("an eye height of nothing for the sight pages")
        << args({"--export", "a.pdf", "rich.qvfield", "--pages", "sight", "--eye", "0"})
        << QStringLiteral("После --eye нужна высота глаз в метрах");
    QTest::newRow("an export option for sight")
        << args({"--sight", "rich.qvfield", "--from", "300,500", "--eye", "1.7", "--unit", "ft"})
        << QStringLiteral("--unit не относится к --sight");
    QTest::newRow("sight without --from")
        << args({"--sight", "rich.qvfield", "--eye", "1.7"}) << QStringLiteral("нужен и --from");
    QTest::newRow("sight without --eye") << args({"--sight", "rich.qvfield", "--from", "300,500"})
                                         << QStringLiteral("нужен и --eye");
    QTest::newRow("sight with a file more")
        << args({"--sight", "rich.qvfield", "sight.qvfield", "--from", "300,500", "--eye", "1"})
        << QStringLiteral("Лишний параметр «sight.qvfield»");
    // The limits are part of the message, so the text changes with the field's geometry. Points on
    // the limits are allowed: sightIsTheEnginesAnswer() looks from x 53, y 50 and from x 1282.
    const QString outside = QStringLiteral("вне игровой зоны: x от 53 до 1282, y от 50 до 1032");
    // A tenth of a unit over the left limit of 53, so rounding the number before the check would
    // let it in.
    QTest::newRow("--from left of the area")
        << args({"--sight", "rich.qvfield", "--from", "52.9,500", "--eye", "1"}) << outside;
    QTest::newRow("--from below the area")
        << args({"--sight", "rich.qvfield", "--from", "600,1040", "--eye", "1"}) << outside;
    QTest::newRow("--from one number")
        << args({"--sight", "rich.qvfield", "--from", "600", "--eye", "1"})
        << QStringLiteral("нужна точка поля X,Y");
    QTest::newRow("--from three numbers")
        << args({"--sight", "rich.qvfield", "--from", "600,500,1", "--eye", "1"})
        << QStringLiteral("нужна точка поля X,Y");
    // The commas separate the numbers, so "600,5,500" is three of them and not the point 600.5,
    // 500.
    QTest::newRow("--from with a decimal comma")
        << args({"--sight", "rich.qvfield", "--from", "600,5,500", "--eye", "1"})
        << QStringLiteral("нужна точка поля X,Y");
    QTest::newRow("--from not numbers")
        << args({"--sight", "rich.qvfield", "--from", "x,y", "--eye", "1"})
        << QStringLiteral("нужна точка поля X,Y");
    // Qt's conversion reads "inf" as a number, so a check that the text is a number is not enough.
    QTest::newRow("--from infinite")
        << args({"--sight", "rich.qvfield", "--from", "inf,500", "--eye", "1"})
        << QStringLiteral("нужна точка поля X,Y");
    const QString eye = QStringLiteral("После --eye нужна высота глаз в метрах, больше нуля");
    // "nan" and "inf" convert without an error, and NaN passes a test for being zero or less, so
    // each needs its own refusal. "1,7" has a comma where the program wants a point.
    for (const char* height : {"0", "-1.7", "abc", "nan", "inf", "1,7"}) {
        QTest::addRow("--eye %s", height)
            << args({"--sight", "rich.qvfield", "--from", "300,500", "--eye", height}) << eye;
    }
    // Files.
    const QString cannotOpen = QStringLiteral("Не удалось открыть файл «missing.qvfield»");
    // Both forms must give the same message for a layout that isn't there.
    QTest::newRow("export a missing layout")
        << args({"--export", "a.png", "missing.qvfield"}) << cannotOpen;
    QTest::newRow("sight of a missing layout")
        << args({"--sight", "missing.qvfield", "--from", "300,500", "--eye", "1"}) << cannotOpen;
    QTest::newRow("a folder for a layout")
        << args({"--export", "a.png", "folder.qvfield"}) << QStringLiteral("folder.qvfield");
    // Seen as a failure with a message and status 1. A wait for the FIFO's writer would end in
    // status -1 instead.
    QTest::newRow("a FIFO for a layout")
        << args({"--sight", "fifo.qvfield", "--from", "300,500", "--eye", "1"})
        << QStringLiteral("fifo.qvfield");
    QTest::newRow("not JSON") << args({"--export", "a.pdf", "not-json.qvfield"})
                              << QStringLiteral("он не в формате JSON");
    QTest::newRow("an unknown kind")
        << args({"--sight", "unknown-kind.qvfield", "--from", "300,500", "--eye", "1"})
        << QStringLiteral("неизвестная фигура «Zz»");
    QTest::newRow("a height no bunker has")
        << args({"--export", "a.jpg", "high.qvfield"})
        << QStringLiteral("Высота фигуры «SD» должна быть от 0,1 до 10 м");
    QTest::newRow("a start off the field")
        << args({"--sight", "start-off.qvfield", "--from", "300,500", "--eye", "1"})
        << QStringLiteral("Точка старта слева лежит за пределами игровой зоны");
    QTest::newRow("a layout without figures") << args({"--export", "a.png", "empty.qvfield"})
                                              << QStringLiteral("в схеме нет ни одной фигуры");
    QTest::newRow("OUT in a missing folder")
        << args({"--export", "gone/a.png", "rich.qvfield"})
        << QStringLiteral("Не удалось сохранить изображение: папка не существует");
    // New files cannot be made in /proc even by root, so the row holds whichever user runs the
    // tests; a folder with its write permission taken away would not stop root.
    QTest::newRow("OUT where nothing can be written")
        << args({"--export", "/proc/quorvane-sheet.pdf", "rich.qvfield"})
        << QStringLiteral("Не удалось сохранить изображение: в папку нельзя записать");
    QTest::newRow("OUT a folder")
        << args({"--export", "folder.png", "rich.qvfield"})
        << QStringLiteral("Не удалось сохранить изображение: по этому пути находится папка");
    // The output and the layout are one file. The bytes compared in the test show that it was left
    // alone.
    QTest::newRow("OUT the layout itself")
        << args({"--export", "layout.png", "layout.png"}) << QStringLiteral("в сам файл схемы");
    Q_UNUSED(hint);
}

// One line on standard error saying why, nothing on standard output,
// status 1, and no file made or changed.
void CommandLineTest::wrongArgumentsAndBadFilesFail() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // Taken before the run, since the folder's contents are shared by the rows. Names alone would
    // miss a file overwritten in place, so the bytes of layout.png, the one layout given as an
    // output, are kept too.
    const QStringList before = everythingUnder(work_.path());
    const QByteArray layoutBefore = fileBytes(path(QStringLiteral("layout.png")));
    const Run result = run(arguments);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QByteArray());
    const QString error = QString::fromUtf8(result.err);
    QVERIFY2(error.startsWith(QStringLiteral("quorvane: ")), qPrintable(error));
    // Ending with a line break and having exactly one means a single complete line.
    QVERIFY2(error.endsWith(QLatin1Char('\n')) && error.count(QLatin1Char('\n')) == 1,
             qPrintable(error));
    // The rows give the telling part of the message, not the whole line.
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(everythingUnder(work_.path()), before);
    QCOMPARE(fileBytes(path(QStringLiteral("layout.png"))), layoutBefore);
}

void CommandLineTest::exportIsTheWindowsExport_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<LengthUnit>("unit");
    QTest::addColumn<SheetPaper>("paper");
    QTest::addColumn<bool>("withSetUpPages");
    QTest::addColumn<bool>("withSightPages");
    QTest::addColumn<bool>("withPlayersPage");
    const QStringList none;
    // The page flags and the paper matter for PDF rows alone; for a picture the test does not pass
    // them to the window.
    QTest::newRow("JPEG") << QStringLiteral("sheet.jpg") << none << LengthUnit::metres
                          << SheetPaper::A4 << true << false << false;
    QTest::newRow("JPEG in feet") << QStringLiteral("sheet.jpeg")
                                  << QStringList{QStringLiteral("--unit"), QStringLiteral("ft")}
                                  << LengthUnit::feet << SheetPaper::A4 << true << false << false;
    QTest::newRow("PNG") << QStringLiteral("sheet.png") << none << LengthUnit::metres
                         << SheetPaper::A4 << true << false << false;
    QTest::newRow("PDF as the dialog offers it first")
        << QStringLiteral("sheet.pdf") << none << LengthUnit::metres << SheetPaper::A4 << true
        << false << false;
    QTest::newRow("PDF on A3 in feet, the sheet alone")
        << QStringLiteral("sheet.pdf")
        << QStringList{QStringLiteral("--paper"), QStringLiteral("A3"),
                       QStringLiteral("--unit"),  QStringLiteral("ft"),
                       QStringLiteral("--pages"), QStringLiteral("sheet")}
        << LengthUnit::feet << SheetPaper::A3 << false << false << false;
    QTest::newRow("PDF on A3 with the set-up pages")
        << QStringLiteral("sheet.pdf")
        << QStringList{QStringLiteral("--paper=A3"), QStringLiteral("--pages=sheet,setup")}
        << LengthUnit::metres << SheetPaper::A3 << true << false << false;
    QTest::newRow("PDF with the sight pages")
        << QStringLiteral("sheet.pdf")
        << QStringList{QStringLiteral("--pages"), QStringLiteral("sheet,sight")}
        << LengthUnit::metres << SheetPaper::A4 << false << true << false;
    QTest::newRow("PDF with the players' page")
        << QStringLiteral("sheet.pdf")
        << QStringList{QStringLiteral("--pages"), QStringLiteral("sheet,players")}
        << LengthUnit::metres << SheetPaper::A4 << false << false << true;
    // The pages are asked for out of order, and the flags for the window carry no order, so equal
    // bytes mean that the program puts them in its own.
    QTest::newRow("PDF on A3 in feet with every page")
        << QStringLiteral("sheet.pdf")
        << QStringList{QStringLiteral("--paper=A3"), QStringLiteral("--unit=ft"),
                       QStringLiteral("--pages=sight,players,setup,sheet")}
        << LengthUnit::feet << SheetPaper::A3 << true << true << true;
}

// The bytes the window's command writes for the same layout, opened the
// way `quorvane LAYOUT` opens it.
void CommandLineTest::exportIsTheWindowsExport() {
    QFETCH(QString, output);
    QFETCH(QStringList, options);
    QFETCH(LengthUnit, unit);
    QFETCH(SheetPaper, paper);
    QFETCH(bool, withSetUpPages);
    QFETCH(bool, withSightPages);
    QFETCH(bool, withPlayersPage);
    const QString layout = path(QStringLiteral("rich.qvfield"));
    const bool pdf = output.endsWith(QLatin1String(".pdf"));
    QByteArray windows;
    {
        // The window lives in this block alone: it is closed and gone before the child starts, and
        // only the bytes it wrote are kept.
        MainWindowFixture fixture;
        TmainForm& window = fixture.window();
        window.openAtStart(layout);
        // Shows that the layout came back from the file whole. Otherwise the window and the child
        // could agree on a sheet that lacks part of it.
        QCOMPARE(window.layoutDocument().document(), richLayout());
        window.setLengthUnit(unit);
        const QString written = path(QStringLiteral("window-") + output);
        if (pdf) {
            // The answers for the save dialog are laid ready before the click that starts the
            // export.
            fixture.pdfPath = written;
            fixture.pdfPaper = paper;
            fixture.pdfWithCrewPages = withSetUpPages;
            fixture.pdfWithSightPages = withSightPages;
            fixture.pdfWithPlayersPage = withPlayersPage;
            window.exportPdfBtnClick();
        } else {
            fixture.exportPath = written;
            fixture.exportFormat = output.endsWith(QLatin1String(".png")) ? SheetFileFormat::Png
                                                                          : SheetFileFormat::Jpeg;
            window.exportFieldBtnClick();
        }
        QCOMPARE(fixture.errors, QStringList());
        windows = fileBytes(written);
        QFile::remove(written);
    }
    // An unread file would be an empty array, and two of those would compare as equal.
    QVERIFY(!windows.isEmpty());

    const QString target = path(QStringLiteral("out/") + output);
    const Run result = run(QStringList{QStringLiteral("--export"), target, layout} + options);
    QCOMPARE(QString::fromUtf8(result.err), QString());
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QByteArray());
    QByteArray written = fileBytes(target);
    // Removed before the bytes are compared: several rows write the same sheet.pdf, and a failed
    // comparison must not leave it for the next one.
    QFile::remove(target);
    if (pdf) {
        // Makes sure that there is a date to blank out. Both documents then go through the same
        // replacement, and any other difference still shows.
        QVERIFY(written.contains("/CreationDate"));
        written = withoutCreationDate(written);
        windows = withoutCreationDate(windows);
    }
    // Reports the two sizes, as the bytes of a picture or a PDF would be of no use in a message.
    QVERIFY2(written == windows, qPrintable(QStringLiteral("%1 bytes against the window's %2")
                                                .arg(written.size())
                                                .arg(windows.size())));
}

// The "Обзор" pages from the command line: seen at the eye height asked
// for, their breakout run at the speed the user's settings remember, read
// and never written; with no settings, at 6 m/s.
void CommandLineTest::sightPagesRunAtTheRememberedSpeed() {
    const QString layout = path(QStringLiteral("rich.qvfield"));
    const QString pdf = path(QStringLiteral("out/sight.pdf"));
    // Exports the sight pages and returns the first page's text on one line, so a phrase is found
    // even where the page breaks it. A failed run gives an empty text, which fails the checks that
    // follow.
    const auto sightText = [&](const QStringList& options) {
        const Run result = run(QStringList{QStringLiteral("--export"), pdf, layout,
                                           QStringLiteral("--pages"), QStringLiteral("sight")} +
                               options);
        const QString text = result.status == 0 ? pdfText(pdf, 1, 1).simplified() : QString();
        QFile::remove(pdf);
        return text;
    };
    // Nothing has been stored in the child's home yet, so both the eye height and the speed are
    // the defaults.
    QString text = sightText({});
    QVERIFY2(text.contains(QStringLiteral("Старт слева, с колена (1,0 м): видно ")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("бег 6,0 м/с")), qPrintable(text));

    // Where the child's settings live: its home's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       home_.filePath(QStringLiteral(".config")));
    // Written by this process into the .config folder under home_. The child looks there because
    // its HOME is home_ and run() takes XDG_CONFIG_HOME away.
    BreakoutSpeedSetting::setSpeed(4.5);
    const QString settingsFile = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                           QString::fromUtf8(qv::settings::kSettingsOrganisation),
                                           QString::fromUtf8(qv::settings::kSettingsApplication))
                                     .fileName();
    // If the path had not taken effect, the speed would have gone to other settings and the child
    // would never see it.
    QVERIFY2(settingsFile.startsWith(home_.path()), qPrintable(settingsFile));
    const QByteArray settings = fileBytes(settingsFile);
    text = sightText({QStringLiteral("--eye"), QStringLiteral("1.7")});
    // Compared byte for byte, so even rewriting the same speed in another form would count as a
    // write.
    QCOMPARE(fileBytes(settingsFile), settings);
    // Comes before the last checks, because a failed check leaves the function at once: the folder
    // would stay and make cleanup() fail for this test and the ones after it.
    QVERIFY(QDir(home_.filePath(QStringLiteral(".config"))).removeRecursively());
    QVERIFY2(text.contains(QStringLiteral("Старт слева, стоя (1,7 м): видно ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("бег 4,5 м/с")), qPrintable(text));
}

// The set-up pages without the sheet: the pages that come after the sheet
// in the full document, numbered among themselves.
void CommandLineTest::setUpPagesAlone() {
    const QString layout = path(QStringLiteral("rich.qvfield"));
    const QString full = path(QStringLiteral("out/full.pdf"));
    const QString alone = path(QStringLiteral("out/alone.pdf"));
    QCOMPARE(run({QStringLiteral("--export"), full, layout}).status, 0);
    QCOMPARE(run({QStringLiteral("--export"), alone, layout, QStringLiteral("--pages"),
                  QStringLiteral("setup")})
                 .status,
             0);
    // Gives -1 when pdfinfo fails or prints no page count, so that the check for at least two
    // pages stops the test.
    const auto pageCount = [](const QString& pdf) {
        const QString info = QString::fromUtf8(runPopplerTool("pdfinfo", {pdf}).value_or(""));
        const QRegularExpressionMatch pages =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        return pages.hasMatch() ? pages.captured(1).toInt() : -1;
    };
    const int fullPages = pageCount(full);
    // There must be a page after the sheet, or there would be nothing to compare.
    QVERIFY(fullPages >= 2);
    // The sheet takes one page. In a full document of three pages, pages 2 and 3 are the ones that
    // come alone as 1 and 2.
    QCOMPARE(pageCount(alone), fullPages - 1);
    // Alike but for the page numbers (a page alone has none).
    static const QRegularExpression number(QStringLiteral("^\\d+ ?/ ?\\d+\\n"),
                                           QRegularExpression::MultilineOption);
    // Takes out lines such as "2 / 3", since the same page has another number in each document.
    const QString aloneText = pdfText(alone, 1, fullPages - 1).replace(number, QString());
    // Makes sure that the text was really read; two empty texts would be equal below.
    QVERIFY(aloneText.contains(QStringLiteral("Расстановка")));
    QCOMPARE(aloneText.simplified(),
             pdfText(full, 2, fullPages).replace(number, QString()).simplified());
    QFile::remove(full);
    QFile::remove(alone);
}

void CommandLineTest::sightIsTheEnginesAnswer_data() {
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<double>("eye");
    // The index of a figure that must not be seen at all, or -1 for none: the loop starts at 0, so
    // -1 matches no figure.
    QTest::addColumn<int>("hidden");
    QTest::newRow("standing behind the M") << QPointF(100, 541) << 1.7 << 1;
    QTest::newRow("kneeling behind the M") << QPointF(100, 541) << 1.0 << 1;
    QTest::newRow("lying at the right start") << QPointF(1282, 541) << 0.4 << -1;
    // A point exactly on two limits of the area is still inside it.
    QTest::newRow("on the area's corner") << QPointF(53, 50) << 2.2 << -1;
    // x 300 is where the M's box begins, so the eye is at the very edge of a figure.
    QTest::newRow("pressed against the M") << QPointF(300, 541) << 1.7 << -1;
}

// The program's JSON is the engine's for the same layout, heights from the
// layout's own, byte for byte; and it reads as the page promises.
void CommandLineTest::sightIsTheEnginesAnswer() {
    QFETCH(QPointF, from);
    QFETCH(double, eye);
    QFETCH(int, hidden);
    // The numbers are written with up to six significant digits, which is enough for these values
    // to be read back as the same doubles. The layout has no path because the child runs in the
    // work folder.
    const Run result =
        run({QStringLiteral("--sight"), QStringLiteral("sight.qvfield"), QStringLiteral("--from"),
             QStringLiteral("%1,%2").arg(from.x()).arg(from.y()), QStringLiteral("--eye"),
             QString::number(eye)});
    QCOMPARE(QString::fromUtf8(result.err), QString());
    QCOMPARE(result.status, 0);

    const FieldDocument document = sightLayout();
    ShownFigureFootprints footprints;
    // Built from the layout in memory, while the child reads it from the file, so equal answers
    // also show that figures and heights come through the file unchanged.
    const qv::sight::SightScene scene(
        FieldGeometry().sightArea(),
        footprints.sightFigures(document.figures, document.sight.heights()));
    // The bytes are compared, so the order of the keys and the way numbers are written count as
    // well as the values.
    QCOMPARE(result.out, qv::sight::SightJson::write(scene, scene.look(from, eye)));

    QJsonParseError error;
    const QJsonObject answer = QJsonDocument::fromJson(result.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(answer.value(QStringLiteral("from")).toArray(), (QJsonArray{from.x(), from.y()}));
    QCOMPARE(answer.value(QStringLiteral("eye")).toDouble(), eye);
    // A missing or wrongly typed value becomes -1 and fails the range below; a default of 0 would
    // be taken for a real share in the figures' own check further down.
    const double share = answer.value(QStringLiteral("visibleShare")).toDouble(-1);
    QVERIFY(share > 0 && share <= 1);
    const QJsonArray figures = answer.value(QStringLiteral("figures")).toArray();
    QCOMPARE(figures.size(), qsizetype(document.figures.size()));
    // The answer keeps the layout's order, so the figure at i is compared with the layout's figure
    // at i.
    for (qsizetype i = 0; i < figures.size(); ++i) {
        const QJsonObject figure = figures.at(i).toObject();
        const QString code = document.figures[std::size_t(i)].code;
        QCOMPARE(figure.value(QStringLiteral("index")).toInt(-1), int(i));
        QCOMPARE(figure.value(QStringLiteral("code")).toString(), code);
        const double height = figure.value(QStringLiteral("height")).toDouble();
        // The layout's own height where it sets one, 2.5 m for the brick, otherwise the table's.
        // The codes are all known kinds, so there is a height to dereference.
        QCOMPARE(height, *document.sight.heights().height(code));
        const double seen = figure.value(QStringLiteral("visibleShare")).toDouble(-1);
        QVERIFY2(seen >= 0 && seen <= 1, qPrintable(code));
        // An outline needs three corners to enclose anything.
        QVERIFY(figure.value(QStringLiteral("outline")).toArray().size() >= 3);
        if (i == hidden) {
            QCOMPARE(seen, 0.0);
        }
    }
    // The brick is 2.5 m high in this layout, so it hides even a standing
    // player: the layout's height, not the table's 1.2 m.
    QVERIFY(figures.at(3).toObject().value(QStringLiteral("blocks")).toBool());
    QCOMPARE(figures.at(3).toObject().value(QStringLiteral("height")).toDouble(), 2.5);
}

// The window opened by the export test needs a full application, so the main without a GUI would
// not do here.
QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
