// The layout file: what it holds, what it refuses, and how it is written.
#include "base/AppError.h"
#include "base/WriteFailureText.h"
#include "editing/files/FieldDocumentFile.h"
#include "editing/files/FieldDocumentFormat.h"
#include "field/pictures/FigureTurn.h"
#include "layout/FigureKindTable.h"
#include "support/PngBytes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The shared valid layout behind most tests. Order and steps matter: changeFigure edits figures by
// index, and the expected boxes depend on the turn. Steps 0 and 6 keep the plain square side (68
// and 29), while GM at step 3 is turned askew and needs the larger box of 238.
FieldDocument sampleDocument() {
    FieldDocument document;
    document.figures = {{QStringLiteral("Br"), QRect(100, 120, 68, 68), 0},
                        {QStringLiteral("GM"), QRect(400, 300, 238, 238), 3},
                        {QStringLiteral("Tr"), QRect(1250, 1000, 29, 29), 6}};
    document.eventName = QStringLiteral("Кубок Вероны");
    document.eventLocation = QStringLiteral("12 мая, Верона");
    document.labelsTransparent = false;
    QImage logo(800, 200, QImage::Format_ARGB32);
    logo.fill(QColor(200, 30, 30, 128));
    // The document carries the logo as encoded PNG bytes, not as an image, so round trips compare
    // those bytes.
    document.logoPng = pngBytes(logo);
    return document;
}

// The sample as JSON, with one change made by edit.
QByteArray sampleWith(const std::function<void(QJsonObject&)>& edit) {
    // Starting from the program's own output means that the edit is the only thing wrong with the
    // result, so a refusal can be put down to it.
    QJsonObject root =
        QJsonDocument::fromJson(FieldDocumentFormat::toJson(sampleDocument())).object();
    edit(root);
    return QJsonDocument(root).toJson();
}

// Builds an edit for sampleWith that sets one key of one figure. The index counts from zero and
// must exist in the sample, that is 0 to 2.
std::function<void(QJsonObject&)> changeFigure(int index, const QString& key,
                                               const QJsonValue& value) {
    // Captures by copy because the edit runs after this function has returned, when references to
    // its arguments could be dangling.
    return [=](QJsonObject& root) {
        QJsonArray figures = root.value(QStringLiteral("figures")).toArray();
        QJsonObject figure = figures.at(index).toObject();
        figure.insert(key, value);
        // toArray and toObject return copies, so the figure has to be put back into the array and
        // the array back into the root; otherwise the edit would be lost.
        figures.replace(index, figure);
        root.insert(QStringLiteral("figures"), figures);
    };
}

