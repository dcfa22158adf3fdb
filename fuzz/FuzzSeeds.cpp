// Writes the fuzz targets' seed corpus: small valid inputs of every kind the
// readers know, and the hostile ones the tests keep, each in the folder of
// its target.
//
// usage: fuzz_seeds <folder>   (makes <folder>/layout, png, manifest, archive,
//                               fragment, recovery, settings, signature)
#include "editing/clipboard/FigureFragmentFormat.h"
#include "editing/files/FieldDocumentFormat.h"
#include "field/pictures/FigureTurn.h"
#include "layout/FigureCatalogue.h"
#include "support/HostilePictures.h"
#include "support/PngBytes.h"
#include "support/ZipFixture.h"
#include "update/TNewVersionInfo.h"
#include "update/UpdateConfig.h"
#include "update/UpdateSignature.h"
#include "update/UpdateSigningKey.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cstdio>

namespace {

// Seeds larger than this would make every input of a run as large.
constexpr qsizetype kLargestSeed = 64 * 1024;

// Binds one target's folder to the writes into it: the constructor makes the folder, so add can
// rely on it and each writer function below needs just one of these. An existing folder is reused,
// and seeds in it under names no longer written stay there.
class SeedFolder {
public:
    SeedFolder(const QString& root, const QString& name) : folder_(QDir(root).filePath(name)) {
        // mkpath also makes missing parents, the root among them. If it fails, the first add
        // reports it, since the file then cannot be opened.
        QDir().mkpath(folder_);
    }
    void add(const QString& name, const QByteArray& bytes) {
        // Skipped without a message, so a seed absent from the corpus may simply be too large:
        // 65536 bytes are still written, 65537 are not.
        if (bytes.size() > kLargestSeed) {
            return;
        }
        QFile file(QDir(folder_).filePath(name));
        // WriteOnly empties an existing file, so a second run replaces seeds of the same name. A
        // short write counts as a failure too, and either one ends the whole program with status
        // 1.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }

private:
    QString folder_;
};

// The generator's seed is fixed, so the same format and size give the same picture on every run.
// The pixels are set in ARGB32 and converted afterwards because setPixel on an indexed image
// expects a colour table index, not a colour.
QImage noise(QImage::Format format, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, random.generate());
        }
    }
    return image.convertToFormat(format);
}

void pictures(const QString& root) {
    SeedFolder seeds(root, QStringLiteral("png"));
    // Pairs of PNG colour type and bit depth: 0 is grey, 2 RGB, 3 palette, 4 grey with alpha, 6
    // RGB with alpha. Of the pairs the standard allows, palette at depths 2 and 4 are not in the
    // list.
    const std::pair<int, int> kinds[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8},  {0, 16}, {2, 8}, {2, 16},
                                         {3, 1}, {3, 8}, {4, 8}, {4, 16}, {6, 8},  {6, 16}};
    for (const auto& [type, depth] : kinds) {
        // The depth is passed before the type, the reverse of the pair's order. At 1, 2 or 4 bits
        // a pixel, neither 5 nor 3 pixels fill whole bytes, so a row ends partway through one.
        seeds.add(QStringLiteral("blank-%1-%2.png").arg(type).arg(depth),
                  HostilePictures::blank(5, 3, quint8(depth), quint8(type)));
    }
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32,
                                        QImage::Format_Grayscale8, QImage::Format_Indexed8}) {
        seeds.add(QStringLiteral("noise-%1.png").arg(int(format)), pngBytes(noise(format, 16, 9)));
    }
    for (const HostilePictures::Case& hostile : HostilePictures::all()) {
        // The spaces of a case's name become hyphens in the file name, so two names that differ
        // only in that would overwrite each other.
        seeds.add(QStringLiteral("hostile-%1.png").arg(hostile.name).replace(u' ', u'-'),
                  hostile.png);
    }
}

// One figure of every kind, each at another turn.
LayoutSnapshot everyKind() {
    LayoutSnapshot figures;
    int i = 0;
    for (const FigureKind& kind : FigureCatalogue::kinds()) {
        // The turn runs from 0 to 7 and starts again with the ninth kind. The box side is computed
        // from the same step that is stored with the figure, so the two must change together.
        const int step = i % 8;
        const int side = figureBoxSide(kind.size, step);
        // Each figure lies 50 further right, on one of five rows 30 apart. The eighth, with i = 7,
        // gets x = 410, y = 140 and turn 7.
        figures.push_back({QString::fromLatin1(kind.code),
                           QRect(60 + 50 * i, 80 + 30 * (i % 5), side, side), quint8(step)});
        ++i;
    }
    return figures;
}

