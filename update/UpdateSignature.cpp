#include "update/UpdateSignature.h"

#include <sodium.h>

namespace {

QByteArray decodeExactly(const QByteArray& base64, qsizetype size) {
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size) {
        return {};
    }
    return decoded.decoded;
}

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

} // namespace

bool UpdateSignature::initialiseLibrary() {
    // Safe to repeat and to race: the library guards its own initialisation.
    return sodium_init() >= 0;
}

bool UpdateSignature::verify(const QByteArray& data, const QByteArray& signatureBase64,
                             const QByteArray& publicKeyBase64) {
    if (!initialiseLibrary()) {
        return false;
    }
    const QByteArray signature = decodeExactly(signatureBase64, crypto_sign_BYTES);
    const QByteArray publicKey = decodeExactly(publicKeyBase64, crypto_sign_PUBLICKEYBYTES);
    if (signature.isEmpty() || publicKey.isEmpty()) {
        return false;
    }
    return crypto_sign_verify_detached(bytes(signature), bytes(data), quint64(data.size()),
                                       bytes(publicKey)) == 0;
}
