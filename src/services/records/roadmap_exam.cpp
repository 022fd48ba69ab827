#include "services/records/roadmap_exam.h"

#include "services/record_reader.h"

namespace mivo {

RoadmapExam RoadmapExam::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    RoadmapExam exam;
    exam._sectionKey = read.text("section_key");
    exam._title = read.text("title", QStringLiteral("Section exam"));
    exam._state = read.text("state", QStringLiteral("locked"));
    exam._passingScore = read.integer("passing_score", 70);
    exam._attempts = read.integer("attempts");
    exam._bestScore = read.integer("best_score");
    exam._required = read.flag("required", true);
    return exam;
}

} // namespace mivo
