#include "screens/store/sideways_row.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace mivo {

void bringIntoSight(QScrollArea* row, const QWidget* part) {
    const QWidget* view = row->viewport();
    const QRect shown(part->mapTo(view, QPoint(0, 0)), part->size());
    // How far the row moves to the right to bring the part in.
    int shift = 0;
    if (shown.left() < 0)
        shift = -shown.left();
    else if (shown.right() >= view->width())
        shift = std::max(view->width() - 1 - shown.right(), -shown.left());
    QScrollBar* bar = row->horizontalScrollBar();
    if (shift != 0)
        bar->setValue(bar->value() + (row->isRightToLeft() ? shift : -shift));
}

} // namespace mivo
