/*
 * Collects widths in order, then turns them into rectangles in one pass over the row. Positions
 * run left to right, and each rectangle is mirrored on its own inside the box.
 */
#include "ui/mivo_row.h"

#include "ui/mivo_geometry.h"

#include <algorithm>

namespace mivo {

// The index counts items only, not gaps, and so matches the list that place returns.
int MivoRow::add(qreal width) {
    _items.append({width, false, false});
    return _count++;
}

int MivoRow::addShrinking(qreal width) {
    const int index = add(width);
    _items.last().shrinks = true;
    return index;
}

void MivoRow::addGap(qreal width) {
    _items.append({width, false, true});
}

qreal MivoRow::width() const {
    qreal total = 0;
    for (const Item& item : _items)
        total += item.width;
    return total;
}

QList<QRectF> MivoRow::place(const QRectF& box, Qt::Alignment alignment,
                             Qt::LayoutDirection direction) const {
    const qreal excess = std::max<qreal>(0, width() - box.width());
    const qreal rowWidth = width() - excess;
    qreal x = box.left();
    if (alignment & Qt::AlignHCenter)
        x += (box.width() - rowWidth) / 2;
    else if (alignment & Qt::AlignTrailing)
        x += box.width() - rowWidth;

    QList<QRectF> rects;
    for (const Item& item : _items) {
        // The shrinking item gives up the whole excess, which is why a row may have only one: 20 +
        // 8 + 90 in a box of 100 is 18 too wide, so the 90 becomes 72. It stops at 0, and what is
        // still too wide runs past the end side.
        const qreal width = item.shrinks ? std::max<qreal>(0, item.width - excess) : item.width;
        if (!item.isGap)
            rects.append(mivoMirrored(QRectF(x, box.top(), width, box.height()), box, direction));
        x += width;
    }
    return rects;
}

} // namespace mivo