// Sets just what every annotation here needs; arrow, text and width keep their defaults until the
// caller changes them.
Annotation drawn(AnnotationKind kind, std::vector<QPoint> points, AnnotationColour colour) {
    Annotation annotation;
    annotation.kind = kind;
    annotation.points = std::move(points);
    annotation.colour = colour;
    return annotation;
}

// One of each kind, a pair of twins across the centre line and one that is
// its own twin.
std::vector<Annotation> everyAnnotation() {
    Annotation lane = drawn(AnnotationKind::lane, {{334, 234}, {520, 300}}, AnnotationColour::red);
    lane.arrow = true;
    Annotation twin = lane;
    // Mirrored by x -> 1335 - x with y kept: 334 becomes 1001 and 520 becomes 815. Being a copy of
    // lane, the twin has the same arrow and colour.
    twin.points = {{1335 - 334, 234}, {1335 - 520, 300}};
    Annotation note = drawn(AnnotationKind::note, {{667, 80}}, AnnotationColour::white);
    note.text = QStringLiteral("Раш по змейке");
    note.width = AnnotationWidth::thick;
    // The rectangle is its own twin, as its sides at 600 and 735 add up to 1335 and so swap places
    // when mirrored. The polygon and the last lane reach y = 1051, which one of the broken seeds
    // in layouts relies on.
    return {lane,
            twin,
            drawn(AnnotationKind::rectangle, {{600, 600}, {735, 740}}, AnnotationColour::yellow),
            drawn(AnnotationKind::polygon, {{100, 100}, {300, 120}, {220, 330}, {0, 1051}},
                  AnnotationColour::blue),
            note,
            drawn(AnnotationKind::lane, {{0, 0}, {1300, 1051}}, AnnotationColour::black)};
}