// An unreadable file gives an empty string, the same as an empty file, so callers that care check
// for emptiness.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Limits the size of files this process may write while it lives.
class FileSizeLimit {
public:
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error instead, and the code under test can report it. The
    // signal is therefore silenced before the limit drops.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard one stays as saved, which lets an ordinary
        // process raise the soft limit again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // Undone in reverse order: the limit goes back first, so there is no moment when the low
        // limit meets the default, fatal signal handling.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the limit when it died, while the first object still counted on it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

QString sourceRoot() {
    // The environment variable wins over the path built in at compile time, so the tests can run
    // against a source tree that lies elsewhere.
    return qEnvironmentVariable("QV_SOURCE_DIR", QStringLiteral(QV_SOURCE_DIR_FALLBACK));
}

// The page that describes the format to people who write layouts by script.
QString formatPage() {
    return readAll(sourceRoot() + QStringLiteral("/docs/qvfield-format.md"));
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, if there is one. The class has no fields, and tests that touch the disk make their own
// temporary folder, so no test relies on another having run.
class FieldDocumentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripKeepsEverything();
    void theFileIsSelfDescribing();
    void damagedFilesAreRefused_data();
    void damagedFilesAreRefused();
    void oversizedFilesAreRefusedUnread();
    void failedSaveLeavesTheFileAsItWas();
    void failedSaveSaysWhyInRussian_data();
    void failedSaveSaysWhyInRussian();
    void commonCausesHaveTheirOwnWords();
    void savingKeepsLinksAndPermissions();
    void documentedExampleIsWhatTheProgramWrites();
    void documentedKindTableMatchesTheProgram();
};

void FieldDocumentTest::roundTripKeepsEverything() {
    const FieldDocument document = sampleDocument();
    QCOMPARE(FieldDocumentFormat::fromJson(FieldDocumentFormat::toJson(document)), document);
    // A default document covers the other end: nothing has been filled in, and it must still read
    // back equal.
    FieldDocument plain;
    QCOMPARE(FieldDocumentFormat::fromJson(FieldDocumentFormat::toJson(plain)), plain);
}

void FieldDocumentTest::theFileIsSelfDescribing() {
    const QJsonObject root =
        QJsonDocument::fromJson(FieldDocumentFormat::toJson(sampleDocument())).object();
    QCOMPARE(root.value(QStringLiteral("format")).toString(),
             QStringLiteral("quorvane-field-layout"));
    QCOMPARE(root.value(QStringLiteral("version")).toInt(), 1);
    QCOMPARE(root.value(QStringLiteral("plan")).toString(), QStringLiteral("builtin-150x120ft"));
    // The second figure is the turned one, so this also pins down that the list keeps its order
    // and that the box is stored as x, y, width and height after turning.
    const QJsonObject second = root.value(QStringLiteral("figures")).toArray().at(1).toObject();
    QCOMPARE(second.value(QStringLiteral("code")).toString(), QStringLiteral("GM"));
    QCOMPARE(second.value(QStringLiteral("box")).toArray(), (QJsonArray{400, 300, 238, 238}));
    QCOMPARE(second.value(QStringLiteral("step")).toInt(), 3);
    QCOMPARE(root.value(QStringLiteral("labels")).toString(), QStringLiteral("white"));
    QCOMPARE(
        root.value(QStringLiteral("event")).toObject().value(QStringLiteral("name")).toString(),
        QStringLiteral("Кубок Вероны"));
}

// Each row pairs a file with a fragment of the expected message. The fragment matters as much as
// the refusal: it shows that the intended check fired and not some other one.
void FieldDocumentTest::damagedFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("PK\x03\x04 this is a zip")
                              << QStringLiteral("не в формате JSON");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("не в формате JSON");
    // Valid JSON, but the top level has to be an object, so it gets the same answer as text that
    // does not parse.
    QTest::newRow("JSON array") << QByteArray("[1, 2]") << QStringLiteral("не в формате JSON");
    QTest::newRow("wrong format name") << sampleWith([](QJsonObject& root) {
        root.insert(QStringLiteral("format"), QStringLiteral("svg"));
    }) << QStringLiteral("Это не файл схемы Quorvane");
    QTest::newRow("newer version")
        << sampleWith([](QJsonObject& root) { root.insert(QStringLiteral("version"), 2); })
        << QStringLiteral("более новой версией программы (формат 2)");
    QTest::newRow("unknown plan") << sampleWith([](QJsonObject& root) {
        root.insert(QStringLiteral("plan"), QStringLiteral("speedball"));
    }) << QStringLiteral("неизвестном плане поля «speedball»");
    // Index 1 in the array is figure №2 in the message, because the user's numbering starts at
    // one.
    QTest::newRow("unknown kind") << sampleWith(changeFigure(1, QStringLiteral("code"),
                                                             QStringLiteral("Zz")))
                                  << QStringLiteral("неизвестная фигура «Zz» (фигура №2)");
    // Codes are case sensitive: "br" is not taken for "Br".
    QTest::newRow("code in other case")
        << sampleWith(changeFigure(0, QStringLiteral("code"), QStringLiteral("br")))
        << QStringLiteral("неизвестная фигура «br»");
    // Eight is the first value past the end, as steps run from 0 to 7.
    QTest::newRow("step 8") << sampleWith(changeFigure(0, QStringLiteral("step"), 8))
                            << QStringLiteral("от 0 до 7, а у фигура №1 он 8");
    QTest::newRow("step -1") << sampleWith(changeFigure(0, QStringLiteral("step"), -1))
                             << QStringLiteral("от 0 до 7");
    // 1.5 lies within 0 to 7, so only a separate check for whole numbers can refuse it with this
    // message.
    QTest::newRow("step not whole") << sampleWith(changeFigure(0, QStringLiteral("step"), 1.5))
                                    << QStringLiteral("не целое число");
    // The box keeps its proper size of 68, so only its place is wrong: it would reach x = 1400 +
    // 68 = 1468.
    QTest::newRow("box outside the field")
        << sampleWith(changeFigure(0, QStringLiteral("box"), QJsonArray{1400, 100, 68, 68}))
        << QStringLiteral("за пределами поля (фигура №1)");
    // From y = -68 with height 68 the box ends at 0, so it lies wholly above the top edge.
    QTest::newRow("box above the field")
        << sampleWith(changeFigure(0, QStringLiteral("box"), QJsonArray{100, -68, 68, 68}))
        << QStringLiteral("за пределами поля");
    QTest::newRow("box of another kind's size")
        << sampleWith(changeFigure(0, QStringLiteral("box"), QJsonArray{100, 100, 72, 72}))
        << QStringLiteral("ожидается 68×68");
    // GM stands at step 3, where the box must hold the square turned askew: 168 times the square
    // root of two is about 237.6, hence 238. The unturned side of 168 is refused although the kind
    // is right.
    QTest::newRow("turned box left unturned")
        << sampleWith(changeFigure(1, QStringLiteral("box"), QJsonArray{400, 300, 168, 168}))
        << QStringLiteral("ожидается 238×238");
    QTest::newRow("box of three numbers")
        << sampleWith(changeFigure(0, QStringLiteral("box"), QJsonArray{100, 100, 68}))
        << QStringLiteral("не четыре числа");
    // Every figure here is valid by itself and all share one place, so the count, one over the
    // limit of 512, is what gets refused.
    QTest::newRow("513 figures") << sampleWith([](QJsonObject& root) {
        QJsonArray figures;
        for (int i = 0; i < 513; ++i) {
            figures.append(QJsonObject{{QStringLiteral("code"), QStringLiteral("Tr")},
                                       {QStringLiteral("box"), QJsonArray{100, 100, 29, 29}},
                                       {QStringLiteral("step"), 0}});
        }
        root.insert(QStringLiteral("figures"), figures);
    }) << QStringLiteral("В схеме 513 фигур, а на поле помещается не больше 512");
    QTest::newRow("no figure list")
        << sampleWith([](QJsonObject& root) { root.remove(QStringLiteral("figures")); })
        << QStringLiteral("нет списка фигур");
    // The text is proper base64 and the bytes begin like a PNG, so neither of those tests is
    // enough: the picture itself has to decode.
    QTest::newRow("damaged logo") << sampleWith([](QJsonObject& root) {
        root.insert(
            QStringLiteral("logo"),
            QJsonObject{{QStringLiteral("png"),
                         QString::fromLatin1(QByteArray("\x89PNG\r\n\x1a\n garbage").toBase64())}});
    }) << QStringLiteral("Логотип в схеме повреждён");
    // Qt's default base64 decoding skips characters outside the alphabet, so without a strict
    // check "%%%" would quietly become empty data.
    QTest::newRow("logo not base64") << sampleWith([](QJsonObject& root) {
        root.insert(QStringLiteral("logo"),
                    QJsonObject{{QStringLiteral("png"), QStringLiteral("%%%")}});
    }) << QStringLiteral("Логотип в схеме повреждён");
    // 43 characters, one more than allowed. The other event field is left empty so that it cannot
    // cause the refusal.
    QTest::newRow("event name too long") << sampleWith([](QJsonObject& root) {
        root.insert(QStringLiteral("event"),
                    QJsonObject{{QStringLiteral("name"), QString(43, QLatin1Char('x'))},
                                {QStringLiteral("dateAndPlace"), QString()}});
    }) << QStringLiteral("Название события длиннее 42 знаков");
    QTest::newRow("unknown label mode") << sampleWith([](QJsonObject& root) {
        root.insert(QStringLiteral("labels"), QStringLiteral("pink"));
    }) << QStringLiteral("фон имён фигур");
}

