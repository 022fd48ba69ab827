/*
 * Turns a date into the words and digits the interface shows. The longer texts are put together
 * from the shorter ones, and the day, month and year each come from calendarDayOf, so the parts of
 * one text agree on the calendar. Functions that take a date test its validity before anything
 * else.
 */
#include "l10n/date_texts.h"

#include "l10n/app_strings.h"

#include <QTextBoundaryFinder>

namespace mivo {

namespace {

bool persianInterface(const AppStrings& strings) {
    return strings.languageCode() == QLatin1String("fa");
}

} // namespace

QCalendar::YearMonthDay calendarDayOf(const AppStrings& strings, const QDate& date) {
    // The default YearMonthDay holds QCalendar::Unspecified in its fields, not zeros.
    if (!date.isValid())
        return {};
    if (persianInterface(strings))
        return QCalendar(QCalendar::System::Jalali).partsFromDate(date);
    return {date.year(), date.month(), date.day()};
}

QString weekdayName(const AppStrings& strings, const QDate& date) {
    if (!date.isValid())
        return {};
    // Monday is 1 and Sunday 7, and the names are listed Monday first in every language.
    return strings.list(QStringLiteral("weekdayNames")).value(date.dayOfWeek() - 1);
}

QString monthName(const AppStrings& strings, const QDate& date) {
    if (!date.isValid())
        return {};
    const QStringList names = persianInterface(strings)
                                  ? strings.list(QStringLiteral("jalaliMonths"))
                                  : strings.list(QStringLiteral("monthsShort"));
    // Months count from 1 and the list from 0: 16 Dec 2026 is 25 Azar, month 9, so index 8.
    // value() gives an empty string for an index outside the list.
    return names.value(calendarDayOf(strings, date).month - 1);
}

QString dayMonthText(const AppStrings& strings, const QDate& date) {
    // Checked again although the callees check too: the joining space and a number for the day
    // would otherwise remain.
    if (!date.isValid())
        return {};
    return strings.number(calendarDayOf(strings, date).day) + u' ' + monthName(strings, date);
}

QString dateText(const AppStrings& strings, const QDate& date) {
    if (!date.isValid())
        return {};
    return dayMonthText(strings, date) + u' ' + strings.number(calendarDayOf(strings, date).year);
}

QString weekdayDateText(const AppStrings& strings, const QDate& date) {
    if (!date.isValid())
        return {};
    return weekdayName(strings, date) + u' ' + dayMonthText(strings, date);
}

QString firstGrapheme(const QString& text) {
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // For "e" followed by U+0301 the boundary is at 2, so the accent stays with its letter.
    // Without a boundary the result is -1 and the whole text is returned.
    const qsizetype end = graphemes.toNextBoundary();
    return text.left(end > 0 ? end : text.size());
}

} // namespace mivo
