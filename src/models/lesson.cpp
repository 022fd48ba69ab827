/*
 * Builds a lesson from its JSON, sorting the activities once so that later readers get them in
 * order.
 */
#include "models/lesson.h"

#include "models/sequence_order.h"
#include "services/record_reader.h"

namespace mivo {

Lesson Lesson::fromJson(const QJsonObject& object) {
    const RecordReader reader(object);
    Lesson lesson;
    lesson._activities = reader.recordList<LessonActivity>("activities");
    sortBySequence(lesson._activities);
    // The key is named to the reader but not stored in the lesson.
    reader.typeOnly("key", QJsonValue::String);
    lesson._title = reader.text("title", QStringLiteral("Lesson"));
    lesson._summary = reader.text("summary");
    return lesson;
}

} // namespace mivo
