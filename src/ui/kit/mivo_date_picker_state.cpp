#include "ui/kit/mivo_date_picker_state.h"

#include "ui/mivo_geometry.h"

#include <algorithm>

namespace mivo {

MivoDatePickerState::MivoDatePickerState(QDate first, QDate last, QDate initial, bool jalali)
    : _jalali(jalali)
    , _jalaliCalendar(QCalendar::System::Jalali)
    , _firstDate(first)
    , _lastDate(last)
    , _first(toYmd(first))
    , _last(toYmd(last))
    , _value(toYmd(mivoBound(first, initial, last))) {}

MivoYmd MivoDatePickerState::toYmd(QDate date) const {
    if (!_jalali)
        return {date.year(), date.month(), date.day()};
    const QCalendar::YearMonthDay parts = _jalaliCalendar.partsFromDate(date);
    return {parts.year, parts.month, parts.day};
}

QDate MivoDatePickerState::toDate(const MivoYmd& ymd) const {
    return _jalali ? _jalaliCalendar.dateFromParts(ymd.year, ymd.month, ymd.day)
                   : QDate(ymd.year, ymd.month, ymd.day);
}

int MivoDatePickerState::monthLength(int year, int month) const {
    if (_jalali) {
        if (month <= 6)
            return 31;
        if (month <= 11)
            return 30;
        return _jalaliCalendar.isLeapYear(year) ? 30 : 29;
    }
    return QDate(year, month, 1).daysInMonth();
}

bool MivoDatePickerState::set(int year, int month, int day) {
    const int kept = std::clamp(day, 1, monthLength(year, month));
    _value = {year, month, kept};
    return kept != day;
}

QDate MivoDatePickerState::confirmed() const {
    const QDate date = toDate(_value);
    if (date < _firstDate)
        return _firstDate;
    if (date > _lastDate)
        return _lastDate;
    return date;
}

} // namespace mivo
