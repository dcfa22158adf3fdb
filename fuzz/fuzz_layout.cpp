// A layout file as bytes: read by the format, by the file reader and by the
// recovery reader. All three must agree, a layout that was read must save
// and read back equal, also through a recovery copy, and the layout's model
// must take whatever was read (figures, names and annotations) and give it
// back as it was.
#include "FuzzSupport.h"

#include "base/AppError.h"
#include "editing/files/FieldDocumentFile.h"
#include "editing/files/FieldDocumentFormat.h"
#include "editing/recovery/RecoveryStore.h"
#include "layout/LayoutModel.h"

#include <QDateTime>
#include <QFile>

#include <optional>

namespace {

template <typename Read> std::optional<FieldDocument> attempt(const Read& read) {
    try {
        return read();
    } catch (const AppError&) {
        return std::nullopt;
    }
}

bool same(const std::optional<FieldDocument>& a, const std::optional<FieldDocument>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const std::optional<FieldDocument> read =
        attempt([&] { return FieldDocumentFormat::fromJson(bytes); });

    const QString path = FuzzSupport::scratch() + QStringLiteral("/layout.qvfield");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        FuzzSupport::broken("the scratch file can be written");
    }
    file.close();
    if (!same(read, attempt([&] { return FieldDocumentFile::read(path); }))) {
        FuzzSupport::broken("the file reader agrees with the format");
    }
    const std::optional<RecoveryStore::Recovered> recovered = RecoveryStore(path).read();
    if (!same(read, recovered ? std::optional(recovered->document) : std::nullopt)) {
        FuzzSupport::broken("the recovery reader agrees with the format");
    }
    if (!read) {
        return 0;
    }
    const std::optional<FieldDocument> saved =
        attempt([&] { return FieldDocumentFormat::fromJson(FieldDocumentFormat::toJson(*read)); });
    if (!same(read, saved)) {
        FuzzSupport::broken("a layout that was read saves and reads back equal");
    }
    LayoutModel model;
    try {
        model.reset(*read);
    } catch (const AppError&) {
        FuzzSupport::broken("the model takes every layout the reader accepts");
    }
    if (!(model.document() == *read)) {
        FuzzSupport::broken("the model gives back the layout it took");
    }
    const RecoveryStore copy(FuzzSupport::scratch() + QStringLiteral("/copy.qvfield"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::optional<RecoveryStore::Recovered> back =
        copy.write(*read, path, now) ? copy.read() : std::nullopt;
    if (!back || !(back->document == *read) || back->documentPath != path) {
        FuzzSupport::broken("a recovery copy of a layout reads back equal");
    }
    return 0;
}
