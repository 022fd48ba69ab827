#pragma once

#include "json_object.h"
#include "services/record_format_error.h"
#include "services/record_type_error.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QTest>

#include <ctime>
#include <functional>
#include <optional>

namespace mivo::test {

// Tables of record cases: each row reads a JSON fixture with a Render that shows the fields it
// checks as one text, or names the failure the read ended with.
using Render = std::function<QString(const QJsonObject&)>;

inline const QString typeFailure = QStringLiteral("<type failure>");
inline const QString formatFailure = QStringLiteral("<format failure>");

inline QString readOutcome(const Render& render, const QByteArray& json) {
    try {
        return render(jsonObject(json));
    } catch (const RecordTypeError&) {
        return typeFailure;
    } catch (const RecordFormatError&) {
        return formatFailure;
    }
}

// The columns of a table of reads: check a row with QTEST(currentReadOutcome(), "expected").
inline void addReadColumns() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Render>("render");
    QTest::addColumn<QString>("expected");
}

inline QString currentReadOutcome() {
    QFETCH(QByteArray, json);
    QFETCH(Render, render);
    return readOutcome(render, json);
}

// "utc 2024-03-01 10:00:00.000", "local 2024-03-01 13:30:00.000" or "none".
inline QString describe(const std::optional<QDateTime>& instant) {
    if (!instant)
        return QStringLiteral("none");
    const char* spec = instant->timeSpec() == Qt::UTC ? "utc" : "local";
    return QStringLiteral("%1 %2").arg(
        QLatin1String(spec), instant->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}

// A zone 3.5 hours east of UTC without daylight saving, so that local and UTC days differ
// around midnight. Call before the first local time is computed.
inline void useTestTimeZone() {
    qputenv("TZ", "<+0330>-03:30");
    tzset();
}

// The local zone set to an IANA zone while it lives (zones whose clocks jump at midnight:
// "Asia/Tehran" in 2021, "America/Havana"), then the zone that was set before.
class LocalZone {
public:
    explicit LocalZone(const char* zone)
        : _previous(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        qputenv("TZ", _previous);
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    QByteArray _previous;
};

} // namespace mivo::test

Q_DECLARE_METATYPE(mivo::test::Render)
