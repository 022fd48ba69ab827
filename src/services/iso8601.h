#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace mivo {

// Reads an ISO-8601 date or date-time in the extended or the basic form: a date (year, month,
// day), optionally followed by "T" or a space and a time (hours, optionally minutes and seconds,
// optionally a fraction of a second) and a zone ("Z", or a sign with hours and optional
// minutes). A text with a zone gives that moment as a UTC time; one without a zone gives a local
// time; a local time that the clocks skip (a gap where they jump forward) gives the first local
// time after the gap. None when the text is not such a date or names a day or time that does not
// exist on any clock.
std::optional<QDateTime> readIsoInstant(QStringView text);

// The instant in UTC: "2024-03-01T10:00:00.000Z".
QString writeIsoInstant(const QDateTime& instant);

} // namespace mivo
