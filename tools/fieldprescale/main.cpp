// fieldprescale <full-size.png> <width> <height> <display.png>
// Scales a picture with ScalePicture and writes it as a PNG of the same
// colour kind, byte for byte what the program would compute itself.

#include "base/AppError.h"
#include "field/pictures/PictureRoutines.h"
#include "field/pictures/TPNGObject.h"

#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 5) {
        std::fprintf(stderr,
                     "usage: fieldprescale <full-size.png> <width> <height> <display.png>\n");
        return 2;
    }
    try {
        TPNGObject picture = TPNGObject::loadFromFile(args.at(1), PngLimits::builtIn());
        ScalePicture(picture, args.at(2).toInt(), args.at(3).toInt());
        QImageWriter writer(args.at(4), "png");
        if (!writer.write(picture.toQImage())) {
            std::fprintf(stderr, "fieldprescale: %s\n", qPrintable(writer.errorString()));
            return 1;
        }
        // A PNG writer may drop an alpha channel it finds useless; the copy
        // must keep the plan's colour kind.
        if (TPNGObject::loadFromFile(args.at(4), PngLimits::builtIn()).colorType() !=
            picture.colorType()) {
            std::fprintf(stderr, "fieldprescale: colour kind changed on writing\n");
            return 1;
        }
    } catch (const AppError& e) {
        std::fprintf(stderr, "fieldprescale: %s\n", e.what());
        return 1;
    }
    return 0;
}
