/*
 * Converts between dates and year, month and day parts in one calendar, fixed at construction, and
 * keeps the shown value as parts. set() holds the day within its month but does not apply the date
 * range; only confirmed() does that.
 */
#include "ui/kit/mivo_date_picker_state.h"

#include "ui/mivo_geometry.h"

#include <algorithm>

namespace mivo {

// _calendar is declared first among the members, so it is ready when toYmd() runs in the later
// initializers.
MivoDatePickerState::MivoDatePickerState(QDate first, QDate last, QDate initial, bool jalali)
    : _calendar(jalali ? QCalendar::System::Jalali : QCalendar::System::Gregorian)
    , _firstDate(first)
    , _lastDate(last)
    , _first(toYmd(first))
    , _last(toYmd(last))
    , _value(toYmd(mivoBound(first, initial, last))) {}

MivoYmd MivoDatePickerState::toYmd(QDate date) const {
    const QCalendar::YearMonthDay parts = _calendar.partsFromDate(date);
    return {parts.year, parts.month, parts.day};
}

QDate MivoDatePickerState::toDate(const MivoYmd& ymd) const {
    return _calendar.dateFromParts(ymd.year, ymd.month, ymd.day);
}

int MivoDatePickerState::monthLength(int year, int month) const {
    return _calendar.daysInMonth(month, year);
}

bool MivoDatePickerState::set(int year, int month, int day) {
    // Day 31 in a month of 30 days becomes 30, and the result is true.
    const int kept = std::clamp(day, 1, monthLength(year, month));
    _value = {year, month, kept};
    return kept != day;
}

QDate MivoDatePickerState::confirmed() const {
    return mivoBound(_firstDate, toDate(_value), _lastDate);
}

} // namespace mivo
