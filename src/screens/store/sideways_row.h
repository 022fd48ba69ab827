#pragma once

class QScrollArea;
class QWidget;

namespace mivo {

// Scrolls a row that runs sideways just enough to bring one of its parts wholly into its view,
// in either direction (QScrollArea::ensureWidgetVisible misses it in a right-to-left row). The
// store's rows call it as a part takes the keyboard, however the focus came to it.
void bringIntoSight(QScrollArea* row, const QWidget* part);

} // namespace mivo
