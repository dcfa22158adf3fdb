#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Checks that an update comes from the maker: Ed25519 detached signatures,
// key and signature in base64. A release is signed as one statement binding
// the version it is offered as to its archive, so that a genuine archive
// cannot be offered again under another version.
class UpdateSignature {
public:
    // False for a missing, malformed or wrong signature and for a missing or
    // malformed key; never throws.
    static bool verify(const QByteArray& data, const QByteArray& signatureBase64,
                       const QByteArray& publicKeyBase64);

    // True when the signature was made over releaseStatement(version,
    // archive).
    static bool verifyRelease(const QString& version, const QByteArray& archive,
                              const QByteArray& signatureBase64, const QByteArray& publicKeyBase64);

    // What the maker signs for a release: a fixed prefix that keeps the
    // signature from meaning anything else, the length of the version and
    // the version text (one byte a character, as in the manifest), then the
    // SHA-256 digest of the archive. Nothing for a version that is not
    // single-byte text, since a manifest could never state it.
    static std::optional<QByteArray> releaseStatement(const QString& version,
                                                      const QByteArray& archive);

    // Whether the text can be a signature at all (base64 of the right
    // length), checked before anything is downloaded for it.
    static bool isWellFormed(const QByteArray& signatureBase64);

    // Makes the crypto library usable; false when it cannot be.
    static bool initialiseLibrary();
};
