#pragma once

#include <QString>

namespace mivo {

// An identifier as one path segment: everything but letters, digits and -_.!~*'() is
// percent-encoded ("a/b c" gives "a%2Fb%20c"), and so are the dots of "." and "..", which would
// otherwise step through the path.
QString encodePathSegment(const QString& identifier);

// Whether a path (a query after it is ignored) holds a segment that is "." or "..", written out or
// percent-encoded. Such a path would be shortened on its way and reach another endpoint.
bool hasDotSegment(const QString& path);

// A query value in form encoding: as a path segment, but a space becomes "+" ("+" itself is
// "%2B").
QString encodeFormValue(const QString& value);

// `pattern` with each placeholder %1, %2 ... replaced by the identifier at that place, encoded
// as one path segment: servicePath("/enrollments/%1/roadmap", id).
template <typename... Identifiers>
QString servicePath(const char* pattern, const Identifiers&... identifiers) {
    // One pass over the pattern: an encoded identifier such as "a%2Fb" is never read as a
    // placeholder.
    return QString::fromLatin1(pattern).arg(encodePathSegment(identifiers)...);
}

} // namespace mivo
