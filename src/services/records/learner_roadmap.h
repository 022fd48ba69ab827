/*
 * Joins an enrolment with its lesson nodes, exams and placement state in one value. fromJson
 * builds it whole through the private constructor, and the accessors then give const references to
 * its parts.
 */
#pragma once

#include "services/records/learner_enrollment.h"
#include "services/records/roadmap_exam.h"
#include "services/records/roadmap_node.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace mivo {

// The roadmap of one enrolment; the lists keep the service's order.
class LearnerRoadmap {
public:
    static LearnerRoadmap fromJson(const QJsonObject& json);

    const LearnerEnrollment& enrollment() const { return _enrollment; }
    // The references point into this roadmap, so it must outlive them; copy a list to keep it
    // longer.
    const QList<RoadmapNode>& nodes() const { return _nodes; }
    const QList<RoadmapExam>& exams() const { return _exams; }
    // "disabled", "available", "pending_confirmation" or "confirmed".
    const QString& placementState() const { return _placementState; }

private:
    LearnerRoadmap(LearnerEnrollment enrollment, QList<RoadmapNode> nodes, QList<RoadmapExam> exams,
                   QString placementState);

    LearnerEnrollment _enrollment;
    QList<RoadmapNode> _nodes;
    QList<RoadmapExam> _exams;
    QString _placementState;
};

} // namespace mivo
