#pragma once

#include <QString>

namespace mivo {

// The kind of an exercise. The order is the index consumers use.
enum class ExerciseType {
    singleChoice,
    multipleChoice,
    trueFalse,
    shortAnswer,
    fillBlank,
    wordBank,
    matchPairs,
    wordOrder,
    listenType,
};

// The type a payload's "question_type" names; any text not listed is a single choice.
ExerciseType exerciseTypeOf(const QString& questionType);

} // namespace mivo
