#pragma once

#include "archive_fixtures.h"
#include "build_config.h"
#include "scratch_files.h"
#include "services/updates/linux_updater.h"
#include "services/updates/platform/tool_runner.h"
#include "services/updates/platform/update_source.h"
#include "update_key.h"
#include "updater_fakes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace mivo::test {

// What a person makes with the packaging script, in miniature (a release build takes minutes):
// an install folder of the running version, and the update archive of a newer one with the
// development key to sign it. The program in both is a stand-in, and it has already ended, so
// the swap does not wait for it.
struct InstallFolderUpdate {
    QTemporaryDir root;
    QString keys = root.filePath(QStringLiteral("update-key"));
    QString archive;
    QString folder = root.filePath(QStringLiteral("programs/Mivo"));
    std::shared_ptr<FakeProgram> program = std::make_shared<FakeProgram>();

    static QByteArray identity(const QString& version) {
        return QStringLiteral(R"({"id": "com.tarvoli.mivo", "version": "%1"})")
            .arg(version)
            .toUtf8();
    }

    explicit InstallFolderUpdate(const QString& offered) {
        QVERIFY(dev::UpdateKey::create(keys));
        archive = root.filePath(QStringLiteral("mivo-%1-linux.tar.gz").arg(offered));
        QVERIFY(
            writeArchive(archive,
                         {folderEntry("Mivo/"), programEntry("Mivo/Mivo_Tarvoli", "#!/bin/sh\n"),
                          fileEntry("Mivo/identity.json", identity(offered))},
                         ArchiveFormat::tarGz));
        program->executable = folder + QStringLiteral("/Mivo_Tarvoli");
        program->cache = root.filePath(QStringLiteral("cache"));
        program->pid = endedProcessId();
        program->running = QString::fromLatin1(build::appVersion);
        writeFile(folder + QStringLiteral("/identity.json"), identity(program->running));
        writeFile(program->executable, "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(program->executable,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // The real updater of this folder, reading the manifest at the address.
    std::unique_ptr<LinuxUpdater> updater(const QUrl& manifest) const {
        return std::make_unique<LinuxUpdater>(UpdaterParts{
            .manifest = manifest,
            .keys = {dev::UpdateKey::read(keys).publicKey()},
            .program = program,
            .source = std::make_shared<NetworkUpdateSource>(),
            .browser = std::make_shared<FakeBrowser>(),
            .runner = std::make_shared<ProcessToolRunner>(),
            .swapTiming = {.tries = 50, .intervalMs = 20},
        });
    }

    // Whether the folder is the version's, with nothing of the swap left beside it.
    bool swappedTo(const QString& version) const {
        return readFile(folder + QStringLiteral("/identity.json")) == identity(version) &&
               QDir(QFileInfo(folder).absolutePath())
                       .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ==
                   QStringList{QStringLiteral("Mivo")};
    }
};

} // namespace mivo::test
