/*
 * Unpacks an update through an engine library loaded on first use, then searches the result for
 * symbolic links that lead out of the folder. The engine reports only success or failure, which
 * becomes an UpdateException here. The link search also stands alone for callers that want to
 * check a folder again.
 */
#include "services/updates/platform/archive_unpacker.h"

#include "services/engine_module.h"
#include "services/updates/platform/archive_engine.h"
#include "services/updates/update_exception.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace mivo {

namespace {

[[noreturn]] void refuse(const char* what) {
    qDebug().noquote() << "Unpacking the update failed:" << what;
    throw UpdateException(QStringLiteral("install"));
}

} // namespace

void unpackArchive(const QString& archivePath, const QString& folder, UnpackLimits limits) {
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        refuse("the staging folder is missing");
    // libarchive and the libraries under it are loaded with the first update, not at start-up.
    static const auto unpack = reinterpret_cast<ArchiveEngineEntry>(
        engineModuleEntry(QString::fromLatin1(archiveEngineModule), archiveEngineEntry));
    // The static keeps the first lookup's result, so a failed one is not retried until the program
    // restarts.
    if (!unpack)
        refuse("the archive engine is missing");
    // The engine has already logged its reason, so this throws without another message.
    if (!unpack(QFileInfo(archivePath).absoluteFilePath(), canonicalFolder, limits))
        throw UpdateException(QStringLiteral("install"));
    if (const std::optional<QString> link = linkLeavingFolder(canonicalFolder)) {
        qDebug().noquote() << "Unpacking the update failed: a link points out:" << *link;
        throw UpdateException(QStringLiteral("install"));
    }
}

std::optional<QString> linkLeavingFolder(const QString& folder) {
    // Link targets are compared in canonical form, so the root must be too: under a linked parent
    // folder, links that stay inside would otherwise seem to leave. A missing folder counts as
    // having no such link.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return std::nullopt;
    // The slash keeps a sibling out: "/a/new-2/x" starts with "/a/new" but not with "/a/new/".
    const QString prefix = root + QLatin1Char('/');
    // QDir::System is needed to list links whose target is missing. Linked folders are listed but
    // not entered.
    QDirIterator entries(root,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (!entry.isSymLink())
            continue;
        // Where the link leads once every link on the way is followed; a link that leads
        // nowhere is judged by its own words.
        const QString resolved = entry.canonicalFilePath();
        const QString target =
            resolved.isEmpty() ? QDir::cleanPath(entry.symLinkTarget()) : resolved;
        if (target != root && !target.startsWith(prefix))
            return entry.filePath();
    }
    return std::nullopt;
}

} // namespace mivo
