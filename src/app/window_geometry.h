#pragma once

#include <QSize>

class QSettings;
class QWidget;

namespace mivo {

// The window's size when no earlier one is kept, or the screen's free area where that is smaller.
inline constexpr QSize mivoWindowSize{1200, 800};

// Where the window's geometry is kept between runs.
inline constexpr char mivoWindowGeometryKey[] = "mivo-window-geometry";

// Gives the window the geometry kept from the last run (placed back on a screen when that one is
// gone), or the designed size when none is kept or it cannot be read, and keeps its geometry in
// the preferences from then on: whenever the window moves, changes size or closes and when the
// application quits. The preferences must outlive the window.
void mivoRestoreWindowGeometry(QWidget& window, QSettings& preferences);

} // namespace mivo
