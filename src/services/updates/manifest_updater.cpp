/*
 * Carries out the update steps that do not depend on how a platform installs: checking the
 * manifest, downloading the archive, quitting and handing the download to the browser. Checks and
 * downloads run in free coroutines that own a share of the parts, so they can finish after the
 * updater is gone. Both the clean-up at construction and the downloads use one folder derived from
 * the program's cache folder.
 */
#include "services/updates/manifest_updater.h"

#include "services/updates/update_exception.h"
#include "services/updates/update_manifest.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace mivo {

namespace {

QString downloadFolderOf(const UpdaterParts& parts) {
    const QString cache = parts.program->cacheFolder();
    // An empty result means there is no download folder. Without this test the path would not lie
    // in a cache folder at all.
    if (cache.isEmpty())
        return {};
    return QDir::cleanPath(cache) + QStringLiteral("/mivo-update");
}

// An empty folder that only this user can enter.
void prepareFolder(const QString& folder) {
    // A link in its place goes, not what it points to.
    const QFileInfo existing(folder);
    // Stays true when nothing is there to remove.
    bool removed = true;
    // The link test comes first because exists() and isDir() follow links: a link to a folder
    // would pass for a folder, and a dangling one for nothing.
    if (existing.isSymLink() || (existing.exists() && !existing.isDir()))
        removed = QFile::remove(folder);
    else if (existing.exists())
        removed = QDir(folder).removeRecursively();
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // mkdir() fails on a folder that already exists, so one that appears after the removal is not
    // adopted with its contents and permissions. The parents are made with default permissions;
    // only the last folder is restricted.
    if (!removed || !QDir().mkpath(existing.absolutePath()) || !QDir().mkdir(folder, ownerOnly)) {
        qDebug().noquote() << "The update's download folder cannot be prepared:" << folder;
        throw UpdateException(QStringLiteral("install"));
    }
}

// Downloads that a run ended before they were whole (see downloadVerified) are of no use to
// anybody.
void removePartialDownloads(const QString& folder) {
    // QDir treats an empty path as the current folder, whose "*.part" files would then be deleted.
    if (folder.isEmpty())
        return;
    const QDir downloads(folder);
    const QStringList partial =
        downloads.entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : partial)
        QFile::remove(downloads.filePath(name));
}

QCoro::Task<std::optional<UpdateOffer>> checkWith(std::shared_ptr<const UpdaterParts> parts,
                                                  QString platform, QString language) {
    const QString installed = parts->program->version();
    const QString text = co_await parts->source->fetchManifest(parts->manifest);
    co_return parseManifest(text, installed, language, parts->manifest, platform, parts->keys);
}

QCoro::Task<QString> downloadWith(std::shared_ptr<const UpdaterParts> parts, UpdateOffer offer,
                                  PlatformUpdater::Progress progress) {
    const QString folder = downloadFolderOf(*parts);
    if (folder.isEmpty())
        throw UpdateException(QStringLiteral("install"));
    // This deletes the file of an earlier download, so a path returned before is no longer valid
    // once a new download starts.
    prepareFolder(folder);
    const QString file = folder + QStringLiteral("/Mivo.zip");
    co_await parts->source->download(std::move(offer), file, std::move(progress));
    co_return file;
}

} // namespace

ManifestUpdater::ManifestUpdater(UpdaterParts parts, QString platform)
    : _parts(std::make_shared<const UpdaterParts>(std::move(parts)))
    , _platform(std::move(platform)) {
    // Parts without a program are accepted here, but checking, downloading and quitting
    // dereference it.
    if (_parts->program)
        removePartialDownloads(downloadFolderOf(*_parts));
}

QCoro::Task<QString> ManifestUpdater::installedVersion() {
    co_return _parts->program->version();
}

QCoro::Task<std::optional<UpdateOffer>> ManifestUpdater::check(QString language) {
    return checkWith(_parts, _platform, std::move(language));
}

QCoro::Task<QString> ManifestUpdater::download(UpdateOffer offer, Progress progress) {
    return downloadWith(_parts, std::move(offer), std::move(progress));
}

// A swap script started by install() waits for this process to end.
QCoro::Task<> ManifestUpdater::quitForUpdate() {
    _parts->program->exit(0);
    co_return;
}

QCoro::Task<> ManifestUpdater::openDownload(UpdateOffer offer) {
    if (!_parts->browser->open(offer.url()))
        throw UpdateException(QStringLiteral("install"));
    co_return;
}

QString ManifestUpdater::downloadFolder() const {
    return downloadFolderOf(*_parts);
}

} // namespace mivo
