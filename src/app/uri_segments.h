#pragma once

#include <QStringList>
#include <QUrl>

namespace mivo {

// The path segments of a URI without the empty ones, each percent-decoded after the path was
// split, so an encoded "/" inside an id stays in its segment.
QStringList uriSegments(const QUrl& uri);

} // namespace mivo
