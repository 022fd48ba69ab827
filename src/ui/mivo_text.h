#pragma once

#include "ui/mivo_colors.h"
#include "ui/mivo_text_style.h"

class QWidget;

namespace mivo {

// The six text styles of the interface, each built once on first use.
namespace MivoText {
const MivoTextStyle& small();
const MivoTextStyle& caption();
const MivoTextStyle& body();
const MivoTextStyle& bodyStrong();
const MivoTextStyle& heading();
const MivoTextStyle& button();
} // namespace MivoText

// Display text (titles, large numbers, names) in the interface language of the context: the
// Persian display face at line height 1.5 for Persian, Noto Serif at 1.2 otherwise.
MivoTextStyle mivoDisplay(const QWidget* context, qreal size, QColor color = MivoColors::text);
// Words and sentences of the language being learned, whatever the interface language.
MivoTextStyle mivoTarget(qreal size, QColor color = MivoColors::text);

} // namespace mivo
