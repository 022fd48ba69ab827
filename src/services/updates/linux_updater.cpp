#include "services/updates/linux_updater.h"

#include "services/updates/install_steps.h"
#include "services/updates/platform/archive_unpacker.h"
#include "services/updates/platform/install_identity.h"
#include "services/updates/update_exception.h"
#include "services/updates/update_manifest.h"
#include "services/updates/versions.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace mivo {

namespace {

UpdateException installFailure() {
    return UpdateException(QStringLiteral("install"));
}

QString installFolderOf(const UpdaterParts& parts) {
    const QString executable = parts.program->executablePath();
    if (executable.isEmpty())
        return {};
    return QFileInfo(executable).absolutePath();
}

// An install folder is one with an identity file beside the program.
bool runsFromInstallFolder(const UpdaterParts& parts) {
    const QString folder = installFolderOf(parts);
    return !folder.isEmpty() && readInstallIdentity(folder).has_value();
}

// The folder is replaced as a whole from the folder that holds it, and the old one removed, so
// the learner must be able to write both. The decision only asks the system (it is made whenever
// the offer is shown); installing tries a write.
bool mayWrite(const QString& folder) {
    return faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool installFolderWritable(const QString& folder) {
    return mayWrite(folder) && mayWrite(QFileInfo(folder).absolutePath());
}

bool installFolderTakesFiles(const QString& folder) {
    return folderWritable(folder) &&
           folderWritable(folder + QLatin1Char('/') + QString::fromLatin1(identityFileName));
}

// The one folder directly inside the staging folder.
QString freshFolderIn(const QString& staging) {
    const QFileInfoList entries = QDir(staging).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot |
                                                              QDir::Hidden | QDir::NoSymLinks);
    if (entries.size() != 1) {
        qDebug() << "The update holds" << entries.size() << "folders instead of one.";
        throw installFailure();
    }
    return entries.front().absoluteFilePath();
}

// Checks the unpacked folder and starts the swap; the staging folder holds the unpacked archive.
void placeWith(const UpdaterParts& parts, const UpdateOffer& offer, const QString& folder,
               const QString& staging) {
    const QString fresh = freshFolderIn(staging);
    const std::optional<InstallIdentity> running = readInstallIdentity(folder);
    const std::optional<InstallIdentity> staged = readInstallIdentity(fresh);
    if (!running || !staged || staged->id != running->id) {
        qDebug() << "The update is another application, or says not which.";
        throw installFailure();
    }
    if (staged->version != offer.version() ||
        compareVersions(staged->version, parts.program->version()) <= 0) {
        qDebug() << "The update's version" << staged->version << "is not the offered one.";
        throw installFailure();
    }
    const QString program = QFileInfo(parts.program->executablePath()).fileName();
    const QFileInfo freshProgram(fresh + QLatin1Char('/') + program);
    if (freshProgram.isSymLink() || !freshProgram.isFile() || !freshProgram.isExecutable()) {
        qDebug() << "The update holds no program" << program;
        throw installFailure();
    }

    const QString script = staging + QStringLiteral("/swap.sh");
    writeScript(script, folderSwapScript(parts.swapTiming));
    const QStringList arguments{
        script, QString::number(parts.program->processId()), folder, fresh, staging, program};
    if (!parts.runner->startDetached(QStringLiteral("/bin/bash"), arguments))
        throw installFailure();
}

QCoro::Task<> installWith(std::shared_ptr<const UpdaterParts> parts, UpdateOffer offer,
                          QString archive) {
    if (!offer.signatureValid() || !runsFromInstallFolder(*parts))
        throw installFailure();
    if (!archiveMatches(archive, offer.sha256()))
        throw UpdateException(QStringLiteral("mismatch"));
    const QString folder = installFolderOf(*parts);
    if (!installFolderWritable(folder) || !installFolderTakesFiles(folder))
        throw UpdateException(QStringLiteral("permission"));

    // A failed unpack leaves the staging folder for the next attempt to clear; after it, a
    // failure takes the staging folder with it.
    const QString staging = folder + QStringLiteral(".update-new");
    prepareStaging(staging);
    unpackArchive(archive, staging);
    try {
        placeWith(*parts, offer, folder, staging);
    } catch (const UpdateException&) {
        removeEntry(staging);
        throw;
    } catch (const std::exception& failure) {
        qDebug().noquote() << "Installing the update failed:" << failure.what();
        removeEntry(staging);
        throw installFailure();
    }
    co_return;
}

} // namespace

LinuxUpdater::LinuxUpdater(UpdaterParts parts)
    : ManifestUpdater(std::move(parts), QString::fromLatin1(linuxPlatform)) {}

QCoro::Task<> LinuxUpdater::install(UpdateOffer offer, QString archivePath) {
    return installWith(_parts, std::move(offer), std::move(archivePath));
}

bool LinuxUpdater::installsItself(const UpdateOffer& offer) const {
    return offer.signatureValid() && runsFromInstallFolder(*_parts) &&
           installFolderWritable(installFolderOf(*_parts));
}

QString LinuxUpdater::installFolder() const {
    return installFolderOf(*_parts);
}

} // namespace mivo
