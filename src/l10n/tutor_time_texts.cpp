/*
 * Formats the day and the clock time of a moment separately, then joins the two with the separator
 * from the interface's strings.
 */
#include "l10n/tutor_time_texts.h"

#include "l10n/app_strings.h"
#include "l10n/date_texts.h"

namespace mivo {

QString tutorDay(const AppStrings& strings, const QDateTime& time) {
    return weekdayDateText(strings, time.date());
}

QString tutorTime(const AppStrings& strings, const QDateTime& time) {
    const QTime clock = time.time();
    // Padding comes before number(), so five past nine reaches it as "09:05", zeros included.
    return strings.number(QStringLiteral("%1:%2")
                              .arg(clock.hour(), 2, 10, QLatin1Char('0'))
                              .arg(clock.minute(), 2, 10, QLatin1Char('0')));
}

QString tutorDateTime(const AppStrings& strings, const QDateTime& time) {
    return tutorDay(strings, time) + strings.separator() + tutorTime(strings, time);
}

} // namespace mivo
