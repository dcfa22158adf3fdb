#pragma once

#include "editing/export/JpegEncoder.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// Saves a picture as a JPEG file: quality 100, baseline, three colour
// components. The file is written beside its final place and renamed onto
// path (exactly that path; no extension is added) only once it is complete,
// so a failed save leaves neither a half-written file nor a damaged older one.
class JpegFileWriter {
public:
    static constexpr int quality = JpegEncoder::quality;

    // Throws AppError with a short Russian reason when the file cannot be
    // written; nothing at path is changed then.
    static void write(const QImage& canvas, const QString& path);
    // The same for a file already encoded (JpegEncoder, encode).
    static void writeEncoded(const QByteArray& jpeg, const QString& path);

    // The file's bytes: what write puts at path. Throws AppError for a null
    // canvas or when the encoder fails.
    static QByteArray encode(const QImage& canvas);
};
