// Writes layout files for the tests that drive the real program, so that
// no fixture is stored:
//
//   qv_layout_maker <path> [<megabytes>]
//
// writes an empty layout; given a size, its logo is a small picture with a
// chunk the program keeps as it is, so that the file is about that large.

#include "editing/files/FieldDocumentFile.h"
#include "support/HostilePictures.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// Base64 makes four characters of every three bytes.
QByteArray logoOfAbout(qint64 fileBytes) {
    QByteArray png = HostilePictures::blank(8, 8, 8, 2);
    const qint64 chunkData = fileBytes / 4 * 3 - png.size() - 12;
    // Before IEND, the last twelve bytes.
    png.insert(png.size() - 12,
               HostilePictures::chunk("zzKp", QByteArray(qsizetype(chunkData), 'k')));
    return png;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool sized = true;
    const qint64 megabytes = args.size() == 3 ? args.at(2).toLongLong(&sized) : 0;
    if (args.size() < 2 || args.size() > 3 || !sized || megabytes < 0 || megabytes > 31) {
        std::fputs("usage: qv_layout_maker <path> [<megabytes, up to 31>]\n", stderr);
        return 2;
    }
    FieldDocument document;
    if (megabytes > 0) {
        document.logoPng = logoOfAbout(megabytes << 20);
    }
    try {
        FieldDocumentFile::write(args.at(1), document);
    } catch (...) {
        std::fputs("qv_layout_maker: the layout could not be written\n", stderr);
        return 1;
    }
    return 0;
}
