/*
 * File steps for replacing an installed program. Checks and removal report failure as false, which
 * the caller must test, while preparing the staging folder and writing the script throw.
 */
#include "services/updates/install_steps.h"

#include "services/updates/update_exception.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mivo {

bool archiveMatches(const QString& archive, const QString& sha256) {
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Hashes the file as a stream, without loading it whole; a read error counts as a mismatch.
    if (!hash.addData(&file))
        return false;
    return QString::fromLatin1(hash.result().toHex()) == sha256.toLower();
}

bool removeEntry(const QString& path) {
    const QFileInfo entry(path);
    // The link test comes first: exists() follows links, so it is false for a dangling one, and a
    // link to a folder would otherwise reach the recursive removal.
    if (entry.isSymLink() || (entry.exists() && !entry.isDir()))
        return QFile::remove(path);
    if (entry.exists())
        return QDir(path).removeRecursively();
    return true;
}

void prepareStaging(const QString& path) {
    // mkdir fails on an existing folder, so the old one goes first.
    if (!removeEntry(path) || !QDir().mkdir(path)) {
        qDebug().noquote() << "The update's staging folder cannot be prepared:" << path;
        throw UpdateException(QStringLiteral("install"));
    }
}

void writeScript(const QString& path, const QString& text) {
    QFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(text.toUtf8()) >= 0 &&
        file.flush() && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!written)
        throw UpdateException(QStringLiteral("install"));
}

bool folderWritable(const QString& path) {
    const QString probe = QFileInfo(path).absolutePath() + QStringLiteral("/.mivo-write-test");
    // A file of that name left by an earlier run goes first; the probe itself is always new,
    // never a link that someone put there.
    QFile::remove(probe);
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = file.write("x", 1) == 1 && file.flush();
    file.close();
    // The removal stands first so that a failed write still deletes the probe.
    return QFile::remove(probe) && written;
}

} // namespace mivo
