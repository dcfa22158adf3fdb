#pragma once

#include <QByteArray>
#include <QString>

// Where updates come from and whom to trust: compiled-in defaults, with the
// server and the probe page overridable in the per-user settings.
class UpdateConfig {
public:
    // Per-user keys that override the compiled-in server and probe page.
    static constexpr char ServerKey[] = "UpdateServer";
    static constexpr char ProbeKey[] = "ProbeUrl";
    static constexpr char ManifestPath[] = "/software-updates/quorvane/LastVersion.xml";

    static UpdateConfig load();

    const QString& updateServer() const { return server_; }
    const QString& probeUrl() const { return probeUrl_; }
    // Base64 Ed25519 public key that every update archive must be signed for.
    const QByteArray& publicKey() const { return publicKey_; }
    QString manifestUrl() const;

private:
    UpdateConfig(QString server, QString probeUrl, QByteArray publicKey);

    QString server_;
    QString probeUrl_;
    QByteArray publicKey_;
};
