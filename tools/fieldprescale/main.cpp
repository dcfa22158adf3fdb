// fieldprescale <full-size.png> <width> <height> <display.qvpx>
// Scales a picture with ScalePicture and writes it as bare planes
// (TPNGObject::toPlanes), byte for byte what the program would compute
// itself, and free to read.

#include "base/AppError.h"
#include "field/pictures/PictureRoutines.h"
#include "field/pictures/TPNGObject.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 5) {
        std::fprintf(stderr,
                     "usage: fieldprescale <full-size.png> <width> <height> <display.qvpx>\n");
        return 2;
    }
    try {
        TPNGObject picture = TPNGObject::loadFromFile(args.at(1), PngLimits::builtIn());
        ScalePicture(picture, args.at(2).toInt(), args.at(3).toInt());
        QFile out(args.at(4));
        if (!out.open(QIODevice::WriteOnly) || out.write(picture.toPlanes()) < 0 || !out.flush()) {
            std::fprintf(stderr, "fieldprescale: cannot write %s\n", qPrintable(args.at(4)));
            return 1;
        }
    } catch (const AppError& e) {
        std::fprintf(stderr, "fieldprescale: %s\n", e.what());
        return 1;
    }
    return 0;
}