void FieldDocumentTest::damagedFilesAreRefused() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    try {
        FieldDocumentFormat::fromJson(file);
        // Reached only when nothing was thrown. QFAIL returns from the test, so an accepted file
        // cannot pass unnoticed.
        QFAIL("accepted");
    } catch (const AppError& error) {
        QVERIFY2(error.text().contains(message), qPrintable(error.text()));
    }
}

void FieldDocumentTest::oversizedFilesAreRefusedUnread() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.qvfield"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Sparse: the size is there without writing the bytes.
    QVERIFY(file.resize(FieldDocumentFormat::maxFileBytes + 1));
    file.close();
    // The content is not JSON either, so the exact message about size shows that the size is
    // judged before any parsing.
    try {
        FieldDocumentFile::read(path);
        QFAIL("read");
    } catch (const AppError& error) {
        QCOMPARE(error.text(), QStringLiteral("Файл слишком большой для схемы."));
    }
}

void FieldDocumentTest::failedSaveLeavesTheFileAsItWas() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("field.qvfield"));
    FieldDocumentFile::write(path, FieldDocument{});
    const QString before = readAll(path);
    QVERIFY(!before.isEmpty());
    {
        // The new file cannot be written whole: the disk is "full" just
        // past the old file's size, as it may be for a user.
        QVERIFY(FieldDocumentFormat::toJson(sampleDocument()).size() > before.size() + 64);
        // The limit lets a write get past the old file's length and then fail partway, which is
        // harder on the saving code than failing at once. The inner block lifts the limit before
        // the checks below, and an early return from a failed check lifts it too.
        const FileSizeLimit limit(rlim_t(before.size() + 64));
        try {
            FieldDocumentFile::write(path, sampleDocument());
            QFAIL("saved");
        } catch (const AppError& error) {
            QVERIFY2(error.text().startsWith(
                         QStringLiteral("Не удалось сохранить схему в «field.qvfield»: "
                                        "файл слишком большой для этого диска.")),
                     qPrintable(error.text()));
        }
    }
    QCOMPARE(readAll(path), before);
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("field.qvfield")});
    // And it opens as it was.
    QCOMPARE(FieldDocumentFile::read(path), FieldDocument{});
}

