/*
 * Assembles a roadmap from JSON: the enrolment, both lists and the placement state are read first,
 * then moved into the object.
 */
#include "services/records/learner_roadmap.h"

#include "services/record_reader.h"

namespace mivo {

LearnerRoadmap::LearnerRoadmap(LearnerEnrollment enrollment, QList<RoadmapNode> nodes,
                               QList<RoadmapExam> exams, QString placementState)
    : _enrollment(std::move(enrollment))
    , _nodes(std::move(nodes))
    , _exams(std::move(exams))
    , _placementState(std::move(placementState)) {}

LearnerRoadmap LearnerRoadmap::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // Arguments may be evaluated in any order, so none of these reads may depend on another having
    // run.
    return LearnerRoadmap(read.nested<LearnerEnrollment>("enrollment"),
                          read.recordList<RoadmapNode>("nodes"),
                          read.recordList<RoadmapExam>("exams"),
                          read.text("placement_state", QStringLiteral("disabled")));
}

} // namespace mivo
