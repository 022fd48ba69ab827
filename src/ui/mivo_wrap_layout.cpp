/*
 * Breaks a row of layout items greedily into lines. heightForWidth() and setGeometry() run the
 * same _arrange() pass, the first only measuring and the second also placing, so the height
 * promised for a width agrees with the lines later placed in it. Both read the items' size hints
 * afresh and cache nothing.
 */
#include "ui/mivo_wrap_layout.h"

#include "ui/mivo_geometry.h"

#include <QWidget>

namespace mivo {

MivoWrapLayout::MivoWrapLayout(QWidget* parent, int spacing, int lineSpacing,
                               Qt::Alignment alignment)
    : QLayout(parent)
    , _spacing(spacing)
    , _lineSpacing(lineSpacing)
    , _alignment(alignment) {
    setContentsMargins(0, 0, 0, 0);
}

MivoWrapLayout::~MivoWrapLayout() {
    // The layout owns its items but not the widgets in them: deleting a QWidgetItem leaves its
    // widget alive.
    qDeleteAll(_items);
}

void MivoWrapLayout::addItem(QLayoutItem* item) {
    _items.append(item);
}

QLayoutItem* MivoWrapLayout::takeAt(int index) {
    // Ownership of the item passes to the caller; the null past the end stops the usual loop that
    // empties a layout.
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

QSize MivoWrapLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : _items) {
        const QSize hint = item->sizeHint();
        // Everything on one line: hints 40, 60 and 30 wide with a spacing of 8 give 146.
        width += hint.width() + (width > 0 ? _spacing : 0);
        height = std::max(height, hint.height());
    }
    return {width, height};
}

QSize MivoWrapLayout::minimumSize() const {
    // Starts as the invalid size (-1, -1), which an empty layout returns.
    QSize least;
    for (const QLayoutItem* item : _items)
        least = least.expandedTo(item->minimumSize());
    return least;
}

int MivoWrapLayout::heightForWidth(int width) const {
    return _arrange(QRect(0, 0, width, 0), false);
}

void MivoWrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

int MivoWrapLayout::_arrange(const QRect& rect, bool place) const {
    const Qt::LayoutDirection direction =
        parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int top = rect.top();
    qsizetype first = 0;
    while (first < _items.size()) {
        // Take as many items as fit on this line (at least one).
        qsizetype end = first;
        int lineWidth = 0;
        int lineHeight = 0;
        while (end < _items.size()) {
            const QSize hint = _items[end]->sizeHint();
            const int grown = lineWidth + (end > first ? _spacing : 0) + hint.width();
            // A line's first item is taken even when it is too wide, or the outer loop would never
            // advance. With width 100, spacing 8 and items of 40, 50 and 30, the line grows to 40,
            // then 98; 136 is too much, so the third item starts the next line.
            if (end > first && grown > rect.width())
                break;
            lineWidth = grown;
            lineHeight = std::max(lineHeight, hint.height());
            ++end;
        }
        if (place) {
            // Placed as if left to right, because each item's box is mirrored for the parent's
            // direction below.
            const QRectF line = mivoPlaced(QRectF(rect.left(), top, rect.width(), lineHeight),
                                           QSizeF(lineWidth, lineHeight), _alignment | Qt::AlignTop,
                                           Qt::LeftToRight);
            qreal x = line.left();
            for (qsizetype i = first; i < end; ++i) {
                const QSize hint = _items[i]->sizeHint();
                const QRectF logical(x, top, std::min(hint.width(), rect.width()), lineHeight);
                _items[i]->setGeometry(
                    mivoMirrored(logical, QRectF(rect), direction).toAlignedRect());
                x += hint.width() + _spacing;
            }
        }
        top += lineHeight + _lineSpacing;
        first = end;
    }
    // Takes back the spacing added after the last line: lines of 20 and 30 with a line spacing of
    // 5 give 55, not 60.
    return _items.isEmpty() ? 0 : top - _lineSpacing - rect.top();
}

} // namespace mivo
