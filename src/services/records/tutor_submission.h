/*
 * Keeps one piece of practice work as a value that is filled by fromJson and only read afterwards.
 * Texts, due date and history come out as references to the fields, so a caller that needs them
 * longer than the object has to copy them.
 */
#pragma once

#include "services/records/tutor_history_entry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace mivo {

// Practice work sent for the tutor's review.
class TutorSubmission {
public:
    static TutorSubmission fromJson(const QJsonObject& json);

    const QString& id() const { return _id; }
    // Together with nodeKey() this is what TutoringOverview::submissionFor matches on.
    const QString& enrollmentId() const { return _enrollmentId; }
    const QString& courseTitle() const { return _courseTitle; }
    // The roadmap node practised.
    const QString& nodeKey() const { return _nodeKey; }
    const QString& nodeTitle() const { return _nodeTitle; }
    // "submitted", "changes_requested" or "approved".
    const QString& status() const { return _status; }
    const std::optional<QDateTime>& dueAt() const { return _dueAt; }
    // Stored apart from dueAt(); the two are not compared here.
    bool overdue() const { return _overdue; }
    // In the service's order.
    const QList<TutorHistoryEntry>& history() const { return _history; }

private:
    TutorSubmission() = default;

    QString _id;
    QString _enrollmentId;
    QString _courseTitle;
    QString _nodeKey;
    QString _nodeTitle;
    QString _status;
    std::optional<QDateTime> _dueAt;
    bool _overdue = false;
    QList<TutorHistoryEntry> _history;
};

} // namespace mivo
