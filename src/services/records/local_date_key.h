#pragma once

#include <QDateTime>
#include <QString>

namespace mivo {

// The day key of an instant, taken in the instant's own zone: "2025-03-05", the year padded to
// at least four digits.
QString localDateKey(const QDateTime& instant);

} // namespace mivo
