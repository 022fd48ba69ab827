/*
 * Maps the type names used in payloads to the enum through one fixed table.
 */
#include "models/exercise_type.h"

#include <QHash>

namespace mivo {

ExerciseType exerciseTypeOf(const QString& questionType) {
    // Built on the first call and only read afterwards. The lookup is exact, so "Word_Order" is
    // not found and becomes a single choice. A new type needs its entry here and a case in each
    // switch of ExercisePayload.
    static const QHash<QString, ExerciseType> types = {
        {QStringLiteral("single_choice"), ExerciseType::singleChoice},
        {QStringLiteral("multiple_choice"), ExerciseType::multipleChoice},
        {QStringLiteral("true_false"), ExerciseType::trueFalse},
        {QStringLiteral("short_answer"), ExerciseType::shortAnswer},
        {QStringLiteral("fill_blank"), ExerciseType::fillBlank},
        {QStringLiteral("word_bank"), ExerciseType::wordBank},
        {QStringLiteral("match_pairs"), ExerciseType::matchPairs},
        {QStringLiteral("word_order"), ExerciseType::wordOrder},
        {QStringLiteral("listen_type"), ExerciseType::listenType},
    };
    return types.value(questionType, ExerciseType::singleChoice);
}

} // namespace mivo
