#pragma once

#include "models/exercise_payload.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text_style.h"

#include <QColor>

#include <array>
#include <optional>

namespace mivo {

// The direction of an exercise's inputs: the payload's own when it names one, else that of the
// prompt's script (left to right when the prompt has no letters).
Qt::LayoutDirection exerciseInputDirection(const ExercisePayload& payload);

// The prompt in the serif of the language being learned when it reads left to right, else in the
// interface face, larger and looser.
MivoTextStyle exercisePromptStyle(const QString& prompt);

// Colours that carry meaning in the exercise views.
namespace ExerciseColors {
// The outcome of a check.
inline constexpr QColor right = MivoColors::gold;
inline constexpr QColor wrong = MivoColors::fieldError;
// An option, gap or word chosen before any check.
inline constexpr QColor chosen = MivoColors::blueLight;
// Tiles, and tiles that are raised or marked.
inline constexpr QColor tile = MivoColors::surface;
inline constexpr QColor tileMarked = MivoColors::raised;
// The colours of matched pairs, by the position of the pair's left row.
inline constexpr std::array<QColor, 8> pairs{
    MivoColors::blueLight, MivoColors::gold,     MivoColors::teal,     mivoArgb(0xFFE4DAF6),
    mivoArgb(0xFFF5D6DE),  mivoArgb(0xFFD3E8DB), MivoColors::progress, MivoColors::peach};
} // namespace ExerciseColors

// The colour of a check's outcome; none before a check.
std::optional<QColor> resultColor(std::optional<bool> result);

} // namespace mivo
