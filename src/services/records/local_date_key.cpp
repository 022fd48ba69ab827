/*
 * Writes an instant's date as a zero-padded text key.
 */
#include "services/records/local_date_key.h"

namespace mivo {

QString localDateKey(const QDateTime& instant) {
    const QDate day = instant.date();
    const QLatin1Char zero('0');
    // Padding turns month 3 into "03".
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, zero)
        .arg(day.month(), 2, 10, zero)
        .arg(day.day(), 2, 10, zero);
}

} // namespace mivo
