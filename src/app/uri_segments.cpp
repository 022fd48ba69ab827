/*
 * Splits the path while it is still encoded, then decodes each piece: "/a%2Fb//c" gives "a/b" and
 * "c".
 */
#include "app/uri_segments.h"

namespace mivo {

QStringList uriSegments(const QUrl& uri) {
    QStringList segments;
    const QStringList encoded = uri.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    for (const QString& segment : encoded)
        segments.append(QUrl::fromPercentEncoding(segment.toUtf8()));
    return segments;
}

} // namespace mivo