// The first column selects the obstacle set up by the test, and the second is the expected
// wording, where %1 stands for the folder's path.
void FieldDocumentTest::failedSaveSaysWhyInRussian_data() {
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder gone") << QStringLiteral("folder gone")
                                 << QStringLiteral("папки «%1» больше нет");
    QTest::newRow("folder is a file")
        << QStringLiteral("folder is a file") << QStringLiteral("папки «%1» больше нет");
    QTest::newRow("a folder of that name")
        << QStringLiteral("a folder of that name")
        << QStringLiteral("на месте файла — папка с тем же именем");
    QTest::newRow("no permission")
        << QStringLiteral("no permission") << QStringLiteral("нет прав на запись в папку «%1»");
}

// The reason in words the user reads, the system's own text only as a
// detail after it.
void FieldDocumentTest::failedSaveSaysWhyInRussian() {
    QFETCH(QString, cause);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("папка"));
    QVERIFY(QDir().mkpath(folder));
    // The folder exists at this point and each branch spoils it in its own way. The last branch
    // takes any other cause, so a new row without a branch of its own would be run as "no
    // permission".
    if (cause == QStringLiteral("folder gone")) {
        QVERIFY(QDir(folder).removeRecursively());
    } else if (cause == QStringLiteral("folder is a file")) {
        // From here on the "folder" is an ordinary file, so the path built below runs through
        // something that cannot hold entries.
        folder = dir.filePath(QStringLiteral("файл"));
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (cause == QStringLiteral("a folder of that name")) {
        // The inner folder keeps field.qvfield from being empty, so it could not be cleared away
        // by a plain removal of an empty folder.
        QVERIFY(QDir(folder).mkpath(QStringLiteral("field.qvfield/inside")));
    } else {
        if (geteuid() == 0) {
            QSKIP("permissions do not hold for the superuser");
        }
        // Without the write bit the folder can still be listed and entered, but no new entry can
        // be made in it.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    const QString path = folder + QStringLiteral("/field.qvfield");
    // Stays empty if the save unexpectedly succeeds, and the comparison of the wording then fails.
    QString message;
    try {
        FieldDocumentFile::write(path, sampleDocument());
    } catch (const AppError& error) {
        message = error.text();
    }
    // Write permission comes back before the first check that can return early, so that the
    // temporary folder can be removed. The result is ignored because in the "folder gone" case
    // there is nothing to change.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The message is split at the first blank line: the user's sentence before it, and everything
    // after it as detail.
    const QString said = message.section(QStringLiteral("\n\n"), 0, 0);
    const QString detail = message.section(QStringLiteral("\n\n"), 1);
    // arg is applied only where there is a %1, since Qt prints a warning when the placeholder is
    // absent.
    QCOMPARE(said, QStringLiteral("Не удалось сохранить схему в «field.qvfield»: ") +
                       (reason.contains(QStringLiteral("%1")) ? reason.arg(folder) : reason) +
                       QStringLiteral("."));
    QVERIFY2(detail.startsWith(QStringLiteral("Подробности: ")) &&
                 detail.size() > QStringLiteral("Подробности: ").size(),
             qPrintable(message));
    // Asks for a file rather than for existence, because in one case a folder of that name is
    // rightly still there.
    QVERIFY(!QFileInfo(path).isFile());
    // One file is allowed for the case where the "folder" is itself a file; a second would be a
    // leftover of the save.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() <= 1);
}

// Causes a test cannot bring about on its own machine: a full disk and a
// read-only one. Each common cause has words of its own, without the
// system's English.
void FieldDocumentTest::commonCausesHaveTheirOwnWords() {
    // The path has no Latin letters, so any that turn up in a reason come from its wording and not
    // from the folder.
    const QString folder = QStringLiteral("/схемы");
    QStringList reasons;
    // The order is relied on below: 0 is EACCES, 1 is ENOSPC and 2 is EDQUOT.
    for (const int code : {EACCES, ENOSPC, EDQUOT, EROFS, ENOENT}) {
        const QString reason = WriteFailureText::reason(code, folder);
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        QVERIFY2(!reason.contains(latin), qPrintable(reason));
        reasons.append(reason);
    }
    QCOMPARE(WriteFailureText::reason(EPERM, folder), reasons.at(0));
    QCOMPARE(reasons.at(1), reasons.at(2)); // a quota is a full disk to the user
    // Five codes with one shared pair leave four different texts, so no other two causes may read
    // alike.
    QCOMPARE(QSet<QString>(reasons.begin(), reasons.end()).size(), 4);
    QVERIFY(WriteFailureText::detail(ENOSPC).endsWith(qt_error_string(ENOSPC)));
}

void FieldDocumentTest::savingKeepsLinksAndPermissions() {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.qvfield"));
    const QString link = dir.filePath(QStringLiteral("link.qvfield"));
    FieldDocumentFile::write(real, FieldDocument{});
    // Read access for the group but none for others is unlike the usual defaults for new files, so
    // a save that made a fresh file without carrying the permissions over would most likely show.
    const QFile::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(real, kept));
    QVERIFY(QFile::link(real, link));

    FieldDocumentFile::write(link, sampleDocument());
    QVERIFY(QFileInfo(link).isSymLink());
    // Reading through the real name proves that the content reached the link's target.
    QCOMPARE(FieldDocumentFile::read(real), sampleDocument());
    // Owner, group and others; the "user" bits repeat the owner's for us.
    const int ownerGroupOther = 0x7077;
    // In Qt's flags the kept permissions are 0x4000 + 0x2000 + 0x0040 = 0x6040. The mask drops the
    // 0x0700 group, which would otherwise make the numbers differ.
    QCOMPARE(int(QFile::permissions(real)) & ownerGroupOther, int(kept));
}

