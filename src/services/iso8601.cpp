#include "services/iso8601.h"

#include <QTimeZone>

#include <string_view>

namespace mivo {

namespace {

// Reads a text left to right. A step that does not find what it expects consumes nothing.
class IsoScanner {
public:
    IsoScanner(QStringView text, qsizetype position)
        : _text(text)
        , _position(position) {}

    bool atEnd() const { return _position == _text.size(); }
    qsizetype position() const { return _position; }
    void rewind(qsizetype position) { _position = position; }

    // Consumes one of `characters` when it comes next; tells which, or 0.
    char16_t take(std::u16string_view characters) {
        if (atEnd() || characters.find(_text[_position].unicode()) == std::u16string_view::npos)
            return 0;
        return _text[_position++].unicode();
    }

    // Consumes exactly `count` ASCII digits and gives their value.
    std::optional<int> digits(int count) {
        if (_text.size() - _position < count)
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t c = _text[_position + i].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c - u'0');
        }
        _position += count;
        return value;
    }

    // Consumes every ASCII digit that comes next.
    QStringView digitRun() {
        const qsizetype start = _position;
        while (!atEnd() && _text[_position] >= u'0' && _text[_position] <= u'9')
            ++_position;
        return _text.sliced(start, _position - start);
    }

private:
    QStringView _text;
    qsizetype _position;
};

struct IsoParts {
    QDate date;
    QTime time{0, 0};
    bool utc = false;
    int offsetSign = 0; // a zone given as a sign with hours and minutes; 0 when none
    int offsetHours = 0;
    int offsetMinutes = 0;
};

// The time of day and zone after "T" or a space: hours, then optionally minutes, then seconds,
// then a fraction, with or without colons; then "Z" or a sign with hours and minutes, either
// after an optional space.
bool scanTime(IsoScanner& scan, IsoParts& parts) {
    const std::optional<int> hours = scan.digits(2);
    if (!hours)
        return false;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
    qsizetype mark = scan.position();
    scan.take(u":");
    if (const std::optional<int> m = scan.digits(2)) {
        minutes = *m;
        mark = scan.position();
        scan.take(u":");
        if (const std::optional<int> s = scan.digits(2)) {
            seconds = *s;
            mark = scan.position();
            const QStringView fraction = scan.take(u".,") ? scan.digitRun() : QStringView();
            if (fraction.isEmpty()) {
                scan.rewind(mark);
            } else {
                // Digits beyond the millisecond are dropped: instants are held to the millisecond.
                for (int i = 0; i < 3; ++i)
                    milliseconds = milliseconds * 10 +
                                   (i < fraction.size() ? fraction[i].unicode() - u'0' : 0);
            }
        } else {
            scan.rewind(mark);
        }
    } else {
        scan.rewind(mark);
    }
    parts.time = QTime(*hours, minutes, seconds, milliseconds);

    mark = scan.position();
    scan.take(u" ");
    parts.utc = scan.take(u"Zz") != 0;
    if (!parts.utc)
        scan.rewind(mark);

    mark = scan.position();
    scan.take(u" ");
    const char16_t sign = scan.take(u"+-");
    const std::optional<int> offsetHours = sign ? scan.digits(2) : std::nullopt;
    if (!offsetHours) {
        scan.rewind(mark);
        return true;
    }
    parts.offsetSign = sign == u'-' ? -1 : 1;
    parts.offsetHours = *offsetHours;
    mark = scan.position();
    scan.take(u":");
    if (const std::optional<int> offsetMinutes = scan.digits(2))
        parts.offsetMinutes = *offsetMinutes;
    else
        scan.rewind(mark);
    return true;
}

// The whole text with a year of `yearDigits` digits: the date, with or without dashes, then
// optionally "T" or a space and the time.
std::optional<IsoParts> scanWithYear(QStringView text, int yearDigits) {
    IsoScanner scan(text, 0);
    const int sign = scan.take(u"+-") == u'-' ? -1 : 1;
    const std::optional<int> year = scan.digits(yearDigits);
    if (!year)
        return std::nullopt;
    scan.take(u"-");
    const std::optional<int> month = scan.digits(2);
    if (!month)
        return std::nullopt;
    scan.take(u"-");
    const std::optional<int> day = scan.digits(2);
    if (!day)
        return std::nullopt;
    IsoParts parts;
    parts.date = QDate(sign * *year, *month, *day);
    if (!scan.atEnd() && (!scan.take(u"Tt ") || !scanTime(scan, parts)))
        return std::nullopt;
    if (!scan.atEnd())
        return std::nullopt;
    return parts;
}

// A local date and time; one that falls into a gap where the clocks jump forward (a day whose
// midnight is skipped, say) gives the first local time after the gap.
QDateTime localTime(QDate date, QTime time) {
    const QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid())
        return local;
    // Read with the offset in force a day before, the wall time names an instant just past the
    // jump; the jump itself is the last transition up to that instant.
    const int offsetBefore = QDateTime(date.addDays(-1), time, Qt::LocalTime).offsetFromUtc();
    const QDateTime past = QDateTime(date, time, Qt::UTC).addSecs(-offsetBefore);
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (zone.hasTransitions()) {
        const QTimeZone::OffsetData jump = zone.previousTransition(past.addSecs(1));
        if (jump.atUtc.isValid() && jump.atUtc <= past)
            return jump.atUtc.toLocalTime();
    }
    return past.toLocalTime();
}

} // namespace

std::optional<QDateTime> readIsoInstant(QStringView text) {
    // The basic form runs year, month and day together: try the longest year first.
    std::optional<IsoParts> parts;
    for (int yearDigits = 6; yearDigits >= 4 && !parts; --yearDigits)
        parts = scanWithYear(text, yearDigits);
    if (!parts || !parts->date.isValid() || !parts->time.isValid())
        return std::nullopt;
    if (parts->utc && parts->offsetSign)
        return std::nullopt;
    if (!parts->utc && !parts->offsetSign)
        return localTime(parts->date, parts->time);
    if (parts->offsetHours > 23 || parts->offsetMinutes > 59)
        return std::nullopt;
    const int offsetSeconds =
        parts->offsetSign * (parts->offsetHours * 3600 + parts->offsetMinutes * 60);
    return QDateTime(parts->date, parts->time, Qt::UTC).addSecs(-offsetSeconds);
}

QString writeIsoInstant(const QDateTime& instant) {
    return instant.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace mivo
