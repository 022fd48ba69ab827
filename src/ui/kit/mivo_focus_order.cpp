#include "ui/kit/mivo_focus_order.h"

#include "ui/kit/mivo_focus_scope.h"

#include <QAccessible>
#include <QEvent>
#include <QSet>

#include <algorithm>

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

bool within(const QWidget* widget, const QWidget* area) {
    return widget == area || area->isAncestorOf(widget);
}

// Whether a stop lies in a part that the keyboard does not start in.
bool passedOnEntry(const QWidget* root, const QWidget* stop) {
    for (const QWidget* w = stop; w; w = w->parentWidget()) {
        if (auto* parts = dynamic_cast<const MivoFocusParts*>(w); parts && w != stop) {
            const QList<QWidget*> all = parts->focusParts();
            const auto part = std::find_if(all.begin(), all.end(), [stop](const QWidget* one) {
                return one && within(stop, one);
            });
            if (part != all.end() && !parts->entryParts().contains(*part))
                return true;
        }
        if (w == root)
            break;
    }
    return false;
}

// The stop the keyboard starts at in the root, whatever has the focus now.
QWidget* entryStop(const QWidget* root, const QWidget* except) {
    QList<QWidget*> stops = mivoTabStops(root);
    if (except)
        stops.removeIf([except](const QWidget* stop) { return within(stop, except); });
    if (stops.isEmpty())
        return nullptr;
    // A declared entry, or the first stop inside a part declared as one (a list: its first row).
    const auto named = std::find_if(stops.begin(), stops.end(), [root](const QWidget* stop) {
        return mivoIsEntryIn(stop, root) && !passedOnEntry(root, stop);
    });
    if (named != stops.end())
        return *named;
    const auto entry = std::find_if(stops.begin(), stops.end(), [root](const QWidget* stop) {
        return !passedOnEntry(root, stop);
    });
    return entry != stops.end() ? *entry : stops.first();
}

// Gives the focus to the root's entry on a later turn, once it is another stop than the one
// given (what held the keyboard meanwhile: the top bar while the body had no stop yet).
void entryLater(QWidget* root, const QPointer<QWidget>& given,
                const QPointer<const QWidget>& leaving, bool excepted, int turns) {
    QMetaObject::invokeMethod(
        root,
        [root, given, leaving, excepted, turns] {
            QWidget* now = root->window()->focusWidget();
            if (now != given.data() || (excepted && !leaving))
                return;
            // The stop it took went meanwhile (its part built anew): the page's focus scope takes
            // the keyboard to it again where the new part has it, not to whatever stop is left.
            if (now && !now->isVisible())
                return;
            QWidget* stop = entryStop(root, leaving.data());
            if (stop && stop != now)
                stop->setFocus(Qt::OtherFocusReason);
            else if (turns > 1)
                entryLater(root, given, leaving, excepted, turns - 1);
        },
        Qt::QueuedConnection);
}

constexpr const char* focusKey = "mivoFocusKey";
constexpr const char* entryProperty = "mivoFocusEntry";

QString accessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

QList<QWidget*> mivoTabStops(const QWidget* root) {
    QList<QWidget*> stops;
    QSet<const QWidget*> seen;
    collect(root, stops, seen);
    return stops;
}

