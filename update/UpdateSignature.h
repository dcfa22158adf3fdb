#pragma once

#include <QByteArray>

// Checks that an update archive comes from the maker: an Ed25519 detached
// signature over the archive's bytes, both key and signature in base64.
class UpdateSignature {
public:
    // False for a missing, malformed or wrong signature and for a missing or
    // malformed key; never throws.
    static bool verify(const QByteArray& data, const QByteArray& signatureBase64,
                       const QByteArray& publicKeyBase64);

    // Makes the crypto library usable; false when it cannot be.
    static bool initialiseLibrary();
};
