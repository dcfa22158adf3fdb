#include "editing/sheet/LogoImport.h"

#include "base/AppError.h"
#include "base/BoundedFileRead.h"
#include "base/RegularFileOpen.h"
#include "editing/export/ExportComposer.h"
#include "field/pictures/PictureConversion.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>

namespace {

QByteArray encodedPng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        throw AppError(PictureConversion::outOfMemoryText(image.size()));
    }
    return bytes;
}

} // namespace

LogoImport::Logo LogoImport::fromFile(const QString& path) {
    const RegularFileOpen::Result opened = RegularFileOpen::open(path);
    if (opened.failure == RegularFileOpen::Failure::notRegular) {
        throw AppError(RegularFileOpen::notRegularText(path));
    }
    if (!opened.file) {
        throw AppError(opened.errorText);
    }
    const std::optional<QByteArray> bytes = BoundedFileRead::read(*opened.file, maxFileBytes);
    if (!bytes) {
        throw AppError(QStringLiteral("The logo file is larger than allowed"));
    }
    return fromBytes(*bytes);
}

LogoImport::Logo LogoImport::fromBytes(const QByteArray& fileBytes) {
    // Kept as 8-bit truecolour whatever kind of PNG it was, so that the
    // export can always scale and draw it.
    const TPNGObject original = TPNGObject::loadFromData(fileBytes).toTruecolour();
    // The sheet draws the logo with its proportions, its longer side filling
    // the logo square: more pixels than that are never seen. A smaller
    // picture keeps its size.
    const bool larger = std::max(original.width(), original.height()) > ExportComposer::logoSize;
    const QSize size = larger ? ExportComposer::fittedLogoSize(original)
                              : QSize(original.width(), original.height());
    QImage image = original.toQImage();
    if (size != image.size()) {
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull()) {
            throw AppError(PictureConversion::outOfMemoryText(size));
        }
        image = PictureConversion::converted(image, original.hasAlpha() ? QImage::Format_ARGB32
                                                                        : QImage::Format_RGB32);
    }
    Logo logo;
    logo.png = encodedPng(image);
    // Read back from what is kept, so that the logo in use is the one the
    // layout will open with.
    logo.picture = TPNGObject::loadFromData(logo.png).toTruecolour();
    return logo;
}
