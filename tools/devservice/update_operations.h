#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace mivo::dev {

class DevRouter;

// The self-updater's manifest and the archives it offers: a newer version for "macos" and
// "linux", signed with the development update key. Without a key nothing is offered and the
// manifest's address answers 404. For Linux it offers, when given one, an update archive made by
// the packaging script, with the version that its install folder's identity file names.
class UpdateOperations {
public:
    static constexpr char manifestPath[] = "/downloads/app/latest/latest.json";
    static constexpr char offeredVersion[] = "0.2.0";

    // `keyFolder` holds the update key (see tools/updatekey); empty: no update is offered.
    // `linuxArchive`: the Linux update archive; empty: the seed's archive. Throws
    // std::runtime_error when the key or an archive cannot be read, or the Linux archive holds
    // no install folder.
    UpdateOperations(const QString& directory, const QString& keyFolder,
                     const QString& linuxArchive = {});

    void addTo(DevRouter& router);

private:
    // One offered archive, served beside the manifest.
    struct Offered {
        QString name;
        QByteArray bytes;
    };

    QList<Offered> _archives;
    QJsonObject _manifest; // empty: no update is offered
};

} // namespace mivo::dev
