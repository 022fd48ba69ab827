#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace mivo {

// A booked, past or cancelled session with the tutor.
class TutorSession {
public:
    // A missing or unreadable "starts_at" fails the reply.
    static TutorSession fromJson(const QJsonObject& json);

    const QString& id() const { return _id; }
    // Local time.
    const QDateTime& startsAt() const { return _startsAt; }
    int minutes() const { return _minutes; }
    // "booked", "cancelled", "completed", "learner_no_show" or "tutor_no_show".
    const QString& status() const { return _status; }
    // A cancelled session's minutes went back to the balance.
    bool timeReturned() const { return _timeReturned; }
    // Empty while no meeting is known.
    const QString& meetingUrl() const { return _meetingUrl; }

private:
    TutorSession() = default;

    QString _id;
    QDateTime _startsAt;
    int _minutes = 0;
    QString _status;
    bool _timeReturned = false;
    QString _meetingUrl;
};

} // namespace mivo
