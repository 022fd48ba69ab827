/*
 * Reads one choice from its JSON object in a single pass; ExercisePayload::fromJson calls this for
 * each object in its "options".
 */
#include "models/exercise_option.h"

#include "services/record_reader.h"

namespace mivo {

ExerciseOption ExerciseOption::fromJson(const QJsonObject& object) {
    const RecordReader reader(object);
    ExerciseOption option;
    option._key = reader.text("key");
    option._text = reader.text("text");
    option._isCorrect = reader.flag("is_correct");
    return option;
}

} // namespace mivo
