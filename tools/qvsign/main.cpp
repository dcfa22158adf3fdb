// qvsign: the maker's side of signed updates.
//
//   qvsign keygen <secret-key-file>
//       makes a new key pair, writes the secret key (base64) to a new file
//       readable only by its owner and prints the public key
//   qvsign public-key <secret-key-file>
//       prints the public key that belongs to a secret key
//   qvsign manifest <secret-key-file> <archive> <version> <archive-url>
//       prints a complete update manifest offering the archive as that
//       version; the signature in it binds the version to the archive, so
//       the archive cannot be offered under any other version

#include "base/AppError.h"
#include "update/TNewVersionInfo.h"
#include "update/UpdateSigningKey.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void printLine(const QByteArray& text) {
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    std::fputc('\n', stdout);
}

int fail(const QString& message) {
    std::fprintf(stderr, "qvsign: %s\n", message.toLocal8Bit().constData());
    return kExitFailure;
}

int usage() {
    std::fputs("usage: qvsign keygen <secret-key-file>\n"
               "       qvsign public-key <secret-key-file>\n"
               "       qvsign manifest <secret-key-file> <archive> <version> <archive-url>\n",
               stderr);
    return kExitUsage;
}

std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

UpdateSigningKey loadKey(const QString& path) {
    const std::optional<QByteArray> text = readFile(path);
    if (!text) {
        throw AppError(QStringLiteral("cannot read the secret key file ") + path);
    }
    std::optional<UpdateSigningKey> key = UpdateSigningKey::fromBase64(*text);
    if (!key) {
        throw AppError(path + QStringLiteral(" holds no secret key"));
    }
    return *key;
}

QByteArray readArchive(const QString& path) {
    std::optional<QByteArray> data = readFile(path);
    if (!data || data->isEmpty()) {
        throw AppError(QStringLiteral("cannot read the archive ") + path);
    }
    return *data;
}

QByteArray releaseManifest(const UpdateSigningKey& key, const QByteArray& archive,
                           const QString& version, const QString& archiveUrl) {
    const std::optional<QByteArray> signature = key.signReleaseBase64(version, archive);
    if (!signature) {
        throw AppError(QStringLiteral("the version must be single-byte (Latin-1) text"));
    }
    TNewVersionInfo info;
    info.NewVersion = version;
    info.NewFileUrl = archiveUrl;
    info.NewFileSignature = QString::fromLatin1(*signature);
    // The program reads back exactly what is signed, or refuses the update.
    const std::optional<QByteArray> body = ComposeManifestBody(info);
    if (!body) {
        throw AppError(QStringLiteral("the version or the address cannot be written in a "
                                      "manifest: Latin-1 text without tags, a version of at "
                                      "most %1 characters")
                           .arg(TNewVersionInfo::MaxVersionLength));
    }
    return body->trimmed();
}

int makeKeyPair(const QString& secretKeyPath) {
    // Never overwrite a key: updates signed with it could no longer be made.
    if (QFile::exists(secretKeyPath)) {
        return fail(secretKeyPath + QStringLiteral(" exists already"));
    }
    const UpdateSigningKey key = UpdateSigningKey::generate();
    QSaveFile file(secretKeyPath);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(key.secretKeyBase64() + '\n') < 0 || !file.commit()) {
        return fail(QStringLiteral("cannot write ") + secretKeyPath);
    }
    printLine(key.publicKeyBase64());
    return 0;
}

int runCommand(const QStringList& args) {
    const QString command = args.value(0);
    if (command == u"keygen" && args.size() == 2) {
        return makeKeyPair(args.at(1));
    }
    if (command == u"public-key" && args.size() == 2) {
        printLine(loadKey(args.at(1)).publicKeyBase64());
        return 0;
    }
    if (command == u"manifest" && args.size() == 5) {
        printLine(
            releaseManifest(loadKey(args.at(1)), readArchive(args.at(2)), args.at(3), args.at(4)));
        return 0;
    }
    return usage();
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args.append(QString::fromLocal8Bit(argv[i]));
    }
    try {
        return runCommand(args);
    } catch (const AppError& error) {
        return fail(error.text());
    }
}
