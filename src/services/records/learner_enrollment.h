/*
 * Carries one learner's enrolment as a value that fromJson fills and const accessors expose; a
 * LearnerRoadmap holds one as a member.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace mivo {

// The learner's enrolment in one course.
class LearnerEnrollment {
public:
    static LearnerEnrollment fromJson(const QJsonObject& json);

    const QString& id() const { return _id; }
    const QString& courseId() const { return _courseId; }
    const QString& currentNodeKey() const { return _currentNodeKey; }
    int completedCount() const { return _completedCount; }
    int requiredCount() const { return _requiredCount; }
    // Test for a value before dereferencing.
    const std::optional<QDateTime>& lastActivityAt() const { return _lastActivityAt; }

private:
    // Private, so a blank enrolment can't be made outside the class by default construction.
    LearnerEnrollment() = default;

    QString _id;
    QString _courseId;
    QString _currentNodeKey;
    int _completedCount = 0;
    int _requiredCount = 0;
    std::optional<QDateTime> _lastActivityAt;
};

} // namespace mivo
