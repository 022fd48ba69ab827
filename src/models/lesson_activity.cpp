/*
 * Builds one activity from its JSON and sorts its blocks once, while the sequence it reads is what
 * Lesson sorts by.
 */
#include "models/lesson_activity.h"

#include "models/sequence_order.h"
#include "services/record_reader.h"

namespace mivo {

LessonActivity LessonActivity::fromJson(const QJsonObject& object) {
    const RecordReader reader(object);
    LessonActivity activity;
    activity._blocks = reader.recordList<LessonContentBlock>("blocks");
    sortBySequence(activity._blocks);
    reader.typeOnly("key", QJsonValue::String);
    activity._sequence = reader.integer("sequence");
    reader.typeOnly("type", QJsonValue::String);
    // The instruction sits one level down, inside "config", and needs a reader of its own.
    activity._instruction = RecordReader(reader.looseObject("config")).text("instruction");
    return activity;
}

} // namespace mivo
