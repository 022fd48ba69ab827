#pragma once

#include <QPainterPath>
#include <QStringView>

namespace mivo {

// The painter path of path data in the SVG syntax: every command, absolute and relative, with
// implicit repeats, compact numbers ("0-1.5.5") and compact arc flags. Reading stops at the
// first error and keeps what was drawn before it, as SVG renderers do.
QPainterPath mivoSvgPath(QStringView data);

} // namespace mivo
