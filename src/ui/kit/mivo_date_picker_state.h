#pragma once

#include <QCalendar>
#include <QDate>

namespace mivo {

// A day in the calendar a date picker runs in.
struct MivoYmd {
    int year = 0;
    int month = 1;
    int day = 1;

    bool operator==(const MivoYmd&) const = default;
};

// The value of a date picker in its calendar (Jalali or Gregorian): the first and last days of
// its range, and the day the wheels show, which never holds a day its month lacks.
class MivoDatePickerState {
public:
    // An initial date outside first..last starts at the nearer end.
    MivoDatePickerState(QDate first, QDate last, QDate initial, bool jalali);

    const MivoYmd& first() const { return _first; }
    const MivoYmd& last() const { return _last; }
    const MivoYmd& value() const { return _value; }

    // Sets the value with the day cut to the month's length; gives whether it was cut.
    bool set(int year, int month, int day);
    int monthLength(int year, int month) const;
    // The value as a date, brought into first..last.
    QDate confirmed() const;

    MivoYmd toYmd(QDate date) const;
    QDate toDate(const MivoYmd& ymd) const;

private:
    QCalendar _calendar;
    QDate _firstDate;
    QDate _lastDate;
    MivoYmd _first;
    MivoYmd _last;
    MivoYmd _value;
};

} // namespace mivo