// The documents build on each other: seen and drawnOver start as copies of full, and longest as a
// copy of drawnOver. A change to full therefore reaches nearly all the layout seeds.
void layouts(const QString& root) {
    SeedFolder seeds(root, QStringLiteral("layout"));
    seeds.add(QStringLiteral("empty.qvfield"), FieldDocumentFormat::toJson(FieldDocument{}));
    FieldDocument full;
    full.figures = everyKind();
    full.eventName = QStringLiteral("Кубок Вероны");
    full.eventLocation = QStringLiteral("12 мая, Верона");
    full.labelsTransparent = false;
    // A picture of only 6 by 4 pixels, to keep the documents that carry it well below the size
    // limit of add.
    full.logoPng = pngBytes(noise(QImage::Format_ARGB32, 6, 4));
    seeds.add(QStringLiteral("full.qvfield"), FieldDocumentFormat::toJson(full));
    FieldDocument seen = full;
    seen.sight.kindHeights = {{QStringLiteral("Br"), 1.3}, {QStringLiteral("Tr"), 10}};
    seen.sight.leftStart = QPointF(53, 300.5);
    seen.sight.rightStart = QPointF(1282, 1032);
    seeds.add(QStringLiteral("sight-keys.qvfield"), FieldDocumentFormat::toJson(seen));
    // Edited as JSON rather than as a document, so the values need not be ones the writer would
    // produce. insert replaces whatever a key held, which leaves one height and one start. 1e308
    // is still a finite double; an infinite one could not be written as a JSON number.
    QJsonObject hostile = FieldDocumentFormat::toJsonObject(seen);
    hostile.insert(QStringLiteral("heights"), QJsonObject{{QStringLiteral("Br"), 1e308}});
    hostile.insert(QStringLiteral("starts"),
                   QJsonObject{{QStringLiteral("left"), QJsonArray{52.5, 541}}});
    seeds.add(QStringLiteral("sight-keys-hostile.qvfield"), QJsonDocument(hostile).toJson());
    FieldDocument drawnOver = full;
    // Needs at least two kinds in the catalogue, as everyKind makes one figure for each.
    drawnOver.figures[0].name = QStringLiteral("Дом");
    drawnOver.figures[1].name = QStringLiteral("Змейка 50");
    drawnOver.annotations = everyAnnotation();
    drawnOver.annotationsOnSheet = false;
    drawnOver.symmetric = true;
    // Kept as text because the broken seeds further down are made by replacing parts of it.
    const QByteArray drawnJson = FieldDocumentFormat::toJson(drawnOver);
    seeds.add(QStringLiteral("drawn.qvfield"), drawnJson);
    // Every text and list of a drawing as long as it may be, on the plan's
    // edges (a seed of the most a layout holds would be far too large).
    FieldDocument longest = drawnOver;
    for (LayoutFigure& figure : longest.figures) {
        // This character takes three bytes in UTF-8, so a name of 24 characters is 72 bytes long:
        // a limit counted in characters and one counted in bytes would differ here.
        figure.name = QString(24, QChar(0x4E2D));
    }
    Annotation polygon = drawn(AnnotationKind::polygon, {}, AnnotationColour::blue);
    for (int i = 0; i < 12; ++i) {
        // A zigzag between the top and bottom edges: (1300, 0), (1200, 1051) and so on to (200,
        // 1051) for the twelfth point.
        polygon.points.emplace_back(1300 - 100 * i, 1051 * (i % 2));
    }
    Annotation note = drawn(AnnotationKind::note, {{0, 1051}}, AnnotationColour::yellow);
    note.text = QString(80, QChar(0x4E2D));
    // Added to the six annotations copied from drawnOver, which makes eight.
    longest.annotations.push_back(polygon);
    longest.annotations.push_back(note);
    seeds.add(QStringLiteral("longest.qvfield"), FieldDocumentFormat::toJson(longest));
    // Each broken in one way the reader must refuse.
    const QList<std::pair<QByteArray, QByteArray>> breaks = {
        {"\"kind\": \"note\"", "\"kind\": \"arc\""},
        {"\"colour\": \"red\"", "\"colour\": \"#ff0000\""},
        {"\"width\": \"thin\"", "\"width\": 2"},
        {"\"text\": \"", "\"text\": \" \\n"},
        {"1051", "1052"},
        {"\"arrow\": true", "\"arrow\": \"yes\""},
        {"\"name\": \"Дом\"", "\"name\": \"Дом\\tлевый\""},
        {"\"annotationsOnSheet\": false", "\"annotationsOnSheet\": [[[[[[false]]]]]]"},
    };
    int n = 0;
    for (const auto& [from, to] : breaks) {
        // A fresh copy for each round, because replace changes the array in place and the breaks
        // would otherwise pile up.
        QByteArray broken = drawnJson;
        // replace changes every occurrence, so 1051 turns into 1052 wherever it stands. The
        // patterns must match the writer's spelling and spacing exactly: one that is not found
        // leaves a seed equal to drawn.qvfield. The number in the name is the position in the
        // list.
        seeds.add(QStringLiteral("drawn-broken-%1.qvfield").arg(n++), broken.replace(from, to));
    }
    seeds.add(QStringLiteral("newer.qvfield"),
              R"({"format": "quorvane-field-layout", "version": 2})");
    // Valid JSON, but with an array at the top where a layout has an object.
    seeds.add(QStringLiteral("not-an-object.qvfield"), "[1, 2, 3]");
}

void manifests(const QString& root) {
    SeedFolder seeds(root, QStringLiteral("manifest"));
    // The second offer has a version with leading zeros and parts that are not numbers, a plain
    // http address and no signature.
    const TNewVersionInfo offers[] = {
        {QStringLiteral("1.0.1.0"), QStringLiteral("https://updates.example.org/q-1.0.1.0.zip"),
         QStringLiteral("c2lnbmF0dXJl")},
        {QStringLiteral("01.02.x.beta"), QStringLiteral("http://127.0.0.1:9/a.zip"), QString()},
    };
    int n = 0;
    for (const TNewVersionInfo& offer : offers) {
        seeds.add(QStringLiteral("offer-%1.xml").arg(n++), ComposeManifestBody(offer).value());
    }
    // Written by hand, since the text stops before UpdateSettings is closed.
    seeds.add(QStringLiteral("unclosed.xml"), "<UpdateSettings><NewVersion>1.2</NewVersion>");
}

