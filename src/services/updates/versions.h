#pragma once

#include <QString>

namespace mivo {

// Orders two dotted version texts: 1 when `a` is newer, -1 when `b` is newer, 0 when equal.
// A "-" or "+" suffix is ignored, a piece that is not a number counts as 0, and only the first
// four numbers count (a missing one is 0), so "1.2" equals "1.2.0.0".
int compareVersions(const QString& a, const QString& b);

// Whether the text is two to four groups of ASCII digits joined by dots, and nothing else.
bool isDottedVersion(const QString& text);

} // namespace mivo