// Reads the page's example with the program's own parser and writes it out again. The two are
// compared as parsed JSON, so indentation and key order on the page do not matter.
void FieldDocumentTest::documentedExampleIsWhatTheProgramWrites() {
    const QString page = formatPage();
    QVERIFY2(!page.isEmpty(), "docs/qvfield-format.md cannot be read");
    // The lazy match stops at the nearest closing fence; a greedy one would run on to the last
    // fence of the page and hide a second block.
    static const QRegularExpression block(QStringLiteral("```json\\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatchIterator blocks = block.globalMatch(page);
    QVERIFY2(blocks.hasNext(), "the page has no ```json example");
    const QByteArray example = blocks.next().captured(1).toUtf8();
    QVERIFY2(!blocks.hasNext(), "the page has more than one ```json block");

    FieldDocument document;
    try {
        document = FieldDocumentFormat::fromJson(example);
    } catch (const AppError& error) {
        QFAIL(qPrintable(QStringLiteral("the example is refused: ") + error.text()));
    }
    // These checks keep the example rich enough to be useful: it must show several figures, a logo
    // and the white label mode.
    QCOMPARE(document.figures.size(), std::size_t(3));
    QVERIFY(document.logoPng.has_value());
    QVERIFY(!document.labelsTransparent);
    // Saved again it is the same JSON: the example shows every key the
    // program writes, and none it would drop.
    QCOMPARE(QJsonDocument::fromJson(FieldDocumentFormat::toJson(document)),
             QJsonDocument::fromJson(example));
}

// Walks the page's table and the program's in step, so the rows must agree in order as well as in
// content. A row that does not fit the pattern is skipped, and that shows up as a mismatch in the
// next row or in the final count.
void FieldDocumentTest::documentedKindTableMatchesTheProgram() {
    // | `Br` | Кирпич (brick) | 68 | 96 |
    static const QRegularExpression row(
        QStringLiteral("^\\| `([A-Za-z]+)` \\| [^|]+ \\| (\\d+) \\| (\\d+) \\|$"),
        QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator rows = row.globalMatch(formatPage());
    std::size_t index = 0;
    while (rows.hasNext()) {
        const QRegularExpressionMatch match = rows.next();
        // Guards the lookup below: a surplus row on the page is reported with its text instead of
        // reaching past the table's end.
        QVERIFY2(index < qv::kinds::kindCount, qPrintable(match.captured(0)));
        const qv::kinds::FigureKind& kind = qv::kinds::kKinds.at(index);
        QCOMPARE(match.captured(1), QString::fromLatin1(kind.code));
        QCOMPARE(match.captured(2).toInt(), int(kind.size));
        // The last column is the box side at step 1, the turned size: for Br, a side of 68 gives
        // 96.
        QCOMPARE(match.captured(3).toInt(), figureBoxSide(kind.size, 1));
        ++index;
    }
    // Catches kinds missing from the end of the page, and also an unreadable page, which gives no
    // rows and leaves the index at 0.
    QCOMPARE(index, qv::kinds::kindCount);
}

// No GUI application is needed, as QImage works without one. The moc file is included after this
// line because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(FieldDocumentTest)
#include "tst_fielddocument.moc"
