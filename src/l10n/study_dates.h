#pragma once

#include <QDate>
#include <QString>

namespace mivo {

class AppStrings;

// Dates of the study panels (the chart's bars and selected day, the best day of the insights).
// They are Gregorian in every interface language: the day of the month in the interface's digits
// and the translated month and weekday names.

// The weekday's name from "weekdayNames" (Monday first); empty when the list lacks it.
QString studyDayName(const AppStrings& strings, const QDate& date);
// The short name of the month (1 to 12) from "monthsShort"; empty when the list lacks it.
QString studyMonthName(const AppStrings& strings, int month);
// The day of the month, a blank and the short month name: "3 Mar".
QString studyDateText(const AppStrings& strings, const QDate& date);
// The first grapheme of the text (a letter with its marks), empty for an empty text.
QString firstGrapheme(const QString& text);

} // namespace mivo
