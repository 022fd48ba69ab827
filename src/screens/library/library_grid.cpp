/*
 * Lays tiles out in rows of equal-width columns, with the column count taken from the available
 * width. One routine, _arrange, both measures and places, so the reported height follows the same
 * row arithmetic as the geometry set on the tiles. Placement runs again on a resize or a change of
 * reading direction.
 */
#include "screens/library/library_grid.h"

#include "screens/library/library_shelf.h"

#include <QEvent>

#include <algorithm>

namespace mivo {

LibraryGrid::LibraryGrid(const QList<QWidget*>& tiles, QWidget* parent)
    : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (QWidget* tile : tiles) {
        tile->setParent(this);
        _tiles.append(tile);
    }
}

int LibraryGrid::tileWidth(int width) {
    const int columns = libraryColumns(width);
    // There is one gap fewer than there are columns. Integer division drops the remainder, so up
    // to columns - 1 pixels stay free at the trailing edge.
    return std::max(0, (width - (columns - 1) * gap) / columns);
}

int LibraryGrid::heightForWidth(int width) const {
    return _arrange(width, false);
}

QSize LibraryGrid::sizeHint() const {
    constexpr int width = 980;
    return {width, heightForWidth(width)};
}

void LibraryGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _arrange(width(), true);
}

bool LibraryGrid::event(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        _arrange(width(), true);
    return QWidget::event(event);
}

int LibraryGrid::_arrange(int width, bool place) const {
    const int columns = libraryColumns(width);
    const int tile = tileWidth(width);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    int top = 0;
    int height = 0;
    for (qsizetype start = 0; start < _tiles.size(); start += columns) {
        int rowHeight = 0;
        const qsizetype end = std::min<qsizetype>(start + columns, _tiles.size());
        for (qsizetype index = start; index < end; ++index) {
            // A null entry still holds its cell, so later tiles don't move up.
            if (const QWidget* item = _tiles.at(index))
                rowHeight = std::max(rowHeight, item->heightForWidth(tile));
        }
        if (place) {
            for (qsizetype index = start; index < end; ++index) {
                QWidget* item = _tiles.at(index);
                if (!item)
                    continue;
                const int x = int(index - start) * (tile + gap);
                item->setGeometry(rightToLeft ? width - x - tile : x, top, tile,
                                  item->heightForWidth(tile));
            }
        }
        // Taken before rowGap is added, so the last row has no gap below it and an empty grid is 0
        // high.
        height = top + rowHeight;
        top = height + rowGap;
    }
    return height;
}

} // namespace mivo
