#include "services/uri_encoding.h"

#include <QUrl>

namespace mivo {

namespace {
const QByteArray componentSafe = "!~*'()";
} // namespace

QString encodePathSegment(const QString& identifier) {
    return QString::fromLatin1(QUrl::toPercentEncoding(identifier, componentSafe));
}

QString encodeFormValue(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value, componentSafe).replace("%20", "+"));
}

} // namespace mivo
