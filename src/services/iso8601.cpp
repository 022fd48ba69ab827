#include "services/iso8601.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace mivo {

namespace {

// Groups: 1 year, 2 month, 3 day, 4 hours, 5 minutes, 6 seconds, 7 fraction, 8 "Z",
// 9 zone sign, 10 zone hours, 11 zone minutes. Separators are optional, so the extended and the
// basic forms both match.
const QRegularExpression& isoPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
                       R"((?:[Tt ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
                       R"(( ?[Zz])?(?: ?([+-])(\d\d)(?::?(\d\d))?)?)?$)"));
    return pattern;
}

int number(const QRegularExpressionMatch& match, int group) {
    return match.capturedView(group).toInt();
}

} // namespace

std::optional<QDateTime> readIsoInstant(QStringView text) {
    const QRegularExpressionMatch match = isoPattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const bool utc = match.hasCaptured(8);
    const bool offset = match.hasCaptured(9);
    if (utc && offset)
        return std::nullopt;

    const QDate date(number(match, 1), number(match, 2), number(match, 3));
    // Digits beyond the millisecond are dropped: instants are held to the millisecond.
    const int milliseconds =
        match.capturedView(7).left(3).toString().leftJustified(3, u'0').toInt();
    const QTime time(number(match, 4), number(match, 5), number(match, 6), milliseconds);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    if (!utc && !offset)
        return QDateTime(date, time, Qt::LocalTime);
    int offsetSeconds = 0;
    if (offset) {
        const int hours = number(match, 10);
        const int minutes = number(match, 11);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (match.capturedView(9) == u"-" ? -1 : 1);
    }
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

QString writeIsoInstant(const QDateTime& instant) {
    return instant.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace mivo
