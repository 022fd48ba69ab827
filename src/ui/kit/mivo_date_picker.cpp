/*
 * Lets a date be chosen on day, month and year wheels and closes its sheet with the result. The
 * wheels count items from 0, while _state holds the date itself. A change on a wheel goes through
 * _set, which updates the state, rebuilds the day labels for the month and, when the state reports
 * a cut, glides the day wheel to the day now held. confirm() passes the state's date to the route,
 * where showMivoDatePicker awaits it.
 */
#include "ui/kit/mivo_date_picker.h"

#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_wheel.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_haptics.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int wheelAreaHeight = 180;
constexpr int bandHeight = 44;
constexpr qreal bandRadius = 10;
constexpr int dayGlide = 150;

// The wheels' area: the selection band across its middle, behind the wheels.
class WheelArea : public QWidget {
public:
    WheelArea() { setFixedHeight(wheelAreaHeight); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(MivoColors::raised);
        // The band is centred: (180 - 44) / 2 leaves 68 above and below it.
        painter.drawRoundedRect(QRectF(0, (height() - bandHeight) / 2.0, width(), bandHeight),
                                bandRadius, bandRadius);
    }
};

} // namespace

MivoDatePicker::MivoDatePicker(const QString& title, const QString& confirmLabel, QDate first,
                               QDate last, QDate initial, bool jalali,
                               const QStringList& monthNames, std::function<QString(int)> digits,
                               QWidget* parent)
    : QWidget(parent)
    , _state(first, last, initial, jalali)
    , _digits(std::move(digits))
    , _day(new MivoWheel)
    , _month(new MivoWheel)
    , _year(new MivoWheel) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 22, 20, 16);
    column->setSpacing(0);
    auto* heading = new DirectedText(title, MivoText::heading());
    heading->setHeading(true);
    column->addWidget(heading);
    column->addSpacing(12);
    auto* area = new WheelArea;
    auto* wheels = new QHBoxLayout(area);
    wheels->setContentsMargins(0, 0, 0, 0);
    wheels->setSpacing(0);
    // The wheels share the width 2 to 4 to 3: of 360 px, the day gets 80, the month 160 and the
    // year 120, as long as their minimum widths allow it.
    wheels->addWidget(_day, 2);
    wheels->addWidget(_month, 4);
    wheels->addWidget(_year, 3);
    column->addWidget(area);
    column->addSpacing(16);
    auto* confirmButton = new MivoButton(confirmLabel);
    confirmButton->setExpand(true);
    column->addWidget(confirmButton);

    const MivoYmd& value = _state.value();
    _dayLabels();
    _month->setItems(monthNames);
    _month->setNumbered(false); // heard by the month's name
    QStringList years;
    // Both end years are included: 1390 to 1403 makes 14 items.
    for (int year = _state.first().year; year <= _state.last().year; ++year)
        years.append(_digits(year));
    _year->setItems(years);
    _day->setValueBase(1);
    _month->setValueBase(1);
    _year->setValueBase(_state.first().year);
    _nameWheels();
    // Items count from 0, so day 15 is item 14, and with 1390 as the first year, 1403 is item 13.
    // The wheels need their items before these jumps.
    _day->jumpToItem(value.day - 1);
    _month->jumpToItem(value.month - 1);
    _year->jumpToItem(value.year - _state.first().year);

    // Connected only after the jumps above, so that putting the wheels on the opening date can't
    // reach these handlers, which would click and write to the state.
    connect(_day, &MivoWheel::selectedItemChanged, this, [this](int item) {
        _click();
        // The other two parts come from the state, not from their wheels; the month and year
        // handlers do the same.
        _set(_state.value().year, _state.value().month, item + 1);
    });
    connect(_month, &MivoWheel::selectedItemChanged, this, [this](int item) {
        _click();
        _set(_state.value().year, item + 1, _state.value().day);
    });
    connect(_year, &MivoWheel::selectedItemChanged, this, [this](int item) {
        _click();
        _set(_state.first().year + item, _state.value().month, _state.value().day);
    });
    // Ends the silence _set began, so turning a wheel clicks again.
    connect(_day, &MivoWheel::animationEnded, this, [this] { _suppress = false; });
    connect(confirmButton, &MivoPressable::tapped, this, &MivoDatePicker::confirm);
}

void MivoDatePicker::_nameWheels() {
    const AppStrings strings = AppStrings::of(this);
    _day->setAccessibleName(strings.text(QStringLiteral("datePickerDay")));
    _month->setAccessibleName(strings.text(QStringLiteral("datePickerMonth")));
    _year->setAccessibleName(strings.text(QStringLiteral("datePickerYear")));
}

void MivoDatePicker::changeEvent(QEvent* event) {
    // The wheels are named in the language of where the picker shows.
    if (event->type() == QEvent::LocaleChange)
        _nameWheels();
    QWidget::changeEvent(event);
}

// Turning a wheel clicks, but the day wheel's own glide after a cut does not. The flag is shared,
// so the month and year wheels are silent too until the glide ends.
void MivoDatePicker::_click() {
    if (!_suppress)
        MivoHaptics::current().selectionClick();
}

// The count is taken from the state's year and month, so the state must be updated first: a 31-day
// month gives 31 labels, a 30-day one 30.
void MivoDatePicker::_dayLabels() {
    QStringList days;
    const MivoYmd& value = _state.value();
    for (int day = 1; day <= _state.monthLength(value.year, value.month); ++day)
        days.append(_digits(day));
    _day->setItems(days);
}

void MivoDatePicker::_set(int year, int month, int day) {
    const bool cut = _state.set(year, month, day);
    _dayLabels();
    if (cut) {
        // Raised before the glide starts, so that the items the wheel passes make no clicks;
        // animationEnded lowers it. If the state now holds day 30, the wheel glides to item 29.
        _suppress = true;
        _day->animateToItem(_state.value().day - 1, dayGlide);
    }
}

void MivoDatePicker::confirm() {
    MivoHaptics::current().lightImpact();
    // The value must be of the type showMivoDatePicker awaits, so a change to one needs the same
    // change to the other.
    MivoModalRoute::close(this, _state.confirmed());
}

QCoro::Task<std::optional<QDate>>
showMivoDatePicker(QWidget* context, QString title, QString confirmLabel, QDate first, QDate last,
                   QDate initial, bool jalali, QStringList jalaliMonths,
                   QStringList gregorianMonths, std::function<QString(int)> digits) {
    // The same flag sets the state's calendar and picks the month names, so the two can't
    // disagree.
    auto* picker = new MivoDatePicker(title, confirmLabel, first, last, initial, jalali,
                                      jalali ? jalaliMonths : gregorianMonths, std::move(digits));
    co_return co_await showMivoSheet<QDate>(context, picker);
}

} // namespace mivo
