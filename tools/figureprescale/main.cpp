// figureprescale <art folder>
// Reads the master pictures from <art folder>/figures/ and writes what a
// figure of every kind shows at every step as
// <art folder>/shown/<picture>-<side>-<step>.qvpx (bare planes, which cost
// nothing to read), made with shownFigurePicture: byte for byte what the
// program would compute itself.

#include "base/AppError.h"
#include "layout/FigureKindTable.h"
#include "field/pictures/FigureTurn.h"
#include "field/pictures/TPNGObject.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <cstdio>

namespace {

void writePicture(const TPNGObject& picture, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(picture.toPlanes()) < 0 || !file.flush()) {
        throw AppError(QStringLiteral("cannot write ") + path);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: figureprescale <art folder>\n");
        return 2;
    }
    const QDir art(args.at(1));
    try {
        if (!art.mkpath(QStringLiteral("shown"))) {
            throw AppError(QStringLiteral("cannot make ") + art.filePath(QStringLiteral("shown")));
        }
        QSet<QString> done;
        for (const qv::kinds::FigureKind& kind : qv::kinds::kKinds) {
            const QString name = QString::fromLatin1(kind.pictureName);
            // Kinds of one picture and size show the same.
            const QString look = name + QString::number(kind.size);
            if (done.contains(look)) {
                continue;
            }
            done.insert(look);
            const TPNGObject master =
                TPNGObject::loadFromFile(art.filePath(QStringLiteral("figures/%1.png").arg(name)),
                                         PngLimits::builtIn());
            for (int step = 0; step < figureStepsPerTurn; ++step) {
                writePicture(
                    shownFigurePicture(master, kind.size, step),
                    art.filePath(
                        QStringLiteral("shown/%1-%2-%3.qvpx").arg(name).arg(kind.size).arg(step)));
            }
        }
    } catch (const AppError& e) {
        std::fprintf(stderr, "figureprescale: %s\n", e.what());
        return 1;
    }
    return 0;
}
