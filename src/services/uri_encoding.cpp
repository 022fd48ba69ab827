#include "services/uri_encoding.h"

#include <QUrl>

namespace mivo {

namespace {
const QByteArray componentSafe = "!~*'()";
} // namespace

QString encodePathSegment(const QString& identifier) {
    // "." and ".." would be read as steps within the path (".." to the parent endpoint), so
    // their dots are encoded too.
    if (identifier == u"." || identifier == u"..")
        return QString(identifier).replace(u'.', QStringLiteral("%2E"));
    return QString::fromLatin1(QUrl::toPercentEncoding(identifier, componentSafe));
}

bool hasDotSegment(const QString& path) {
    const QString withoutQuery = path.left(path.indexOf(u'?'));
    for (const QString& segment : withoutQuery.split(u'/')) {
        const QByteArray decoded = QByteArray::fromPercentEncoding(segment.toUtf8());
        if (decoded == "." || decoded == "..")
            return true;
    }
    return false;
}

QString encodeFormValue(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value, componentSafe).replace("%20", "+"));
}

} // namespace mivo
