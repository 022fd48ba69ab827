#pragma once

#include <QCalendar>
#include <QDate>
#include <QString>

namespace mivo {

class AppStrings;

// The dates every screen shows, one way per interface language. Persian: the Solar Hijri (Jalali)
// calendar, the month's name from "jalaliMonths" and Persian digits ("۲۵ آذر ۱۴۰۵"). English: the
// Gregorian calendar and the short month name from "monthsShort" ("16 Dec 2026"). Weekday names
// come from "weekdayNames" (Monday first) in both. An invalid date gives empty texts.

// The date's year, month and day in the interface's calendar.
QCalendar::YearMonthDay calendarDayOf(const AppStrings& strings, const QDate& date);
// The weekday's name.
QString weekdayName(const AppStrings& strings, const QDate& date);
// The name of the date's month in the interface's calendar.
QString monthName(const AppStrings& strings, const QDate& date);
// The day of the month and the month: "16 Dec", "۲۵ آذر".
QString dayMonthText(const AppStrings& strings, const QDate& date);
// The day, the month and the year: "16 Dec 2026", "۲۵ آذر ۱۴۰۵".
QString dateText(const AppStrings& strings, const QDate& date);
// The weekday, the day and the month: "Wednesday 16 Dec", "چهارشنبه ۲۵ آذر".
QString weekdayDateText(const AppStrings& strings, const QDate& date);

// The first grapheme of the text (a letter with its marks), empty for an empty text.
QString firstGrapheme(const QString& text);

} // namespace mivo
