#pragma once

#include "ui/kit/mivo_scroll_view.h"

#include <QWidget>

namespace mivo::test {

// Whether the whole widget lies in the visible part of the scroll view around it, clear of what
// floats over the view's padding (a page's top bar).
inline bool inSight(const QWidget* widget) {
    const MivoScrollView* view = MivoScrollView::of(widget);
    if (!view || !widget->isVisible())
        return false;
    const QRect box(widget->mapTo(view->viewport(), QPoint(0, 0)), widget->size());
    const QRect sight =
        view->viewport()->rect().adjusted(0, view->padding().top(), 0, -view->padding().bottom());
    return sight.contains(box);
}

} // namespace mivo::test
