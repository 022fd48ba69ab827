/*
 * Converts between location strings and QUrl; a location of "?q=1", for example, parses to
 * "/?q=1".
 */
#include "app/mivo_route_parser.h"

namespace mivo {

QUrl MivoRouteParser::parseRouteInformation(const QString& location) {
    QUrl uri(location);
    if (uri.path().isEmpty())
        uri.setPath(QStringLiteral("/"));
    return uri;
}

QString MivoRouteParser::restoreRouteInformation(const QUrl& uri) {
    return uri.toString(QUrl::FullyEncoded);
}

} // namespace mivo
