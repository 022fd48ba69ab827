#pragma once

#include "seed_course.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

namespace mivo::dev {

// A learner's enrolment in one course: what is completed, placed and passed, and the roadmap
// states that follow from it. A section opens once the section before it is cleared (every
// required lesson done and its required exam passed); lessons that are not free need the plus
// plan, tutor bonus nodes the tutoring plan.
class CourseProgress {
public:
    struct Plans {
        bool plus = false;
        bool tutoring = false;
    };

    CourseProgress(QString id, const SeedCourse& course);

    const QString& id() const { return _id; }
    const SeedCourse& course() const { return *_course; }

    QJsonObject enrollment() const;
    QJsonObject roadmap(Plans plans) const;
    QString nodeState(const QString& key, Plans plans) const;
    QString examState(const QString& sectionKey) const;

    void complete(const QString& nodeKey);
    void recordExam(const QString& sectionKey, int score, bool passed);
    // An attempt whose spoken answers wait for a tutor: the exam stays "pending_review" until
    // the review is recorded. Empty when none waits.
    QJsonObject pendingReview(const QString& sectionKey) const {
        return _pendingReviews.value(sectionKey);
    }
    void setPendingReview(const QString& sectionKey, const QJsonObject& attempt);
    void clearPendingReview(const QString& sectionKey);

    QString placementState() const { return _placementState; }
    const QJsonObject& pendingPlacement() const { return _pendingPlacement; }
    void setPendingPlacement(const QJsonObject& attempt);
    // Places the learner at the node: the required lessons before it, and the exams of the
    // sections before its section, count as done.
    void confirmPlacement(const QString& nodeKey);
    void allowPlacementRetake();

private:
    struct ExamRecord {
        int attempts = 0;
        int bestScore = 0;
        bool passed = false;
        bool placed = false;
    };

    bool _done(const QString& key) const {
        return _completed.contains(key) || _placed.contains(key);
    }
    bool _sectionCleared(const QString& sectionKey) const;
    QHash<QString, QString> _states(Plans plans) const;

    void _touch() { _lastActivity = QDateTime::currentDateTimeUtc(); }

    QString _id;
    const SeedCourse* _course;
    QSet<QString> _completed;
    QSet<QString> _placed;
    QHash<QString, ExamRecord> _exams;
    QHash<QString, QJsonObject> _pendingReviews; // by section key
    QString _placementState = QStringLiteral("available");
    QJsonObject _pendingPlacement;
    QDateTime _lastActivity;
};

} // namespace mivo::dev
