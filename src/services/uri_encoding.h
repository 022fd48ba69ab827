#pragma once

#include <QString>

namespace mivo {

// An identifier as one path segment: everything but letters, digits and -_.!~*'() is
// percent-encoded ("a/b c" gives "a%2Fb%20c").
QString encodePathSegment(const QString& identifier);

// A query value in form encoding: as a path segment, but a space becomes "+" ("+" itself is
// "%2B").
QString encodeFormValue(const QString& value);

} // namespace mivo
