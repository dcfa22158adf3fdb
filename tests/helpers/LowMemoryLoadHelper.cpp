// Decodes a picture with little memory to spare, as a machine under memory
// pressure would, and says how it ended. Started by tst_pngobject as
//
//   qv_low_memory_helper <png-file> <megabytes to spare>
//
// Prints "loaded WxH" or "refused: <message>" and exits 0; a crash is the
// fault the test looks for.

#include "field/pictures/TPNGObject.h"

#include <QFile>
#include <QGuiApplication>

#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace {

// The address space in use now, in bytes.
long long addressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kilobytes = 0;
    while (status >> key) {
        if (key == "VmSize:") {
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: qv_low_memory_helper <png-file> <megabytes to spare>\n", stderr);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        return 2;
    }
    const QByteArray png = file.readAll();
    // Every thread and its memory arena is made before the limit, so that
    // the limit falls on the picture alone.
    (void)TPNGObject::loadFromData(png, PngLimits::builtIn());
    const long long inUse = addressSpaceInUse();
    const rlimit limit{rlim_t(inUse + std::atoll(argv[2]) * 1024 * 1024), RLIM_INFINITY};
    if (inUse < 0 || setrlimit(RLIMIT_AS, &limit) != 0) {
        return 2;
    }
    try {
        const TPNGObject picture = TPNGObject::loadFromData(png, PngLimits::builtIn());
        std::printf("loaded %dx%d\n", picture.width(), picture.height());
    } catch (const std::exception& error) {
        std::printf("refused: %s\n", error.what());
    }
    return 0;
}