void archives(const QString& root) {
    SeedFolder seeds(root, QStringLiteral("archive"));
    using Entry = ZipFixture::Entry;
    using Kind = ZipFixture::Kind;
    // Each inner list is one archive, numbered by its position. The first two hold ordinary paths;
    // the others try a parent folder, an absolute path, a drive letter and a symbolic link whose
    // contents are its target. Mode 0100755 is a regular file that everyone may read and run and
    // its owner may write.
    const QList<QList<Entry>> sets = {
        {{QStringLiteral("quorvane"), "new program", Kind::File, true, 0100755}},
        {{QStringLiteral("lib/"), {}, Kind::Folder},
         {QStringLiteral("lib/part.so"), "part", Kind::File, false},
         {QStringLiteral("./share/a.txt"), "text"}},
        {{QStringLiteral("../outside"), "escape"}},
        {{QStringLiteral("/absolute"), "escape"}},
        {{QStringLiteral("C:\\windows\\x"), "drive"}},
        {{QStringLiteral("link"), "/etc/passwd", Kind::SymbolicLink}},
    };
    int n = 0;
    for (const QList<Entry>& entries : sets) {
        seeds.add(QStringLiteral("archive-%1.zip").arg(n++), ZipFixture::build(entries));
    }
}

void fragments(const QString& root) {
    SeedFolder seeds(root, QStringLiteral("fragment"));
    const LayoutSnapshot all = everyKind();
    seeds.add(QStringLiteral("every-kind.json"), FigureFragmentFormat::toJson(all));
    seeds.add(QStringLiteral("one.json"), FigureFragmentFormat::toJson({all.front()}));
    seeds.add(QStringLiteral("none.json"), FigureFragmentFormat::toJson({}));
    // A copy, so that all stays unnamed for the seeds that still use it.
    LayoutSnapshot named = all;
    named.front().name = QStringLiteral("Дом");
    seeds.add(QStringLiteral("drawn.json"), FigureFragmentFormat::toJson(named, everyAnnotation()));
    seeds.add(QStringLiteral("only-drawn.json"),
              FigureFragmentFormat::toJson({}, everyAnnotation()));
    // Starts from a valid figure and changes only its code, so nothing else in the fragment gives
    // a reader cause to refuse it.
    LayoutSnapshot unknown = {all.front()};
    unknown.front().code = QStringLiteral("no-such-kind");
    seeds.add(QStringLiteral("unknown-kind.json"), FigureFragmentFormat::toJson(unknown));
    seeds.add(QStringLiteral("plain-text.txt"), "Кубок Вероны, поле 2");
}

// Entries of the recovery target: "name\ncontents", split by NUL bytes; the
// first is the older single copy.
QByteArray recoveryEntries(const QList<std::pair<QByteArray, QByteArray>>& entries) {
    QByteArray bytes;
    for (const auto& [name, contents] : entries) {
        // True from the second entry on, because even an entry with empty name and contents adds
        // its newline. Two entries give "older\nX", a NUL, then "a.qvfield\nY"; contents with a
        // NUL of their own would be split.
        if (!bytes.isEmpty()) {
            bytes.append('\0');
        }
        bytes.append(name).append('\n').append(contents);
    }
    return bytes;
}

void recoveryFolders(const QString& root) {
    SeedFolder seeds(root, QStringLiteral("recovery"));
    FieldDocument layout;
    layout.figures = everyKind();
    layout.eventName = QStringLiteral("Кубок Вероны");
    const QByteArray copy = FieldDocumentFormat::toJson(layout);
    const QByteArray empty = FieldDocumentFormat::toJson(FieldDocument{});
    // A lock of a process that is gone, and one of a process that runs on
    // this machine under another name.
    const QByteArray goneLock = "999999999\nquorvane\nlocalhost\n";
    // Process 1 runs as long as the system does. The host name is read when the seeds are written,
    // so this seed depends on the machine that made it.
    const QByteArray runningLock = "1\ninit\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    seeds.add(QStringLiteral("older-only"), recoveryEntries({{"older", copy}}));
    seeds.add(QStringLiteral("copies"),
              recoveryEntries({{"older", {}}, {"a.qvfield", copy}, {"b.qvfield", empty}}));
    // Two copies, one with a lock of each sort, and a third lock that has no copy beside it. The
    // empty "older" entry stays in front because the first place is the single copy's.
    seeds.add(QStringLiteral("locked"), recoveryEntries({{"older", {}},
                                                         {"a.qvfield", copy},
                                                         {"a.lock", goneLock},
                                                         {"b.qvfield", empty},
                                                         {"b.lock", runningLock},
                                                         {"c.lock", goneLock}}));
    // Two copies cut off in mid-JSON, and a whole one whose name has a further suffix after
    // qvfield.
    seeds.add(QStringLiteral("unreadable"),
              recoveryEntries({{"older", "{\"format\": "},
                               {"a.qvfield", copy.left(copy.size() / 2)},
                               {"b.qvfield.unreadable", copy}}));
}

