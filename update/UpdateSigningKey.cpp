/*
 * Creates or loads an Ed25519 key pair and signs data with it. Both factories initialise the
 * library before they build a key, and the default constructor is private, so the signing methods
 * rely on a ready library without checking again. Release signatures cover the statement built by
 * UpdateSignature, which keeps signer and verifier on the same bytes.
 */
#include "update/UpdateSigningKey.h"

#include "base/AppError.h"
#include "update/UpdateSignature.h"

#include <sodium.h>

#include <algorithm>

// The header fixes both array sizes without including the library, which writes through raw
// pointers; a larger key size there would run past the arrays.
static_assert(crypto_sign_SECRETKEYBYTES == 64 && crypto_sign_PUBLICKEYBYTES == 32);

namespace {

void requireLibrary() {
    if (!UpdateSignature::initialiseLibrary()) {
        throw AppError(QStringLiteral("The signing library cannot be initialised"));
    }
}

template <std::size_t N> QByteArray toBase64(const std::array<unsigned char, N>& data) {
    return QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(N)).toBase64();
}

} // namespace

UpdateSigningKey UpdateSigningKey::generate() {
    requireLibrary();
    UpdateSigningKey key;
    crypto_sign_keypair(key.publicKey_.data(), key.secretKey_.data());
    return key;
}

// Text that is not a key of the right length gives nothing, while a library that cannot start
// throws.
std::optional<UpdateSigningKey> UpdateSigningKey::fromBase64(const QByteArray& secretKeyBase64) {
    requireLibrary();
    auto decoded = QByteArray::fromBase64Encoding(secretKeyBase64.trimmed(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != qsizetype(SecretKeyBytes)) {
        return std::nullopt;
    }
    UpdateSigningKey key;
    std::copy(decoded.decoded.cbegin(), decoded.decoded.cend(), key.secretKey_.begin());
    // The decoded buffer is a second copy of the secret, which the destructor does not reach.
    sodium_memzero(decoded.decoded.data(), std::size_t(decoded.decoded.size()));
    crypto_sign_ed25519_sk_to_pk(key.publicKey_.data(), key.secretKey_.data());
    return key;
}

UpdateSigningKey::~UpdateSigningKey() {
    sodium_memzero(secretKey_.data(), secretKey_.size());
}

QByteArray UpdateSigningKey::secretKeyBase64() const {
    return toBase64(secretKey_);
}

QByteArray UpdateSigningKey::publicKeyBase64() const {
    return toBase64(publicKey_);
}

QByteArray UpdateSigningKey::signBase64(const QByteArray& data) const {
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(data.constData()),
                         quint64(data.size()), secretKey_.data());
    return toBase64(signature);
}

std::optional<QByteArray> UpdateSigningKey::signReleaseBase64(const QString& version,
                                                              const QByteArray& archive) const {
    const std::optional<QByteArray> statement = UpdateSignature::releaseStatement(version, archive);
    if (!statement) {
        return std::nullopt;
    }
    return signBase64(*statement);
}
