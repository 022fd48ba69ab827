#include "ui/kit/mivo_focus_order.h"

#include <QSet>
#include <QWidget>

namespace mivo {

namespace {

bool isTabStop(const QWidget* widget) {
    return widget->isVisibleTo(widget->window()) && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus);
}

// The outermost widget with parts between the root (excluded) and the widget (included).
const QWidget* outermostParts(const QWidget* root, const QWidget* widget) {
    const QWidget* found = nullptr;
    for (const QWidget* w = widget; w && w != root; w = w->parentWidget()) {
        if (dynamic_cast<const MivoFocusParts*>(w))
            found = w;
    }
    return found;
}

void collect(const QWidget* root, QList<QWidget*>& stops, QSet<const QWidget*>& seen) {
    if (seen.contains(root))
        return;
    seen.insert(root);
    if (auto* parts = dynamic_cast<const MivoFocusParts*>(root)) {
        if (isTabStop(root))
            stops.append(const_cast<QWidget*>(root));
        for (QWidget* part : parts->focusParts()) {
            if (part && !part->isHidden())
                collect(part, stops, seen);
        }
        return;
    }
    if (isTabStop(root))
        stops.append(const_cast<QWidget*>(root));
    QWidget* window = root->window();
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (!root->isAncestorOf(w) || seen.contains(w))
            continue;
        if (const QWidget* parts = outermostParts(root, w)) {
            collect(parts, stops, seen);
            continue;
        }
        seen.insert(w);
        if (isTabStop(w))
            stops.append(w);
    }
}

} // namespace

QList<QWidget*> mivoTabStops(const QWidget* root) {
    QList<QWidget*> stops;
    QSet<const QWidget*> seen;
    collect(root, stops, seen);
    return stops;
}

bool mivoFocusNextStop(const QWidget* root, bool next) {
    const QList<QWidget*> stops = mivoTabStops(root);
    if (stops.isEmpty())
        return false;
    const qsizetype count = stops.size();
    const qsizetype at = stops.indexOf(root->window()->focusWidget());
    qsizetype target = next ? 0 : count - 1;
    if (at >= 0)
        target = (at + (next ? 1 : count - 1)) % count;
    stops[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace mivo
