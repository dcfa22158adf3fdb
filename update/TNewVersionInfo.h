#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the update manifest offers. An empty NewVersion means no usable
// manifest was read.
struct TNewVersionInfo {
    // The version as written in the manifest, at most this many characters
    // (bytes, since the manifest is single-byte text).
    static constexpr qsizetype MaxVersionLength = 255;

    QString NewVersion;
    QString NewFileUrl;
    // Base64 signature of the release: NewVersion and the archive together
    // (see UpdateSignature::releaseStatement). Older manifests lack it and
    // can then never install.
    QString NewFileSignature;
};

// The text strictly between the first opening tag and the first closing tag of
// source; empty when either is missing or the closing tag comes first.
QString ExtractTagValue(const QString& openTag, const QString& closeTag, const QString& source);

// Reads a manifest body; never fails, a malformed body gives empty fields.
TNewVersionInfo ParseNewVersionInfo(const QString& body);

// Reads a manifest as fetched: every byte is one character (Latin-1), so
// no byte sequence can turn into something else or change the length cut.
TNewVersionInfo ParseManifestBody(const QByteArray& body);

// The manifest text that ParseNewVersionInfo reads back into info.
QString ComposeNewVersionInfo(const TNewVersionInfo& info);

// The manifest's bytes for info, or nothing when they would not read back
// into the same fields: a character beyond Latin-1, a tag inside a value or
// a version longer than the reader keeps.
std::optional<QByteArray> ComposeManifestBody(const TNewVersionInfo& info);
