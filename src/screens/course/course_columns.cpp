/*
 * Places two lists of blocks by setting their geometry directly, without a QLayout. One routine
 * both measures and places, so the height reported for a width and the positions given at that
 * width come from the same arithmetic. Height queries run it without moving anything; a resize, a
 * change of direction or a layout request from a block runs it with placing on.
 */
#include "screens/course/course_columns.h"

#include "ui/mivo_geometry.h"

#include <QEvent>

#include <algorithm>

namespace mivo {

namespace {

int heightOf(const QWidget* block, int width) {
    return block->hasHeightForWidth() ? block->heightForWidth(width) : block->sizeHint().height();
}

// The blocks stacked in a column of the width from the top; gives the height used.
int stack(const QList<QWidget*>& blocks, int x, int top, int width, int gap, bool place,
          const QRect& bounds, Qt::LayoutDirection direction) {
    int y = top;
    bool first = true;
    for (QWidget* block : blocks) {
        if (block->isHidden())
            continue;
        // The gap goes before each visible block but the first, so a hidden block leaves no double
        // gap and nothing trails the last one. Heights 100 and 50 with a hidden block between them
        // and a gap of 14 use 164.
        if (!first)
            y += gap;
        first = false;
        const int height = heightOf(block, width);
        // A block narrower than the column (the leave button) stands at its centre.
        const bool fills = block->sizePolicy().horizontalPolicy() != QSizePolicy::Fixed;
        const int blockWidth = fills ? width : std::min(width, block->sizeHint().width());
        // Worked out left to right and mirrored only when placed. A fixed block 200 wide in a
        // column of 340 starts 70 in.
        const QRect box(x + (width - blockWidth) / 2, y, blockWidth, height);
        if (place)
            block->setGeometry(mivoMirrored(QRectF(box), QRectF(bounds), direction).toRect());
        y += height;
    }
    return y - top;
}

} // namespace

CourseColumns::CourseColumns(const QList<QWidget*>& main, const QList<QWidget*>& side,
                             QWidget* parent)
    : QWidget(parent)
    , _main(main)
    , _side(side) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Children are made in reading order so that Tab follows it.
    for (QWidget* block : _main + _side)
        block->setParent(this);
}

int CourseColumns::_arrange(int width, bool place) const {
    const QRect bounds(0, 0, width, height());
    const Qt::LayoutDirection direction = layoutDirection();
    if (splitAt(width)) {
        // At the narrowest split width, 980, the main column gets 980 - 28 - 340 = 612 and the
        // side column starts at 640.
        const int mainWidth = std::max(0, width - columnGap - sideWidth);
        const int main = stack(_main, 0, 0, mainWidth, mainGap, place, bounds, direction);
        const int side =
            stack(_side, mainWidth + columnGap, 0, sideWidth, sideGap, place, bounds, direction);
        return std::max(main, side);
    }
    int used = stack(_main, 0, 0, width, mainGap, place, bounds, direction);
    const bool anySide = std::any_of(_side.begin(), _side.end(),
                                     [](const QWidget* block) { return !block->isHidden(); });
    // The gap between the lists is added only if a side block shows. In one column the side blocks
    // are spaced by mainGap, not sideGap.
    if (anySide)
        used += mainGap + stack(_side, 0, used + mainGap, width, mainGap, place, bounds, direction);
    return used;
}

int CourseColumns::heightForWidth(int width) const {
    return _arrange(width, false);
}

QSize CourseColumns::sizeHint() const {
    // Below splitWidth, so the hint is the height of the single column.
    constexpr int width = 720;
    return {width, heightForWidth(width)};
}

void CourseColumns::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _arrange(width(), true);
}

void CourseColumns::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        _arrange(width(), true);
}

bool CourseColumns::event(QEvent* event) {
    // A block that changes its height (a section opening) lays the columns out again.
    if (event->type() == QEvent::LayoutRequest) {
        // The parent's layout is told that the height may differ. The blocks are also placed at
        // once, because no resize event follows if this widget keeps its size.
        updateGeometry();
        _arrange(width(), true);
    }
    return QWidget::event(event);
}

} // namespace mivo
