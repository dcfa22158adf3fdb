#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The maker's secret Ed25519 key, used only when publishing an update. The
// key bytes are wiped when the object goes.
class UpdateSigningKey {
public:
    static UpdateSigningKey generate();
    static std::optional<UpdateSigningKey> fromBase64(const QByteArray& secretKeyBase64);

    UpdateSigningKey(const UpdateSigningKey& other) = default;
    UpdateSigningKey& operator=(const UpdateSigningKey& other) = default;
    ~UpdateSigningKey();

    QByteArray secretKeyBase64() const;
    QByteArray publicKeyBase64() const;
    // Base64 detached signature of data.
    QByteArray signBase64(const QByteArray& data) const;
    // Base64 signature of the release statement of version and archive;
    // nothing when the version cannot be stated (see UpdateSignature).
    std::optional<QByteArray> signReleaseBase64(const QString& version,
                                                const QByteArray& archive) const;

private:
    UpdateSigningKey() = default;

    static constexpr std::size_t SecretKeyBytes = 64;
    static constexpr std::size_t PublicKeyBytes = 32;
    std::array<unsigned char, SecretKeyBytes> secretKey_{};
    std::array<unsigned char, PublicKeyBytes> publicKey_{};
};
