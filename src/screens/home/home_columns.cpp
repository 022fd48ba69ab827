/*
 * Places child widgets by hand, without a QLayout, in two columns or one depending on the width.
 * Measuring and placing share one path, _arrange() and _stack(), with a flag for whether geometry
 * is set, so heightForWidth() reports what placing will use. New parts, a resize, a layout request
 * and a change of direction each run that path again.
 */
#include "screens/home/home_columns.h"

#include <QEvent>
#include <QStyle>

#include <algorithm>

namespace mivo {

int homePartHeight(const QWidget* widget, int width) {
    // isHidden() and not !isVisible(): a part shown inside a window that is not yet on screen
    // still has to be measured.
    if (!widget || widget->isHidden())
        return 0;
    // An invalid size hint gives -1, which the clamp lifts to the minimum. The upper bound is
    // never below the minimum, because std::clamp is undefined when its bounds cross.
    const int wanted =
        widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    // A widget without a size hint (an empty one) asks for its minimum: none at all by default.
    return std::clamp(wanted, widget->minimumHeight(),
                      std::max(widget->minimumHeight(), widget->maximumHeight()));
}

HomeColumns::HomeColumns(Metrics metrics, QWidget* parent)
    : QWidget(parent)
    , _metrics(metrics) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void HomeColumns::setParts(const QList<QWidget*>& main, const QList<QWidget*>& side,
                           const QList<QWidget*>& narrow) {
    // QPointer turns null when a part is deleted elsewhere, so the lists never dangle and their
    // readers skip the gap.
    const auto guarded = [](const QList<QWidget*>& parts) {
        QList<QPointer<QWidget>> list;
        for (QWidget* part : parts) {
            if (part)
                list.append(part);
        }
        return list;
    };
    // The old lists are swept before they are replaced. A part that has since moved to another
    // parent is left alone.
    QList<QWidget*> listed = main + side + narrow;
    for (const QList<QPointer<QWidget>>* old : {&_main, &_side, &_narrow}) {
        for (const QPointer<QWidget>& part : *old) {
            if (part && part->parent() == this && !listed.contains(part.data()))
                part->hide();
        }
    }
    _main = guarded(main);
    _side = guarded(side);
    _narrow = guarded(narrow);
    for (QWidget* part : listed) {
        if (!part)
            continue;
        if (part->parent() != this)
            part->setParent(this);
        // setParent() hides a widget, so show() has to follow it, and both come before _arrange(),
        // which counts a hidden part as having no height.
        part->show();
    }
    updateGeometry();
    _arrange(width(), true);
}

QList<QWidget*> HomeColumns::focusParts() const {
    QList<QWidget*> parts;
    const auto add = [&parts](const QList<QPointer<QWidget>>& column) {
        for (const QPointer<QWidget>& part : column) {
            if (part && !parts.contains(part.data()))
                parts.append(part.data());
        }
    };
    if (isWide()) {
        add(_main);
        add(_side);
    } else {
        add(_narrow);
    }
    return parts;
}

int HomeColumns::_stack(const QList<QPointer<QWidget>>& parts, int x, int width, int gap,
                        bool place) const {
    int y = 0;
    bool first = true;
    for (const QPointer<QWidget>& part : parts) {
        if (!part)
            continue;
        // The gap goes in front of each part with height except the first: heights 40, 0 and 30
        // with a gap of 22 give 40 + 22 + 30 = 92.
        const int height = homePartHeight(part, width);
        if (height <= 0) {
            if (place)
                part->setGeometry(QRect()); // nothing to show: out of the way
            continue;
        }
        if (!first)
            y += gap;
        first = false;
        if (place)
            part->setGeometry(
                QStyle::visualRect(layoutDirection(), rect(), QRect(x, y, width, height)));
        y += height;
    }
    return y;
}

int HomeColumns::_arrange(int width, bool place) const {
    if (width < _metrics.breakpoint)
        return _stack(_narrow, 0, width, _metrics.narrowGap, place);
    // With the default metrics a width of 980 leaves 980 - 340 - 28 = 612 for the main column, and
    // the side column starts at 640. Right to left, visualRect() moves the main column to 980 -
    // 612 = 368.
    const int mainWidth = std::max(0, width - _metrics.sideWidth - _metrics.columnGap);
    const int main = _stack(_main, 0, mainWidth, _metrics.mainGap, place);
    const int side =
        _stack(_side, width - _metrics.sideWidth, _metrics.sideWidth, _metrics.sideGap, place);
    return std::max(main, side);
}

QSize HomeColumns::sizeHint() const {
    return {_metrics.breakpoint, heightForWidth(_metrics.breakpoint)};
}

int HomeColumns::heightForWidth(int width) const {
    return _arrange(width, false);
}

void HomeColumns::resizeEvent(QResizeEvent*) {
    _arrange(width(), true);
}

bool HomeColumns::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry(); // a part's height changed: so may the columns'
    // With no QLayout here, nothing else moves the parts: without this a part that grew would keep
    // its old rectangle until the next resize.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LayoutRequest)
        _arrange(width(), true);
    return QWidget::event(event);
}

} // namespace mivo
