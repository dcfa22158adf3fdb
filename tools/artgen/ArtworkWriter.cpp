/*
 * Resolves a relative name inside the output folder, creates the folders it needs and writes one
 * file there, throwing AppError when a step reports failure. The PNG, JPEG and raw writers all go
 * through prepareFilePath first; the PNG writer then reads its own file back to check the stored
 * format.
 */
#include "tools/artgen/ArtworkWriter.h"

#include "base/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Counted from zero: 8 signature bytes, 8 for the length and name of the header chunk, 8 for width
// and height and 1 for the bit depth come first, 8 + 8 + 8 + 1 = 25.
constexpr int kPngColourTypeOffset = 25;
constexpr char kPngColourTypeRgba = 6;

char pngColourType(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read back ") + path);
    const QByteArray head = file.read(kPngColourTypeOffset + 1);
    // The byte at index 25 exists only if at least 26 were read; at() must not be given an index
    // past the end.
    if (head.size() <= kPngColourTypeOffset)
        throw AppError(QStringLiteral("Truncated PNG ") + path);
    return head.at(kPngColourTypeOffset);
}

} // namespace

ArtworkWriter::ArtworkWriter(QString outputDir) : outputDir_(std::move(outputDir)) {}

void ArtworkWriter::writeRgbaPng(const QString& relativePath, const QImage& image) const {
    const QString path = prepareFilePath(relativePath);
    // Qt's PNG writer keeps the alpha channel of an ARGB32 picture even when
    // every pixel is opaque; the read-back below holds it to that.
    const QImage rgba = image.convertToFormat(QImage::Format_ARGB32);
    if (!rgba.save(path, "PNG"))
        throw AppError(QStringLiteral("Cannot write ") + path);
    if (pngColourType(path) != kPngColourTypeRgba)
        throw AppError(QStringLiteral("PNG written without alpha channel: ") + path);
}

void ArtworkWriter::writeJpeg(const QString& relativePath, const QImage& image, int quality) const {
    const QString path = prepareFilePath(relativePath);
    if (!image.convertToFormat(QImage::Format_RGB32).save(path, "JPEG", quality))
        throw AppError(QStringLiteral("Cannot write ") + path);
}

void ArtworkWriter::writeBytes(const QString& relativePath, const QByteArray& bytes) const {
    const QString path = prepareFilePath(relativePath);
    QFile file(path);
    // A short write counts as a failure too, and truncating leaves no tail of a longer, older
    // file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw AppError(QStringLiteral("Cannot write ") + path);
}

QString ArtworkWriter::prepareFilePath(const QString& relativePath) const {
    const QString path = QDir(outputDir_).filePath(relativePath);
    // mkpath also succeeds when the folder already exists, so writing into it again is no error.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw AppError(QStringLiteral("Cannot create the folder of ") + path);
    return path;
}
