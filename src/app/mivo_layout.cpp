/*
 * Derives page margins and top bar clearance from the width of the window around a widget, not
 * from the widget's own width. Page padding supplies gutters to body padding, which adds the bar
 * height to the top inset.
 */
#include "app/mivo_layout.h"

#include "app/bar_inset_scope.h"
#include "ui/kit/mivo_page.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_media_padding.h"

#include <QWidget>

namespace mivo {

bool mivoIsWide(const QWidget* context) {
    return context->window()->width() >= mivoWideWidth;
}

int mivoGutter(const QWidget* context) {
    return mivoIsWide(context) ? 28 : 16;
}

int mivoBarHeight(bool wide, bool largeTitle, bool subtitle) {
    if (!largeTitle)
        return wide ? 78 : 64;
    if (subtitle)
        return wide ? 124 : 98;
    return wide ? 100 : 74;
}

QMargins mivoBodyPadding(QWidget* context, const QMargins& insets) {
    // With no frame to announce a height, the small-title bar height stands in.
    if (!BarInsetScope::find(context))
        return insets + QMargins(0, mivoBarHeight(mivoIsWide(context), false, false), 0, 0);
    // A scroller lays its page out again when the bar changes; any other widget repaints.
    const MivoBarInset& bar = qobject_cast<MivoScrollView*>(context)
                                  ? BarInsetScope::of(qobject_cast<MivoScrollView*>(context))
                                  : BarInsetScope::of(context);
    return insets + QMargins(0, bar.height(), 0, 0);
}

// Outside a frame, a wide window gives 28 at the sides, 4 + 78 = 82 on top and 56 below.
QMargins mivoPagePadding(QWidget* context) {
    const int gutter = mivoGutter(context);
    return mivoBodyPadding(context, QMargins(gutter, 4, gutter, 56));
}

MivoScrollView* mivoScrollPage(QWidget* child, int maxWidth) {
    auto* view = new MivoScrollView(new MivoPage(child, maxWidth));
    // Passes the function itself, not a computed margin, so the padding can be worked out again
    // later.
    view->setPadding(mivoPagePadding);
    return view;
}

QMargins mivoSafeInsets(const QWidget* context) {
    return MivoMediaPadding::of(context);
}

} // namespace mivo
