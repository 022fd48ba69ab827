/*
 * Reads a section exam from JSON, with fallbacks for several members.
 */
#include "services/records/roadmap_exam.h"

#include "services/record_reader.h"

namespace mivo {

namespace {

// The first entry doubles as the fallback state, so "locked" must stay first.
const QString states[] = {QStringLiteral("locked"), QStringLiteral("available"),
                          QStringLiteral("passed"), QStringLiteral("placed")};

} // namespace

RoadmapExam RoadmapExam::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    RoadmapExam exam;
    exam._sectionKey = read.sharedText("section_key");
    exam._title = read.sharedText("title", QStringLiteral("Section exam"));
    exam._state = read.knownText("state", states, states[0]);
    // The fallbacks 70 here and true for "required" differ from the field initialisers 0 and
    // false.
    exam._passingScore = read.integer("passing_score", 70);
    exam._attempts = read.integer("attempts");
    exam._bestScore = read.integer("best_score");
    exam._required = read.flag("required", true);
    return exam;
}

} // namespace mivo
