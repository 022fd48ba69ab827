#pragma once

#include <QString>

namespace mivo::dev {

// Text of `words` 32-bit words from the system's secure random source, base64url-encoded: safe
// in headers and as a path segment.
QString randomToken(qsizetype words = 8);

} // namespace mivo::dev
