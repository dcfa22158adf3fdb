#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Writes the pictures into the output folder, each in the exact file format
// its user expects, and refuses to leave a file of the wrong kind behind.
class ArtworkWriter {
public:
    explicit ArtworkWriter(QString outputDir);

    // An 8-bit RGBA PNG (colour type 6), also for pictures without any
    // transparent pixel.
    void writeRgbaPng(const QString& relativePath, const QImage& image) const;
    void writeJpeg(const QString& relativePath, const QImage& image, int quality) const;
    void writeBytes(const QString& relativePath, const QByteArray& bytes) const;

private:
    QString prepareFilePath(const QString& relativePath) const;

    QString outputDir_;
};
