#pragma once

#include <QString>

// What the update manifest offers. An empty NewVersion means no usable
// manifest was read.
struct TNewVersionInfo {
    // The version as written in the manifest, at most this many characters.
    static constexpr qsizetype MaxVersionLength = 255;

    QString NewVersion;
    QString NewFileUrl;
    // Base64 detached signature of the archive; older manifests lack it and
    // can then never install.
    QString NewFileSignature;
};

// The text strictly between the first opening tag and the first closing tag of
// source; empty when either is missing or the closing tag comes first.
QString ExtractTagValue(const QString& openTag, const QString& closeTag, const QString& source);

// Reads a manifest body; never fails, a malformed body gives empty fields.
TNewVersionInfo ParseNewVersionInfo(const QString& body);

// The manifest text that ParseNewVersionInfo reads back into info.
QString ComposeNewVersionInfo(const TNewVersionInfo& info);
