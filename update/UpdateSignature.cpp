/*
 * Builds the byte statement that stands for a release and checks detached signatures.
 * verifyRelease() has releaseStatement() join the version and the archive's digest, then passes
 * the result to verify(), which decodes signature and key and asks the crypto library. The library
 * is initialised before it hashes or verifies, and the class holds no state of its own.
 */
#include "update/UpdateSignature.h"

#include <sodium.h>

namespace {

constexpr char kReleasePrefix[] = "Quorvane update release v1";

// Surrounding white space is dropped, but a bad character or a wrong length gives an empty result.
// Callers ask for sizes above zero, so empty can only mean failure.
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

// Highest byte first, whatever the machine's byte order: 258 becomes 00 00 01 02.
QByteArray bigEndian32(quint32 value) {
    QByteArray encoded(4, '\0');
    for (int i = 0; i < 4; ++i) {
        encoded[i] = char((value >> (24 - 8 * i)) & 0xFF);
    }
    return encoded;
}

QByteArray sha256(const QByteArray& data) {
    QByteArray digest(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(digest.data()), bytes(data),
                       quint64(data.size()));
    return digest;
}

} // namespace

bool UpdateSignature::initialiseLibrary() {
    // Safe to repeat and to race: the library guards its own initialisation.
    return sodium_init() >= 0;
}

bool UpdateSignature::isWellFormed(const QByteArray& signatureBase64) {
    return !decodeExactly(signatureBase64, crypto_sign_BYTES).isEmpty();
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

bool UpdateSignature::verifyRelease(const QString& version, const QByteArray& archive,
                                    const QByteArray& signatureBase64,
                                    const QByteArray& publicKeyBase64) {
    if (!initialiseLibrary()) {
        return false;
    }
    const std::optional<QByteArray> statement = releaseStatement(version, archive);
    return statement && verify(*statement, signatureBase64, publicKeyBase64);
}

std::optional<QByteArray> UpdateSignature::releaseStatement(const QString& version,
                                                            const QByteArray& archive) {
    const QByteArray versionBytes = version.toLatin1();
    // toLatin1() replaces characters it cannot hold, so a version that does not survive the way
    // back is refused instead of being stated in altered form.
    if (QString::fromLatin1(versionBytes) != version || !initialiseLibrary()) {
        return std::nullopt;
    }
    // The terminating zero of the prefix and the length keep every part
    // apart: no two releases can give the same statement.
    return QByteArray(kReleasePrefix, sizeof kReleasePrefix) +
           bigEndian32(quint32(versionBytes.size())) + versionBytes + sha256(archive);
}
