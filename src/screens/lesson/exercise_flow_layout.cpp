/*
 * Lays items out in wrapping lines. Measuring and placing share _arrange: heightForWidth runs it
 * without moving anything and setGeometry runs it with placing on, so the height promised for a
 * width matches the lines later drawn. Lines are worked out from left to right and mirrored only
 * when an item is placed, which keeps the wrapping the same in both directions.
 */
#include "screens/lesson/exercise_flow_layout.h"

#include "ui/mivo_geometry.h"

#include <QWidget>

#include <algorithm>

namespace mivo {

ExerciseFlowLayout::ExerciseFlowLayout(QWidget* parent, int spacing, int lineSpacing)
    : QLayout(parent)
    , _spacing(spacing)
    , _lineSpacing(lineSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

ExerciseFlowLayout::~ExerciseFlowLayout() {
    // The layout owns its items. Deleting a widget's item leaves the widget itself to its parent.
    qDeleteAll(_items);
}

void ExerciseFlowLayout::addItem(QLayoutItem* item) {
    _items.append(item);
    invalidate();
}

QLayoutItem* ExerciseFlowLayout::takeAt(int index) {
    if (index < 0 || index >= _items.size())
        return nullptr;
    // The item leaves the list, and from here on the caller owns it.
    invalidate();
    return _items.takeAt(index);
}

QSize ExerciseFlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : _items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // The hint puts everything on one line: widths 30 and 50 with a spacing of 8 give 88.
        width += hint.width() + (width > 0 ? _spacing : 0);
        height = std::max(height, hint.height());
    }
    return {width, height};
}

QSize ExerciseFlowLayout::minimumSize() const {
    // Any item can take the width of a narrow line: only the height of one line is needed.
    int height = 0;
    for (const QLayoutItem* item : _items) {
        if (!item->isEmpty())
            height = std::max(height, item->minimumSize().height());
    }
    return {0, height};
}

int ExerciseFlowLayout::heightForWidth(int width) const {
    return _arrange(QRect(0, 0, width, 0), false);
}

void ExerciseFlowLayout::setGeometry(const QRect& rect) {
    // The base class stores the rectangle that geometry() returns.
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

int ExerciseFlowLayout::_arrange(const QRect& rect, bool place) const {
    struct Placed {
        QLayoutItem* item;
        QSize size;
    };
    const Qt::LayoutDirection direction =
        parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    const int lineWidth = std::max(rect.width(), 1);
    QList<Placed> shown;
    for (QLayoutItem* item : _items) {
        if (item->isEmpty())
            continue;
        // The width is capped first and the height asked for that width, so a text that has to
        // wrap gets the height of its wrapped lines.
        const int width = std::min(item->sizeHint().width(), lineWidth);
        const int height =
            item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        shown.append({item, QSize(width, height)});
    }
    int top = rect.top();
    qsizetype first = 0;
    while (first < shown.size()) {
        // As many items as fit on this line, and at least one.
        qsizetype end = first;
        int used = 0;
        int height = 0;
        while (end < shown.size()) {
            const int grown = used + (end > first ? _spacing : 0) + shown[end].size.width();
            // With a line of 100, a spacing of 10 and widths 40, 30, 30, the first two use 80 and
            // the third would need 120, so it wraps. The first item is taken without this test, so
            // each turn of the outer loop moves on.
            if (end > first && grown > lineWidth)
                break;
            used = grown;
            height = std::max(height, shown[end].size.height());
            ++end;
        }
        if (place) {
            int x = rect.left();
            for (qsizetype i = first; i < end; ++i) {
                const QSize size = shown[i].size;
                // A lower item is shifted down by half of what it lacks to the line's height.
                const QRectF logical(x, top + (height - size.height()) / 2, size.width(),
                                     size.height());
                shown[i].item->setGeometry(
                    mivoMirrored(logical, QRectF(rect), direction).toAlignedRect());
                x += size.width() + _spacing;
            }
        }
        top += height + _lineSpacing;
        first = end;
    }
    // The loop adds a line spacing after the last line too, which is taken off here: lines of 20
    // and 30 with a spacing of 8 give 58.
    return shown.isEmpty() ? 0 : top - _lineSpacing - rect.top();
}

} // namespace mivo
