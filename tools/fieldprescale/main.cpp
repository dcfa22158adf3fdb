// fieldprescale <full-size.png> <grid.png> <width> <height> <display.qvpx>
// Lays the grid over the plan (OpaqueOverlay), scales the picture with
// ScalePicture and writes it as bare planes (TPNGObject::toPlanes), byte
// for byte what the program would compute itself, and free to read.

#include "base/AppError.h"
#include "field/pictures/OpaqueOverlay.h"
#include "field/pictures/PictureRoutines.h"
#include "field/pictures/TPNGObject.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: fieldprescale <full-size.png> <grid.png> <width> <height> "
                             "<display.qvpx>\n");
        return 2;
    }
    try {
        TPNGObject picture = TPNGObject::loadFromFile(args.at(1), PngLimits::builtIn());
        OpaqueOverlay(TPNGObject::loadFromFile(args.at(2), PngLimits::builtIn())).layOver(picture);
        ScalePicture(picture, args.at(3).toInt(), args.at(4).toInt());
        QFile out(args.at(5));
        if (!out.open(QIODevice::WriteOnly) || out.write(picture.toPlanes()) < 0 || !out.flush()) {
            std::fprintf(stderr, "fieldprescale: cannot write %s\n", qPrintable(args.at(5)));
            return 1;
        }
    } catch (const AppError& e) {
        std::fprintf(stderr, "fieldprescale: %s\n", e.what());
        return 1;
    }
    return 0;
}