QWidget* mivoEntryStop(const QWidget* root, const QWidget* except) {
    return entryStop(root, except);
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

bool mivoFocusEntry(QWidget* root, const QWidget* except) {
    const QWidget* focus = root->window()->focusWidget();
    // Held by the root itself, the keyboard only waited there for a stop.
    if (focus && focus != root && within(focus, root) && focus->isVisibleTo(root->window()) &&
        !(except && within(focus, except)))
        return true;
    QWidget* stop = entryStop(root, except);
    if (!stop)
        return false;
    stop->setFocus(Qt::OtherFocusReason);
    return true;
}

void mivoFocusEntryOnceShown(QWidget* root, const QWidget* except) {
    const QWidget* before = root->window()->focusWidget();
    const bool kept = mivoFocusEntry(root, except) && before == root->window()->focusWidget() &&
                      before && before != root && within(before, root) &&
                      !(except && within(before, except));
    if (kept)
        return;
    // The parts a layout took while its widget was shown show on the next turn of the event
    // loop, and only then are they stops (a grid placing its cards a turn later still): the
    // entry is looked for again on the next turns, unless the focus has moved meanwhile.
    entryLater(root, root->window()->focusWidget(), except, except != nullptr, 3);
}

namespace {

// Tells a page's scope when a declared entry shows: made, or shown, after the page was entered
// (its data came later), it may take the keyboard from where the page waited.
class EntryWatcher : public QObject {
public:
    static EntryWatcher& instance() {
        static EntryWatcher watcher;
        return watcher;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show ||
            (event->type() == QEvent::EnabledChange && static_cast<QWidget*>(watched)->isEnabled()))
            MivoFocusScope::entryCame(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void mivoSetEntry(QWidget* control) {
    control->setProperty(entryProperty, true);
    control->installEventFilter(&EntryWatcher::instance());
    MivoFocusScope::entryCame(control);
}

bool mivoIsEntry(const QWidget* control) {
    return control->property(entryProperty).toBool();
}

bool mivoIsEntryIn(const QWidget* stop, const QWidget* root) {
    for (const QWidget* w = stop; w && w != root; w = w->parentWidget()) {
        if (mivoIsEntry(w))
            return true;
    }
    return false;
}

void mivoSetFocusKey(QWidget* part, const QString& key) {
    part->setProperty(focusKey, key);
}

MivoFocusMark MivoFocusMark::at(QWidget* widget, const QWidget* root,
                                const QList<QWidget*>& stops) {
    MivoFocusMark mark;
    if (!widget || !within(widget, root))
        return mark;
    mark._widget = widget;
    mark._kind = widget->metaObject()->className();
    mark._name = accessibleName(widget);
    for (const QWidget* part = widget; part && part != root; part = part->parentWidget()) {
        if (const QString key = part->property(focusKey).toString(); !key.isEmpty()) {
            mark._key = key;
            mark._inKeyed = std::max<qsizetype>(0, mivoTabStops(part).indexOf(widget));
            break;
        }
    }
    for (QWidget* stop : stops.isEmpty() ? mivoTabStops(root) : stops) {
        if (stop == widget)
            break;
        if (stop->metaObject()->className() == mark._kind && accessibleName(stop) == mark._name)
            ++mark._namesake;
    }
    return mark;
}

QWidget* MivoFocusMark::findIn(const QWidget* root, bool lastLook) const {
    if (isEmpty())
        return nullptr;
    const QList<QWidget*> stops = mivoTabStops(root);
    if (_widget && stops.contains(_widget.data()))
        return _widget;
    if (!_key.isEmpty()) {
        bool building = false;
        for (QWidget* part : root->findChildren<QWidget*>()) {
            if (part->property(focusKey).toString() != _key || !part->isVisibleTo(root->window()))
                continue;
            const QList<QWidget*> inside = mivoTabStops(part);
            if (_inKeyed < inside.size())
                return inside.at(_inKeyed);
            if (!inside.isEmpty() && lastLook)
                return inside.first();
            building = true;
        }
        // Its part not shown yet, or still building: looked for again, before any namesake.
        if (building || !lastLook)
            return nullptr;
    }
    QWidget* found = nullptr;
    qsizetype seen = 0;
    for (QWidget* stop : stops) {
        if (stop->metaObject()->className() != _kind || accessibleName(stop) != _name)
            continue;
        found = stop; // the last namesake, when fewer are left than there were
        if (seen++ == _namesake)
            break;
    }
    return found;
}

bool MivoFocusMark::names(const QWidget* widget) const {
    return !isEmpty() && widget && widget->metaObject()->className() == _kind &&
           accessibleName(const_cast<QWidget*>(widget)) == _name;
}

namespace {

QAccessible::UpdateHandler quietPrevious = nullptr;
QPointer<QWidget> quietWidget;

// Passes on every accessibility event but the focus's of the widget given the focus quietly: a
// control that takes the keyboard on its behalf (its focus proxy, a part that takes it as it
// comes in) is told as ever.
void withoutFocusEvents(QAccessibleEvent* event) {
    if (event->type() == QAccessible::Focus && event->object() == quietWidget.data())
        return;
    if (quietPrevious) {
        quietPrevious(event);
        return;
    }
    // The platform's bridge, as without a handler; then whichever handler called this one
    // again.
    const QAccessible::UpdateHandler outer = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(outer);
}

} // namespace

void mivoFocusQuietly(QWidget* widget) {
    quietWidget = widget;
    quietPrevious = QAccessible::installUpdateHandler(&withoutFocusEvents);
    widget->setFocus(Qt::OtherFocusReason);
    QAccessible::installUpdateHandler(quietPrevious);
    quietPrevious = nullptr;
    quietWidget.clear();
}

bool MivoFocusMark::restoreIn(const QWidget* root) const {
    QWidget* found = findIn(root);
    if (!found)
        return false;
    if (root->window()->focusWidget() != found)
        found->setFocus(Qt::OtherFocusReason);
    return true;
}

namespace {

// Looks for the mark on the next turns of the event loop, while the focus stays where it was
// given: parts built again in the same turn show only after the first look. A control that has
// gone for good leaves the keyboard at the root's entry.
void restoreLater(QWidget* root, const MivoFocusMark& mark, const QPointer<QWidget>& given,
                  int turns) {
    QMetaObject::invokeMethod(
        root,
        [root, mark, given, turns] {
            if (root->window()->focusWidget() != given.data() || mark.restoreIn(root))
                return;
            if (turns > 1) {
                restoreLater(root, mark, given, turns - 1);
                return;
            }
            // What held the keyboard meanwhile (the top bar, while the body had no stop yet)
            // gives way to the entry as it is now.
            if (QWidget* entry = entryStop(root, nullptr); entry && entry != given.data())
                entry->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

} // namespace

void MivoFocusMark::restoreOnceShown(QWidget* root) const {
    if (isEmpty() || restoreIn(root))
        return;
    restoreLater(root, *this, root->window()->focusWidget(), 3);
}

} // namespace mivo
