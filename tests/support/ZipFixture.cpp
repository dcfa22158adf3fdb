/*
 * Builds a ZIP archive in a memory buffer through libzip and returns its bytes, or damages one
 * byte of a finished archive. The build opens an archive over a growable buffer, adds the entries
 * in list order, closes the archive so that libzip writes it, and only then reads the buffer back.
 * Failures of the checked libzip calls are thrown as std::runtime_error.
 */
#include "support/ZipFixture.h"

#include <sys/stat.h>
#include <zip.h>

#include <stdexcept>

namespace {

[[noreturn]] void fixtureError(const char* what) {
    throw std::runtime_error(std::string("zip fixture: ") + what);
}

void addEntry(zip_t* archive, const ZipFixture::Entry& entry) {
    const QByteArray name = entry.name.toUtf8();
    if (entry.kind == ZipFixture::Kind::Folder) {
        if (zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8) < 0) {
            fixtureError(zip_strerror(archive));
        }
        return;
    }
    // The archive copies the data when it is closed; until then the entry's
    // bytes stay alive in the caller's list.
    zip_source_t* source =
        zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
    const zip_int64_t index =
        source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
    // A source that was added belongs to the archive; one that was not is still ours to free.
    if (index < 0) {
        zip_source_free(source);
        fixtureError(zip_strerror(archive));
    }
    zip_set_file_compression(archive, zip_uint64_t(index),
                             entry.compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    if (entry.unixMode) {
        const zip_uint8_t system = entry.madeOnWindows ? ZIP_OPSYS_DOS : ZIP_OPSYS_UNIX;
        // The mode goes into the upper 16 bits: 0644 is 0x1A4, recorded as 0x01A40000.
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, system,
                                         zip_uint32_t(*entry.unixMode) << 16);
    }
    // Set after unixMode, so that the link's type bits win over a mode given with it.
    if (entry.kind == ZipFixture::Kind::SymbolicLink) {
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(S_IFLNK | 0777) << 16);
    }
}

QByteArray readAll(zip_source_t* source) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(source, &stat) != 0 || zip_source_open(source) != 0) {
        fixtureError("cannot read the built archive");
    }
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t got = zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    if (got != zip_int64_t(stat.size)) {
        fixtureError("short read of the built archive");
    }
    return bytes;
}

} // namespace

QByteArray ZipFixture::build(const QList<Entry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (archive == nullptr) {
        zip_source_free(source);
        fixtureError("cannot create an archive");
    }
    // zip_close() drops the archive's reference to the source; this second one keeps the buffer
    // alive for readAll().
    zip_source_keep(source);
    try {
        for (const Entry& entry : entries) {
            addEntry(archive, entry);
        }
    } catch (...) {
        zip_discard(archive);
        zip_source_free(source);
        throw;
    }
    // A failed zip_close() leaves the archive open, so it must still be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(source);
        fixtureError("cannot write the archive");
    }
    const QByteArray bytes = readAll(source);
    zip_source_free(source);
    return bytes;
}

QByteArray ZipFixture::corruptStoredData(const QByteArray& archive, const QByteArray& marker) {
    const qsizetype at = archive.indexOf(marker);
    if (at < 0 || archive.indexOf(marker, at + 1) >= 0) {
        fixtureError("the marker must occur exactly once");
    }
    QByteArray corrupted = archive;
    // XOR with a nonzero value always changes the byte: 'A' (0x41) becomes 0x14.
    corrupted[at] = char(corrupted.at(at) ^ 0x55);
    return corrupted;
}
