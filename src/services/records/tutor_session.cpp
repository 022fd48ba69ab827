/*
 * Reads one tutoring session from JSON.
 */
#include "services/records/tutor_session.h"

#include "services/record_reader.h"

namespace mivo {

TutorSession TutorSession::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    TutorSession session;
    session._id = read.text("id");
    // The start is held as a plain QDateTime and not as an optional, so there is no way to store a
    // session without one.
    session._startsAt = read.requiredLocalInstant("starts_at");
    session._minutes = read.integer("minutes", 15);
    session._status = read.text("status", QStringLiteral("booked"));
    session._timeReturned = read.flag("time_returned");
    session._meetingUrl = read.text("meeting_url");
    return session;
}

} // namespace mivo
