/*
 * Builds small archives with libarchive for the updater and unpacker tests. The entry helpers
 * describe single entries as plain values, and writeArchive turns a list of them into a file in
 * one pass. Paths and link targets are neither checked nor tidied, so a test can also write
 * entries that point outside the folder or name a device.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>

#include <sys/sysmacros.h>

namespace mivo::test {

// One entry of an archive a test builds.
struct ArchiveEntry {
    // `file` and `program` both become regular files and differ in their permissions, 0644 against
    // 0755.
    enum Kind { file, program, folder, symlink, hardlink, fifo, characterDevice, blockDevice };
    Kind kind = file;
    QByteArray path;
    // The file's bytes, or the link's target.
    QByteArray content;
};

inline ArchiveEntry fileEntry(QByteArray path, QByteArray bytes = "data") {
    return {ArchiveEntry::file, std::move(path), std::move(bytes)};
}
// A file that its owner, and everyone else, may run.
inline ArchiveEntry programEntry(QByteArray path, QByteArray bytes) {
    return {ArchiveEntry::program, std::move(path), std::move(bytes)};
}
inline ArchiveEntry folderEntry(QByteArray path) {
    return {ArchiveEntry::folder, std::move(path), {}};
}
inline ArchiveEntry linkEntry(QByteArray path, QByteArray target) {
    return {ArchiveEntry::symlink, std::move(path), std::move(target)};
}
inline ArchiveEntry hardlinkEntry(QByteArray path, QByteArray target) {
    return {ArchiveEntry::hardlink, std::move(path), std::move(target)};
}
// A named pipe or a device node (the system's null device).
inline ArchiveEntry specialEntry(ArchiveEntry::Kind kind, QByteArray path) {
    return {kind, std::move(path), {}};
}

enum class ArchiveFormat { tar, zip, tarGz };

// Writes the entries, in order and exactly as given, into a tar, gzipped tar or zip archive at
// `path`.
inline bool writeArchive(const QString& path, const QList<ArchiveEntry>& entries,
                         ArchiveFormat format = ArchiveFormat::tar) {
    archive* writer = archive_write_new();
    if (format == ArchiveFormat::zip)
        archive_write_set_format_zip(writer);
    else
        archive_write_set_format_pax_restricted(writer);
    if (format == ArchiveFormat::tarGz)
        archive_write_add_filter_gzip(writer);
    // From here on a failure travels in `ok` instead of returning early, so the writer is closed
    // and freed on every path.
    bool ok =
        archive_write_open_filename(writer, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const ArchiveEntry& item : entries) {
        if (!ok)
            break;
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.path.constData());
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (item.kind) {
        case ArchiveEntry::file:
        case ArchiveEntry::program:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, item.kind == ArchiveEntry::program ? 0755 : 0644);
            // The size belongs to the header, which is written before the data, so it must equal
            // the byte count passed to archive_write_data below.
            archive_entry_set_size(entry, item.content.size());
            break;
        case ArchiveEntry::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
            break;
        case ArchiveEntry::symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink(entry, item.content.constData());
            break;
        case ArchiveEntry::hardlink:
            // A hard link is a regular entry that names another path in place of data, hence the
            // size of 0.
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_hardlink(entry, item.content.constData());
            archive_entry_set_size(entry, 0);
            break;
        case ArchiveEntry::fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            archive_entry_set_perm(entry, 0644);
            break;
        case ArchiveEntry::characterDevice:
        case ArchiveEntry::blockDevice:
            archive_entry_set_filetype(
                entry, item.kind == ArchiveEntry::characterDevice ? AE_IFCHR : AE_IFBLK);
            archive_entry_set_perm(entry, 0666);
            archive_entry_set_rdev(entry, makedev(1, 3));
            break;
        }
        // The comparison is strict: a libarchive warning counts as a failure too, and the loop
        // stops before the next entry.
        ok = archive_write_header(writer, entry) == ARCHIVE_OK;
        // Links also fill `content`, but theirs is the target and already sits in the header, so
        // it must not be written as data.
        const bool withData = item.kind == ArchiveEntry::file || item.kind == ArchiveEntry::program;
        if (ok && withData && !item.content.isEmpty())
            ok = archive_write_data(writer, item.content.constData(),
                                    size_t(item.content.size())) == item.content.size();
        archive_entry_free(entry);
    }
    // Closing writes what is still buffered and the archive's end, so its result counts. It stands
    // before `ok` so that it also runs after an earlier failure.
    ok = archive_write_close(writer) == ARCHIVE_OK && ok;
    archive_write_free(writer);
    return ok;
}

} // namespace mivo::test

// Lets the data tables of the tests carry lists of entries as a column. The macro has to stand
// outside the namespace.
Q_DECLARE_METATYPE(mivo::test::ArchiveEntry)
