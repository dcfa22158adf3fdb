#pragma once

#include <QImage>
#include <QString>

// Saves the sheet as a PNG file: lossless, for printing shops that want
// every pixel as drawn.
class PngFileWriter {
public:
    // Throws AppError with a short Russian reason when the file cannot be
    // written; nothing at path is changed then.
    static void write(const QImage& canvas, const QString& path);
};
