// The archive engine library's side of unpackArchive(): the only code that sees libarchive.

#include "services/updates/platform/archive_engine.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace mivo {

namespace {

struct ArchiveReadFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
struct ArchiveWriteFree {
    void operator()(archive* writer) const { archive_write_free(writer); }
};

// Thrown by refuse() and caught at the library's edge: no exception leaves it.
struct Refused {};

[[noreturn]] void refuse(archive* source, const char* what) {
    qDebug().noquote() << "Unpacking the update failed:" << what
                       << (source ? archive_error_string(source) : nullptr);
    throw Refused{};
}

// Makes the folder the working folder while it lives: libarchive's safety checks judge entry
// paths against the working folder.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString& folder)
        : _previous(QDir::currentPath()) {
        if (!QDir::setCurrent(folder))
            refuse(nullptr, "the staging folder cannot be entered");
    }
    ~WorkingFolder() { QDir::setCurrent(_previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    QString _previous;
};

// What the archive has unpacked so far, against its limits.
class UnpackBudget {
public:
    explicit UnpackBudget(UnpackLimits limits)
        : _limits(limits) {}

    void takeEntry(archive* reader) {
        if (++_entries > _limits.entries)
            refuse(reader, "the archive holds too many entries");
    }
    void takeBytes(archive* reader, qint64 bytes) {
        if (bytes < 0 || bytes > _limits.totalBytes - _bytes)
            refuse(reader, "the archive unpacks to too much");
        _bytes += bytes;
    }

private:
    UnpackLimits _limits;
    qint64 _entries = 0;
    qint64 _bytes = 0;
};

// Only regular files, folders and links; a hard link is checked by the safe extraction and
// points at an entry made before it.
void checkKind(archive* reader, archive_entry* entry) {
    const auto kind = archive_entry_filetype(entry);
    const bool plain = kind == AE_IFREG || kind == AE_IFDIR || kind == AE_IFLNK;
    if (!plain && archive_entry_hardlink(entry) == nullptr)
        refuse(reader, "an entry is neither a file, a folder nor a link");
}

// The data blocks are counted as they come: the announced size may be missing or wrong.
void copyData(archive* reader, archive* writer, UnpackBudget& budget) {
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF)
            return;
        if (status < ARCHIVE_WARN)
            refuse(reader, "an entry cannot be read");
        budget.takeBytes(reader, qint64(size));
        if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN)
            refuse(writer, "an entry cannot be written");
    }
}

void unpackOrRefuse(const QString& source, const QString& canonicalFolder, UnpackLimits limits) {

    const std::unique_ptr<archive, ArchiveReadFree> reader(archive_read_new());
    const std::unique_ptr<archive, ArchiveWriteFree> writer(archive_write_disk_new());
    if (!reader || !writer)
        refuse(nullptr, "libarchive is out of memory");
    archive_read_support_format_all(reader.get());
    archive_read_support_filter_all(reader.get());
    archive_write_disk_set_options(
        writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                          ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS);

    if (archive_read_open_filename(reader.get(), QFile::encodeName(source).constData(),
                                   64 * 1024) != ARCHIVE_OK)
        refuse(reader.get(), "the archive cannot be opened");

    {
        const WorkingFolder inside(canonicalFolder);
        UnpackBudget budget(limits);
        for (;;) {
            archive_entry* entry = nullptr;
            const int status = archive_read_next_header(reader.get(), &entry);
            if (status == ARCHIVE_EOF)
                break;
            if (status < ARCHIVE_WARN)
                refuse(reader.get(), "the archive cannot be read");
            checkKind(reader.get(), entry);
            budget.takeEntry(reader.get());
            // Refused before anything is written when the size it announces is too much.
            UnpackBudget announced = budget;
            if (archive_entry_size_is_set(entry))
                announced.takeBytes(reader.get(), archive_entry_size(entry));
            if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
                refuse(writer.get(), "an entry was refused");
            if (archive_entry_size(entry) > 0 || !archive_entry_size_is_set(entry))
                copyData(reader.get(), writer.get(), budget);
            if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
                refuse(writer.get(), "an entry cannot be finished");
        }
        if (archive_write_close(writer.get()) != ARCHIVE_OK)
            refuse(writer.get(), "the unpacked files cannot be finished");
    }
}

} // namespace

bool unpackWithLibarchive(const QString& archive, const QString& folder, UnpackLimits limits) {
    try {
        unpackOrRefuse(archive, folder, limits);
        return true;
    } catch (const Refused&) {
        return false;
    }
}

} // namespace mivo
