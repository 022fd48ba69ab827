#include "l10n/tutor_time_texts.h"

#include "l10n/app_strings.h"

#include <QCalendar>

namespace mivo {

QString tutorDay(const AppStrings& strings, const QDateTime& time) {
    const QDate date = time.date();
    // Monday is 1, Sunday 7, and the names are listed Monday first in every language.
    const QString weekday =
        strings.list(QStringLiteral("weekdayNames")).value(date.dayOfWeek() - 1);
    if (strings.languageCode() == QLatin1String("fa")) {
        const QCalendar jalali(QCalendar::System::Jalali);
        const QCalendar::YearMonthDay parts = jalali.partsFromDate(date);
        const QString month = strings.list(QStringLiteral("jalaliMonths")).value(parts.month - 1);
        return strings.number(weekday + u' ' + QString::number(parts.day) + u' ' + month);
    }
    const QString month = strings.list(QStringLiteral("monthsShort")).value(date.month() - 1);
    return weekday + u' ' + QString::number(date.day()) + u' ' + month;
}

QString tutorTime(const AppStrings& strings, const QDateTime& time) {
    const QTime clock = time.time();
    return strings.number(QStringLiteral("%1:%2")
                              .arg(clock.hour(), 2, 10, QLatin1Char('0'))
                              .arg(clock.minute(), 2, 10, QLatin1Char('0')));
}

QString tutorDateTime(const AppStrings& strings, const QDateTime& time) {
    return tutorDay(strings, time) + strings.separator() + tutorTime(strings, time);
}

} // namespace mivo
