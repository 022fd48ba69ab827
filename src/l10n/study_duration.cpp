/*
 * Rounds seconds to minutes, splits those into hours and a rest, and picks the text so that zero
 * hours are never written.
 */
#include "l10n/study_duration.h"

#include "l10n/app_strings.h"

namespace mivo {

QString studyDuration(const AppStrings& strings, qint64 seconds) {
    // Nearest minute, halves away from zero; division and remainder truncate toward zero.
    qint64 minutes = seconds / 60;
    if (seconds % 60 >= 30)
        ++minutes;
    else if (seconds % 60 <= -30)
        --minutes;
    // 1 to 29 seconds round to 0 and are lifted to 1; zero itself stays 0.
    if (seconds >= 1 && minutes == 0)
        minutes = 1;
    // 3,629 seconds give 60 minutes, so "1 h"; 3,630 give 61, so hours 1 and rest 1.
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (hours == 0)
        return strings.text(QStringLiteral("durationMinutes"), {{QStringLiteral("m"), rest}});
    if (rest == 0)
        return strings.text(QStringLiteral("durationHours"), {{QStringLiteral("h"), hours}});
    return strings.text(QStringLiteral("durationHoursMinutes"),
                        {{QStringLiteral("h"), hours}, {QStringLiteral("m"), rest}});
}

} // namespace mivo
