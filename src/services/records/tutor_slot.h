#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace mivo {

// A bookable time with the tutor.
class TutorSlot {
public:
    // A missing or unreadable "starts_at" fails the reply.
    static TutorSlot fromJson(const QJsonObject& json);

    // Sent back when booking.
    const QString& id() const { return _id; }
    // Local time.
    const QDateTime& startsAt() const { return _startsAt; }

private:
    TutorSlot() = default;

    QString _id;
    QDateTime _startsAt;
};

} // namespace mivo
