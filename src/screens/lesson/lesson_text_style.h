#pragma once

#include "ui/mivo_text_style.h"

#include <QString>

namespace mivo {

// The style of a lesson text by its own direction: a left-to-right text is taken to be in the
// language being learned (the serif target style at `latin`, line height 1.5), a right-to-left
// one a Persian explanation (the body style at `persian`, line height 1.8).
MivoTextStyle textStyleFor(const QString& text, qreal latin = 20, qreal persian = 17);

} // namespace mivo
