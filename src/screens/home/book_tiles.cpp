/*
 * Lays out one row of tiles by hand, without a Qt layout. `_arrange()` does both jobs: it measures
 * the height for size queries and, when asked, also places, shows and hides the tiles. Resizes,
 * layout requests and direction changes lead to a placing run.
 */
#include "screens/home/book_tiles.h"

#include <QEvent>
#include <QStyle>

#include <algorithm>

namespace mivo {

BookTiles::BookTiles(const QList<QWidget*>& tiles, QWidget* parent)
    : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (QWidget* tile : tiles) {
        // Changing a widget's parent hides it, so the tiles stay invisible until `_arrange()`
        // shows them.
        tile->setParent(this);
        _tiles.append(tile);
    }
}

qreal BookTiles::tileWidth(int width) {
    const int count = perRow(width);
    // Four gaps at width 640 leave (640 - 56) / 5 = 116.8 per tile. The count comes from the
    // width, so two tiles do not grow to fill the row.
    return std::max(0.0, (width - (count - 1) * gap) / qreal(count));
}

QList<QWidget*> BookTiles::tiles() const {
    QList<QWidget*> tiles;
    for (const QPointer<QWidget>& tile : _tiles) {
        if (tile)
            tiles.append(tile);
    }
    return tiles;
}

QList<QWidget*> BookTiles::shownTiles() const {
    return tiles().mid(0, perRow(width()));
}

// With `place` false no tile is touched, which lets `heightForWidth()` ask about widths the widget
// does not have. The row is as high as its tallest shown tile, and 0 without tiles.
int BookTiles::_arrange(int width, bool place) const {
    // A row takes exactly as many tiles as are shown, so they never wrap.
    const QList<QWidget*> all = tiles();
    const int count = perRow(width);
    const qreal cellWidth = tileWidth(width);
    const int cell = int(cellWidth);
    const qsizetype shown = std::min<qsizetype>(all.size(), count);
    int height = 0;
    for (qsizetype i = 0; i < shown; ++i) {
        const QWidget* tile = all[i];
        height = std::max(height, tile->hasHeightForWidth() ? tile->heightForWidth(cell)
                                                            : tile->sizeHint().height());
    }
    if (place) {
        const QRect bounds(0, 0, width, 1);
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (i >= shown) {
                all[i]->hide();
                continue;
            }
            // Positions use the unrounded width, so rounding does not add up: at 640 the tiles
            // start at 0, 130, 261, 392 and 523, each 116 wide.
            const int x = int(i * (cellWidth + gap));
            all[i]->setGeometry(
                QStyle::visualRect(layoutDirection(), bounds, QRect(x, 0, cell, height)));
            all[i]->show();
        }
    }
    return height;
}

QSize BookTiles::sizeHint() const {
    return {manyFrom, heightForWidth(manyFrom)};
}

int BookTiles::heightForWidth(int width) const {
    return _arrange(width, false);
}

void BookTiles::resizeEvent(QResizeEvent*) {
    _arrange(width(), true);
}

bool BookTiles::event(QEvent* event) {
    // A tile's size needs may have changed, so the parent layout is told to ask for the height
    // again, and the tiles are placed anew even if the widget's own size stays the same.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LayoutRequest)
        _arrange(width(), true);
    return QWidget::event(event);
}

} // namespace mivo
