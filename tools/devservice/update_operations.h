#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace mivo::dev {

class DevRouter;

// The self-updater's manifest and the archive it offers: a newer version for "macos" and
// "linux", signed with the development update key. Without a key nothing is offered and the
// manifest's address answers 404.
class UpdateOperations {
public:
    static constexpr char manifestPath[] = "/downloads/app/latest/latest.json";
    static constexpr char offeredVersion[] = "0.2.0";

    // `keyFolder` holds the update key (see tools/updatekey); empty: no update is offered.
    // Throws std::runtime_error when the key or the archive cannot be read.
    UpdateOperations(const QString& directory, const QString& keyFolder);

    void addTo(DevRouter& router);

private:
    QByteArray _archive;
    QJsonObject _manifest; // empty: no update is offered
};

} // namespace mivo::dev
