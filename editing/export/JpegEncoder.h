#pragma once

#include <QByteArray>
#include <QSize>
#include <QtGlobal>

#include <memory>

// Encodes a picture of 24-bit RGB rows as a baseline colour JPEG file in
// memory, a few rows at a time, so that the rows can be handed over while
// later ones are still being drawn. The settings are the image writer's:
// quality 100, the library's default chroma subsampling and Huffman
// tables, and the density of a QImage of the given dots per metre. For the
// same rows the bytes are those QImageWriter writes.
class JpegEncoder {
public:
    static constexpr int quality = 100;

    // Throws AppError when the library cannot start (no memory).
    JpegEncoder(QSize size, int dotsPerMeterX, int dotsPerMeterY);
    ~JpegEncoder();

    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // count rows of 3 * width bytes, the next ones from the top, stride bytes
    // apart. Throws AppError when the library fails.
    void addRows(const uchar* first, qsizetype stride, int count);
    // The whole file, once every row has been added. Throws AppError when
    // the library fails.
    QByteArray finish();

    // The C library's state; public only for its callbacks.
    struct Library;

private:
    std::unique_ptr<Library> library_;
};
