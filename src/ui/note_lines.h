#pragma once

#include "ui/mivo_text_style.h"

#include <QStringList>

class QWidget;

namespace mivo {

// Lines of release notes, each after a gold dot at the start side, level with the line's first
// row; `rowGap` between the lines, `dotGap` between a dot and its line.
QWidget* noteLines(const QStringList& lines, const MivoTextStyle& style, int rowGap, int dotGap);

} // namespace mivo
