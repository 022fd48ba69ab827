/*
 * Puts a downloaded version in place of the running macOS bundle, up to the point where a script
 * takes over. An install confirms that it may run at all, checks the archive's hash, unpacks into
 * a staging folder beside the bundle, examines what came out and starts the script detached. The
 * running bundle is only read here. The work sits in free coroutines that hold the shared parts
 * themselves, so a suspended install does not depend on the updater object.
 */
#include "services/updates/mac_updater.h"

#include "services/updates/install_steps.h"
#include "services/updates/platform/archive_unpacker.h"
#include "services/updates/update_exception.h"
#include "services/updates/update_manifest.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mivo {

namespace {

UpdateException installFailure() {
    return UpdateException(QStringLiteral("install"));
}

// Works on the text of the path alone: "/Applications/A.app/Contents/MacOS/A" with "/../../.."
// cleans to "/Applications/A.app".
QString bundlePathOf(const UpdaterParts& parts) {
    return QDir::cleanPath(parts.program->executablePath() + QStringLiteral("/../../.."));
}

// Either sign is enough. The first variable counts by being set, whatever its value; an unset HOME
// is read as empty and matches nothing.
bool sandboxedIn(const UpdaterParts& parts) {
    return parts.program->environment(QStringLiteral("APP_SANDBOX_CONTAINER_ID")).has_value() ||
           parts.program->environment(QStringLiteral("HOME"))
               .value_or(QString())
               .contains(QStringLiteral("/Library/Containers/"));
}

// The suffix test rules out a bare executable: "/work/build/bin/a" yields "/work", which is no
// bundle to replace.
bool installsItselfWith(const UpdaterParts& parts, const UpdateOffer& offer) {
    return offer.signatureValid() && !sandboxedIn(parts) &&
           bundlePathOf(parts).endsWith(QStringLiteral(".app"));
}

// The one bundle directly inside the staging folder.
QString freshBundleIn(const QString& staging) {
    QStringList bundles;
    const QFileInfoList entries = QDir(staging).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot |
                                                              QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().endsWith(QStringLiteral(".app")))
            bundles << entry.absoluteFilePath();
    }
    // None is refused as well as several, so front() below has an element.
    if (bundles.size() != 1) {
        qDebug() << "The update holds" << bundles.size() << "application bundles instead of one.";
        throw installFailure();
    }
    return bundles.front();
}

// Checks the unpacked bundle and starts the swap; the staging folder holds the unpacked archive.
QCoro::Task<> placeWith(std::shared_ptr<const UpdaterParts> parts, UpdateOffer offer,
                        QString bundle, QString staging) {
    if (const std::optional<QString> link = linkLeavingFolder(staging)) {
        qDebug().noquote() << "The update holds a link that points out of it:" << *link;
        throw installFailure();
    }
    const QString fresh = freshBundleIn(staging);

    const QString identifier = QStringLiteral("CFBundleIdentifier");
    const QString freshIdentifier = parts->tools->value(fresh, identifier);
    if (freshIdentifier != parts->tools->value(bundle, identifier)) {
        qDebug() << "The update is another application.";
        throw installFailure();
    }
    if (parts->tools->value(fresh, QStringLiteral("CFBundleShortVersionString")) !=
        offer.version()) {
        qDebug() << "The update's version differs from the offered one.";
        throw installFailure();
    }
    // There is no result to look at: only an exception from this call keeps the script from being
    // written and started.
    co_await parts->tools->checkSignature(fresh);

    // Written beside the new bundle, not into it, so the bundle stays as its signature was
    // checked.
    const QString script = staging + QStringLiteral("/swap.sh");
    writeScript(script, swapScript(parts->swapTiming));
    // Bash takes the first item as the script, which then sees the process id as $1, the installed
    // bundle as $2, the new one as $3 and the staging folder as $4. The order must match what
    // swapScript() expects.
    const QStringList arguments{script, QString::number(parts->program->processId()), bundle, fresh,
                                staging};
    if (!parts->runner->startDetached(QStringLiteral("/bin/bash"), arguments))
        throw installFailure();
}

QCoro::Task<> installWith(std::shared_ptr<const UpdaterParts> parts, UpdateOffer offer,
                          QString archive) {
    if (!installsItselfWith(*parts, offer))
        throw installFailure();
    if (!archiveMatches(archive, offer.sha256()))
        throw UpdateException(QStringLiteral("mismatch"));
    const QString bundle = bundlePathOf(*parts);
    if (!MacUpdater::folderWritable(bundle))
        throw UpdateException(QStringLiteral("permission"));

    const QString staging = bundle + QStringLiteral(".update-new");
    // A failed unpack leaves the staging folder for the next attempt to clear.
    try {
        prepareStaging(staging);
        co_await parts->tools->unpack(archive, staging);
    } catch (const UpdateException&) {
        // Passed on unchanged so that its own code reaches the caller; other exceptions become
        // "install".
        throw;
    } catch (const std::exception& failure) {
        qDebug().noquote() << "Unpacking the update failed:" << failure.what();
        throw installFailure();
    }

    // From here on, a failure takes the staging folder with it.
    std::optional<UpdateException> failure;
    try {
        co_await placeWith(parts, offer, bundle, staging);
    } catch (const UpdateException& thrown) {
        failure = thrown;
    } catch (const std::exception& thrown) {
        qDebug().noquote() << "Installing the update failed:" << thrown.what();
        failure = installFailure();
    }
    // After a success the staging folder must stay, because the script and the new bundle are
    // still in it.
    if (failure) {
        removeEntry(staging);
        throw *failure;
    }
}

} // namespace

MacUpdater::MacUpdater(UpdaterParts parts)
    : ManifestUpdater(std::move(parts), QString::fromLatin1(macPlatform)) {}

QCoro::Task<> MacUpdater::install(UpdateOffer offer, QString archivePath) {
    return installWith(_parts, std::move(offer), std::move(archivePath));
}

bool MacUpdater::installsItself(const UpdateOffer& offer) const {
    return installsItselfWith(*_parts, offer);
}

QString MacUpdater::bundlePath() const {
    return bundlePathOf(*_parts);
}

bool MacUpdater::sandboxed() const {
    return sandboxedIn(*_parts);
}

bool MacUpdater::folderWritable(const QString& path) {
    // The qualifier picks the free function; without it the name would find this member, which
    // would call itself forever.
    return mivo::folderWritable(path);
}

} // namespace mivo
