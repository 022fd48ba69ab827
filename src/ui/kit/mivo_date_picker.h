#pragma once

#include "ui/kit/mivo_date_picker_state.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

namespace mivo {

class MivoWheel;

// The content of the date picker sheet: the title, three wheels (day, month, year along the
// reading direction) over a selection band, and the confirm button. Changing the month or the
// year cuts a day the month lacks and glides the day wheel there. Each wheel change plays a
// selection click; confirming plays a light impact and closes the sheet with the chosen date,
// brought into the picker's range.
class MivoDatePicker : public QWidget {
    Q_OBJECT

public:
    // `digits` writes day and year numbers (Persian digits in the Persian interface).
    MivoDatePicker(const QString& title, const QString& confirmLabel, QDate first, QDate last,
                   QDate initial, bool jalali, const QStringList& monthNames,
                   std::function<QString(int)> digits, QWidget* parent = nullptr);

    const MivoDatePickerState& state() const { return _state; }
    MivoWheel* dayWheel() const { return _day; }
    MivoWheel* monthWheel() const { return _month; }
    MivoWheel* yearWheel() const { return _year; }
    void confirm();

protected:
    void changeEvent(QEvent* event) override;

private:
    void _set(int year, int month, int day);
    void _dayLabels();
    void _click();
    // Names the wheels for screen readers: day, month, year.
    void _nameWheels();

    MivoDatePickerState _state;
    std::function<QString(int)> _digits;
    MivoWheel* _day;
    MivoWheel* _month;
    MivoWheel* _year;
    // The picker moves the day wheel itself: no click for that.
    bool _suppress = false;
};

// Opens the date picker sheet over the context's window: Jalali wheels with the Jalali month
// names, or Gregorian ones. The task ends with the chosen date, or none when the sheet is closed
// without confirming.
QCoro::Task<std::optional<QDate>>
showMivoDatePicker(QWidget* context, QString title, QString confirmLabel, QDate first, QDate last,
                   QDate initial, bool jalali, QStringList jalaliMonths,
                   QStringList gregorianMonths, std::function<QString(int)> digits);

} // namespace mivo