void settingsFiles(const QString& root) {
    SeedFolder seeds(root, QStringLiteral("settings"));
    // The key names come from UpdateConfig, so the seeds follow when a key is renamed there.
    const QByteArray server = UpdateConfig::ServerKey;
    const QByteArray probe = UpdateConfig::ProbeKey;
    seeds.add(QStringLiteral("empty.conf"), {});
    seeds.add(QStringLiteral("both.conf"), "[General]\n" + server +
                                               "=https://updates.example.org/\n" + probe +
                                               "=https://example.org/probe.html\n");
    // The quotes keep the three spaces as the value, where QSettings would trim them from an
    // unquoted one; the second key has no value at all.
    seeds.add(QStringLiteral("blank.conf"), "[General]\n" + server + "=\"   \"\n" + probe + "=\n");
    seeds.add(QStringLiteral("slashes.conf"), "[General]\n" + server + "=////\n");
    // QSettings' own notation for values that are not plain strings. The doubled backslashes reach
    // the file as single ones.
    seeds.add(QStringLiteral("variants.conf"), "[General]\n" + server +
                                                   "=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)\n" +
                                                   probe + "=@ByteArray(http://127.0.0.1:9/)\n");
    // Unquoted commas make QSettings read a list of three strings instead of one string. The other
    // value is spelled in hexadecimal escapes.
    seeds.add(QStringLiteral("list.conf"), "[General]\n" + server + "=a, b, c\n" + probe +
                                               "=\"\\x43f\\x440\\x43e\\x431\\x430\"\n");
    seeds.add(QStringLiteral("other-groups.conf"),
              "[Window]\ngeometry=@Rect(0 0 866 615)\n[General]\n" + server + "=http://a/\n");
}

void signatures(const QString& root) {
    SeedFolder seeds(root, QStringLiteral("signature"));
    // The target checks its own key's signatures; one of another key is
    // well formed and must not verify.
    UpdateSignature::initialiseLibrary();
    const UpdateSigningKey other = UpdateSigningKey::generate();
    const QByteArray archive = "PK\x03\x04 rrrcrrr";
    // Each seed of this target is a signature, a newline, then the archive's bytes. If signing
    // gives no value, the signature is left empty and the seeds are still written.
    const QByteArray wellFormed =
        other.signReleaseBase64(QStringLiteral("1.0.1.0"), archive).value_or(QByteArray());
    seeds.add(QStringLiteral("other-key"), wellFormed + "\n" + archive);
    // 40 is a multiple of four, so the cut falls between base64 groups and the rest still decodes,
    // to 30 bytes: only the length is wrong.
    seeds.add(QStringLiteral("short"), wellFormed.left(40) + "\n" + archive);
    // The opposite case: 88 characters are what 64 bytes take in base64, but '!' is not in its
    // alphabet.
    seeds.add(QStringLiteral("not-base64"), QByteArray(88, '!') + "\nrrcr");
    seeds.add(QStringLiteral("empty"), "\n");
    seeds.add(QStringLiteral("steps"), "\nrrrrrrrrcrrrrcc");
}

} // namespace

int main(int argc, char* argv[]) {
    // Must come before the application object, which loads its platform plugin as it is
    // constructed; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Checked after the application object is made, because Qt removes the options it recognises
    // from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    // The writers share nothing but the root, so their order is free. A failed write exits at once
    // and leaves the folders already filled in place.
    pictures(root);
    layouts(root);
    manifests(root);
    archives(root);
    fragments(root);
    recoveryFolders(root);
    settingsFiles(root);
    signatures(root);
    return 0;
}
