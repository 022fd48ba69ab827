#pragma once

#include <QString>
#include <QUrl>

namespace mivo {

// Turns the platform's route information into URIs and back.
class MivoRouteParser {
public:
    // The location as a URI; an empty path becomes "/".
    static QUrl parseRouteInformation(const QString& location);
    static QString restoreRouteInformation(const QUrl& uri);
};

} // namespace mivo
