#include "FuzzSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> scratchFolder;

} // namespace

void FuzzSupport::start() {
    // The decoder's complaints about each damaged input would bury
    // libFuzzer's own report; a fatal message still stops the run.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            std::abort();
        }
    });
    // In memory where the system offers it: the readers and writers sync
    // what they write, and a disk would make every run wait for it.
    const QString memory = QStringLiteral("/dev/shm");
    scratchFolder =
        QFileInfo(memory).isWritable()
            ? std::make_unique<QTemporaryDir>(memory + QStringLiteral("/quorvane-fuzz-XXXXXX"))
            : std::make_unique<QTemporaryDir>();
}

QByteArray FuzzSupport::bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString FuzzSupport::scratch() {
    return scratchFolder->path();
}

void FuzzSupport::broken(const char* invariant) {
    std::fprintf(stderr, "broken invariant: %s\n", invariant);
    std::abort();
}
