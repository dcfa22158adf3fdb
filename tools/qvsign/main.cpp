// qvsign: the maker's side of signed updates.
//
//   qvsign keygen <secret-key-file>
//       makes a new key pair, writes the secret key (base64) to a new file
//       readable only by its owner and prints the public key
//   qvsign public-key <secret-key-file>
//       prints the public key that belongs to a secret key
//   qvsign sign <secret-key-file> <archive>
//       prints the base64 signature of the archive
//   qvsign manifest <secret-key-file> <archive> <version> <archive-url>
//       prints a complete update manifest for the archive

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
               "       qvsign sign <secret-key-file> <archive>\n"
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
    if (command == u"sign" && args.size() == 3) {
        printLine(loadKey(args.at(1)).signBase64(readArchive(args.at(2))));
        return 0;
    }
    if (command == u"manifest" && args.size() == 5) {
        const UpdateSigningKey key = loadKey(args.at(1));
        const QByteArray archive = readArchive(args.at(2));
        TNewVersionInfo info;
        info.NewVersion = args.at(3);
        info.NewFileUrl = args.at(4);
        info.NewFileSignature = QString::fromLatin1(key.signBase64(archive));
        printLine(ComposeNewVersionInfo(info).trimmed().toUtf8());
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
