// Writes the fuzz targets' seed corpus: small valid inputs of every kind the
// readers know, and the hostile ones the tests keep, each in the folder of
// its target.
//
// usage: fuzz_seeds <folder>   (makes <folder>/layout, png, manifest, archive)
#include "editing/FieldDocumentFormat.h"
#include "layout/FigureCatalogue.h"
#include "field/pictures/FigureTurn.h"
#include "support/HostilePictures.h"
#include "support/PngBytes.h"
#include "support/ZipFixture.h"
#include "update/TNewVersionInfo.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// Seeds larger than this would make every input of a run as large.
constexpr qsizetype kLargestSeed = 64 * 1024;

class SeedFolder {
public:
    SeedFolder(const QString& root, const QString& name) : folder_(QDir(root).filePath(name)) {
        QDir().mkpath(folder_);
    }
    void add(const QString& name, const QByteArray& bytes) {
        if (bytes.size() > kLargestSeed) {
            return;
        }
        QFile file(QDir(folder_).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }

private:
    QString folder_;
};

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
    const std::pair<int, int> kinds[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8},  {0, 16}, {2, 8}, {2, 16},
                                         {3, 1}, {3, 8}, {4, 8}, {4, 16}, {6, 8},  {6, 16}};
    for (const auto& [type, depth] : kinds) {
        seeds.add(QStringLiteral("blank-%1-%2.png").arg(type).arg(depth),
                  HostilePictures::blank(5, 3, quint8(depth), quint8(type)));
    }
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32,
                                        QImage::Format_Grayscale8, QImage::Format_Indexed8}) {
        seeds.add(QStringLiteral("noise-%1.png").arg(int(format)), pngBytes(noise(format, 16, 9)));
    }
    for (const HostilePictures::Case& hostile : HostilePictures::all()) {
        seeds.add(QStringLiteral("hostile-%1.png").arg(hostile.name).replace(u' ', u'-'),
                  hostile.png);
    }
}

void layouts(const QString& root) {
    SeedFolder seeds(root, QStringLiteral("layout"));
    seeds.add(QStringLiteral("empty.qvfield"), FieldDocumentFormat::toJson(FieldDocument{}));
    FieldDocument full;
    int i = 0;
    for (const FigureKind& kind : FigureCatalogue::kinds()) {
        const int step = i % 8;
        const int side = figureBoxSide(kind.size, step);
        full.figures.push_back({QString::fromLatin1(kind.code),
                                QRect(60 + 50 * i, 80 + 30 * (i % 5), side, side), quint8(step)});
        ++i;
    }
    full.eventName = QStringLiteral("Кубок Вероны");
    full.eventLocation = QStringLiteral("12 мая, Верона");
    full.labelsTransparent = false;
    full.logoPng = pngBytes(noise(QImage::Format_ARGB32, 6, 4));
    seeds.add(QStringLiteral("full.qvfield"), FieldDocumentFormat::toJson(full));
    seeds.add(QStringLiteral("newer.qvfield"),
              R"({"format": "quorvane-field-layout", "version": 2})");
    seeds.add(QStringLiteral("not-an-object.qvfield"), "[1, 2, 3]");
}

void manifests(const QString& root) {
    SeedFolder seeds(root, QStringLiteral("manifest"));
    const TNewVersionInfo offers[] = {
        {QStringLiteral("1.0.1.0"), QStringLiteral("https://updates.example.org/q-1.0.1.0.zip"),
         QStringLiteral("c2lnbmF0dXJl")},
        {QStringLiteral("01.02.x.beta"), QStringLiteral("http://127.0.0.1:9/a.zip"), QString()},
    };
    int n = 0;
    for (const TNewVersionInfo& offer : offers) {
        seeds.add(QStringLiteral("offer-%1.xml").arg(n++), ComposeManifestBody(offer).value());
    }
    seeds.add(QStringLiteral("unclosed.xml"), "<UpdateSettings><NewVersion>1.2</NewVersion>");
}

void archives(const QString& root) {
    SeedFolder seeds(root, QStringLiteral("archive"));
    using Entry = ZipFixture::Entry;
    using Kind = ZipFixture::Kind;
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

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    pictures(root);
    layouts(root);
    manifests(root);
    archives(root);
    return 0;
}
