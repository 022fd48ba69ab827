/*
 * Picks direction, type style and result colour for the exercise views from the payload, the
 * prompt's script and the outcome of a check.
 */
#include "screens/lesson/exercise_style.h"

#include "models/text_direction.h"
#include "ui/mivo_text.h"

namespace mivo {

Qt::LayoutDirection exerciseInputDirection(const ExercisePayload& payload) {
    return payload.inputDir().value_or(textDirectionOf(payload.prompt()));
}

MivoTextStyle exercisePromptStyle(const QString& prompt) {
    if (textDirectionOf(prompt) == Qt::LeftToRight)
        return mivoTarget(26);
    return MivoText::body().withSize(22).withWeight(QFont::DemiBold).withLineHeight(1.6);
}

std::optional<QColor> resultColor(std::optional<bool> result) {
    // No result and a failed check are different cases: only the second has a colour.
    if (!result)
        return std::nullopt;
    return *result ? ExerciseColors::right : ExerciseColors::wrong;
}

} // namespace mivo
