#include "update/UpdateArchive.h"

#include "base/AppError.h"
#include "update/PathInside.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <zip.h>

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

[[noreturn]] void refuse(const QString& why) {
    throw AppError(why);
}

zip* openFromMemory(const QByteArray& data) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return nullptr;
    }
    zip* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        zip_source_free(source);
    }
    zip_error_fini(&error);
    return archive;
}

bool hasDrivePrefix(const QString& name) {
    return name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter() &&
           name.at(0).unicode() < 128;
}

// Unix archivers keep the file type in the high half of the external
// attributes; only plain files and folders may be unpacked.
bool isSpecialFile(zip* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) {
        return true;
    }
    if (system != ZIP_OPSYS_UNIX) {
        return false;
    }
    const mode_t type = mode_t(attributes >> 16) & S_IFMT;
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

// Only the execute bits of an entry made on Unix are taken over: set-user
// and set-group ids, the sticky bit and wider read or write permission
// would let an archive weaken the program folder. Other systems record no
// execute bits.
mode_t executeBits(zip* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 ||
        system != ZIP_OPSYS_UNIX) {
        return 0;
    }
    return mode_t(attributes >> 16) & (S_IXUSR | S_IXGRP | S_IXOTH);
}

// Adds execute permission to an open file for those who may read it under
// its normal (umask-given) mode.
bool grantExecute(int descriptor, mode_t bits) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        return false;
    }
    const mode_t permissions = status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    const mode_t readers = (permissions & (S_IRUSR | S_IRGRP | S_IROTH)) >> 2;
    return fchmod(descriptor, permissions | (bits & readers)) == 0;
}

} // namespace

UpdateArchive::UpdateArchive(QByteArray data)
    // The buffer must outlive the reader, which only borrows it; zip_discard
    // releases a read-only archive without writing anything back.
    : data_(std::move(data)), archive_(openFromMemory(data_), &zip_discard) {
    if (!archive_) {
        refuse(QStringLiteral("The update archive cannot be read"));
    }
}

UpdateArchive::~UpdateArchive() = default;

std::optional<QString> UpdateArchive::safeRelativePath(const QString& storedName) {
    QString name = storedName;
    name.replace(u'\\', u'/');
    if (hasDrivePrefix(name)) {
        name.remove(0, 2);
    }
    if (name.startsWith(u'/')) {
        return std::nullopt;
    }
    QStringList parts;
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..") {
            return std::nullopt;
        }
        if (part != u".") {
            parts.append(part);
        }
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return parts.join(u'/');
}

QList<UpdateArchive::Entry> UpdateArchive::readEntries() const {
    const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
    if (count < 0) {
        refuse(QStringLiteral("The update archive cannot be read"));
    }
    QList<Entry> entries;
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_.get(), zip_uint64_t(index), 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
            refuse(QStringLiteral("An entry of the update archive cannot be read"));
        }
        const QString storedName = QString::fromUtf8(stat.name);
        const std::optional<QString> path = safeRelativePath(storedName);
        if (!path) {
            refuse(QStringLiteral("The update archive holds an unsafe path: ") + storedName);
        }
        if (isSpecialFile(archive_.get(), zip_uint64_t(index))) {
            refuse(QStringLiteral("The update archive holds a link or special file: ") +
                   storedName);
        }
        const bool isFolder = storedName.endsWith(u'/') || storedName.endsWith(u'\\');
        entries.append(Entry{index, *path, isFolder, qint64(stat.size),
                             executeBits(archive_.get(), zip_uint64_t(index))});
    }
    return entries;
}

void UpdateArchive::verifySafe(qint64 maxUnpackedBytes) const {
    qint64 total = 0;
    for (const Entry& entry : readEntries()) {
        if (entry.size < 0 || entry.size > maxUnpackedBytes - total) {
            refuse(QStringLiteral("The update archive unpacks to more than allowed"));
        }
        total += entry.size;
    }
}

void UpdateArchive::extractTo(const QString& folder, const std::function<bool()>& cancelled) const {
    for (const Entry& entry : readEntries()) {
        const QString target = pathInside(folder, entry.relativePath);
        if (entry.isFolder) {
            if (!QDir().mkpath(target)) {
                refuse(QStringLiteral("A folder of the update cannot be created: ") + target);
            }
            continue;
        }
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            refuse(QStringLiteral("A folder of the update cannot be created: ") + target);
        }
        extractFile(entry, target, cancelled);
    }
}

void UpdateArchive::extractFile(const Entry& entry, const QString& target,
                                const std::function<bool()>& cancelled) const {
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> source(
        zip_fopen_index(archive_.get(), zip_uint64_t(entry.index), 0), &zip_fclose);
    if (!source) {
        refuse(QStringLiteral("An entry of the update archive cannot be opened: ") +
               entry.relativePath);
    }
    // Written under a temporary name and committed whole, so a broken entry
    // never leaves a half file behind.
    QSaveFile output(target);
    // Unbuffered, so that a write failing only at commit (a full disk) is
    // seen instead of committing a cut-off file.
    if (!output.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        refuse(QStringLiteral("A file of the update cannot be written: ") + target);
    }
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    qint64 written = 0;
    for (;;) {
        if (cancelled && cancelled()) {
            refuse(QStringLiteral("Unpacking the update was cancelled"));
        }
        const zip_int64_t got = zip_fread(source.get(), chunk.data(), zip_uint64_t(chunk.size()));
        if (got < 0) {
            refuse(QStringLiteral("An entry of the update archive is damaged: ") +
                   entry.relativePath);
        }
        if (got == 0) {
            break;
        }
        written += got;
        // The stored size was checked against the cap; never write past it.
        if (written > entry.size || output.write(chunk.constData(), got) != got) {
            refuse(QStringLiteral("A file of the update cannot be written: ") + target);
        }
    }
    if (written != entry.size ||
        (entry.executeBits != 0 && !grantExecute(output.handle(), entry.executeBits)) ||
        !output.commit()) {
        refuse(QStringLiteral("A file of the update cannot be written: ") + target);
    }
}
