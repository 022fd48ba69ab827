#include "ui/kit/mivo_focus_scope.h"

#include "ui/kit/mivo_focus_highlight.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_modal_route.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>

namespace mivo {

namespace {

constexpr const char* scopeProperty = "mivoFocusScope";
// Turns of the event loop a control built anew is looked for: parts a layout took show on the
// next turn, and parts built again in that turn a turn later.
constexpr int lookTurns = 3;
// Turns a declared entry that came late is looked at: past a recovery under way, until shown.
constexpr int lateEntryTurns = 2 * lookTurns + 2;
int pendingRecoveries = 0;

bool within(const QWidget* widget, const QWidget* area) {
    return widget && area && (widget == area || area->isAncestorOf(widget));
}

// Still a place for the keyboard: shown and enabled.
bool holds(const QWidget* widget) {
    return widget->isVisible() && widget->isEnabled();
}

// A frame around parts some of which the keyboard does not start in (the screen frame beside
// its bars): the nearest control is not looked for across it.
bool isFrame(const QWidget* widget) {
    const auto* parts = dynamic_cast<const MivoFocusParts*>(widget);
    return parts && parts->entryParts() != parts->focusParts();
}

// In a part that only leads to other pages, up to the root.
bool leadsElsewhere(const QWidget* widget, const QWidget* root) {
    for (const QWidget* w = widget->parentWidget(); w && within(w, root); w = w->parentWidget()) {
        if (const auto* parts = dynamic_cast<const MivoFocusParts*>(w)) {
            const QList<QWidget*> elsewhere = parts->elsewhereParts();
            if (std::any_of(elsewhere.begin(), elsewhere.end(),
                            [widget](const QWidget* part) { return within(widget, part); }))
                return true;
        }
    }
    return false;
}

} // namespace

MivoFocusScope::~MivoFocusScope() {
    _setPending(false);
}

MivoFocusScope::MivoFocusScope(QWidget* root, bool entered)
    : QObject(root)
    , _entered(entered) {
    root->setProperty(scopeProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    MivoFocusHighlight::instance(); // it notes the Tab presses
    connect(qApp, &QApplication::focusChanged, this, &MivoFocusScope::_focusChanged);
}

MivoFocusScope* MivoFocusScope::install(QWidget* root, bool entered) {
    if (MivoFocusScope* scope = of(root); scope && scope->root() == root)
        return scope;
    return new MivoFocusScope(root, entered);
}

MivoFocusScope* MivoFocusScope::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant scope = w->property(scopeProperty);
        if (scope.isValid())
            return qobject_cast<MivoFocusScope*>(scope.value<QObject*>());
        if (w->isWindow())
            break;
    }
    return nullptr;
}

QWidget* MivoFocusScope::root() const {
    return static_cast<QWidget*>(parent());
}

bool MivoFocusScope::_inside(const QWidget* widget) const {
    return within(widget, root());
}

void MivoFocusScope::enter(bool takeKeyboard) {
    _entered = true;
    _startMark = _wanted && _place.mark.isEmpty() ? _wanted->mark : _place.mark;
    _startInputs = MivoFocusHighlight::inputs();
    _startSettled = false;
    if (!takeKeyboard)
        return;
    QWidget* page = root();
    QWidget* focus = page->window()->focusWidget();
    if (_wanted && _place.mark.isEmpty()) {
        // Built anew from the history: the control it was left on, else its entry until the
        // part it waits for comes with that control.
        QWidget* target = _wanted->mark.findIn(page);
        if (target)
            _wanted.reset();
        // Held by the page itself, untold: the control it was left on once it shows.
        else if (focus == page) {
            _enterWhenReady(lateEntryTurns);
            return;
        } else
            target = mivoEntryStop(page);
        if (target && target != focus) {
            _recovering = true;
            target->setFocus(Qt::OtherFocusReason);
            _recovering = false;
        }
        if (target)
            _note(target);
        return;
    }
    // Back on the same visit: where the learner left it, even where the page, shown again,
    // took the keyboard to its entry by itself.
    if (!_place.mark.isEmpty()) {
        if (QWidget* found = _place.mark.findIn(page)) {
            if (found != focus)
                found->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Built anew while it lay under: its entry now, the same control once it shows.
        const MivoFocusMark mark = _place.mark;
        if (QWidget* entry = mivoEntryStop(page))
            entry->setFocus(Qt::OtherFocusReason);
        mark.restoreOnceShown(page);
        return;
    }
    // A control of its own that took the keyboard as the page showed keeps it; the page itself
    // only held it on the way here.
    if (focus && focus != page && _inside(focus) && holds(focus)) {
        _note(focus);
        return;
    }
    // Held by the page itself, untold, as it came on top: it waits there for its declared entry
    // to show (a grid places its cards a turn later) rather than pass through a stand-in (the top
    // bar while the body has no stop), which a screen reader would hear on the way.
    if (focus == page) {
        _enterWhenReady(lookTurns + 2);
        return;
    }
    mivoFocusEntryOnceShown(page);
}

void MivoFocusScope::_enterWhenReady(int turns) {
    ++_generation;
    _setPending(true);
    QMetaObject::invokeMethod(
        this,
        [this, turns, generation = _generation] {
            if (generation != _generation)
                return;
            QWidget* page = root();
            if (!_entered || page->window()->focusWidget() != page) {
                _setPending(false); // taken meanwhile
                return;
            }
            // The control it was left on (built anew from the history), else its declared
            // entry or the busy indicator of a page waiting for its data (heard as such), shown
            // and laid out so that it is heard where it stands.
            QWidget* marked = _wanted ? _wanted->mark.findIn(page, turns <= 1) : nullptr;
            QWidget* entry = marked ? marked : mivoEntryStop(page);
            const bool ready =
                entry && !entry->visibleRegion().isEmpty() &&
                (marked ||
                 (!_wanted && (mivoIsEntryIn(entry, page) || qobject_cast<MivoLoading*>(entry))));
            if (!ready && turns > 1) {
                _enterWhenReady(turns - 1);
                return;
            }
            _setPending(false);
            if (!entry) {
                mivoFocusEntryOnceShown(page);
                return;
            }
            if (marked)
                _wanted.reset();
            _recovering = true;
            entry->setFocus(Qt::OtherFocusReason);
            _recovering = false;
            _note(entry);
        },
        Qt::QueuedConnection);
}

void MivoFocusScope::expect(const MivoFocusMark& mark) {
    if (!mark.isEmpty())
        _wanted = Place{mark, {}};
}

void MivoFocusScope::leave(bool letGo) {
    _entered = false;
    QWidget* focus = root()->window()->focusWidget();
    if (focus && _inside(focus)) {
        if (holds(focus))
            _note(focus);
        if (leadsElsewhere(focus, root()))
            _place = {}; // left from a bar: entered at its entry when it comes back
    }
    if (letGo)
        this->letGo();
}

void MivoFocusScope::letGo() {
    // Qt tells screen readers of the control losing the keyboard as if it were focused: only
    // what nothing else took goes this way.
    QWidget* focus = root()->window()->focusWidget();
    if (!_entered && focus && _inside(focus))
        focus->clearFocus();
}

void MivoFocusScope::forget() {
    _place = {};
    _wanted.reset();
}

QWidget* MivoFocusScope::start() const {
    if (QWidget* returned = _startMark.findIn(root()))
        return returned;
    return mivoEntryStop(root());
}

void MivoFocusScope::entryCame(QWidget* control) {
    QMetaObject::invokeMethod(
        control,
        [control = QPointer<QWidget>(control)] {
            if (MivoFocusScope* scope = control ? of(control) : nullptr)
                scope->_takeLateEntry(control, lateEntryTurns);
        },
        Qt::QueuedConnection);
}

bool MivoFocusScope::_awaitsEntry(const QWidget* focus) const {
    return _entered && !_startSettled && root()->isVisible() && _startMark.isEmpty() &&
           MivoFocusHighlight::inputs() == _startInputs && focus && _inside(focus) &&
           !mivoIsEntryIn(focus, root()) && !MivoModalRoute::of(const_cast<QWidget*>(focus));
}

void MivoFocusScope::_takeLateEntry(const QPointer<QWidget>& control, int turns) {
    QWidget* focus = root()->window()->focusWidget();
    // While the keyboard is on its way from a control that went, it is looked at again after.
    const bool waiting = _pending && _entered && !_startSettled;
    if (!control || (!waiting && !_awaitsEntry(focus)))
        return;
    QWidget* entry = waiting ? nullptr : mivoEntryStop(root());
    if (!entry || !mivoIsEntryIn(entry, root())) {
        // Not shown yet (its part shows on the next turn): looked for again.
        if (turns > 1) {
            QMetaObject::invokeMethod(
                this, [this, control, turns] { _takeLateEntry(control, turns - 1); },
                Qt::QueuedConnection);
        }
        return;
    }
    if (entry == focus)
        return;
    _recovering = true;
    entry->setFocus(Qt::OtherFocusReason);
    _recovering = false;
    _note(entry);
}

bool MivoFocusScope::catchFallback(const QWidget* from) {
    QWidget* focus = from->window()->focusWidget();
    if (!within(focus, from) || holds(focus))
        return false;
    MivoFocusScope* scope = of(focus);
    if (!scope || !scope->_entered || !scope->root()->isVisible())
        return false;
    // Tab pressed on a control that went (or is off): on to the stop that follows it.
    if (MivoFocusHighlight::tabbing()) {
        const QList<QWidget*> stops = mivoTabStops(scope->root());
        const bool next = MivoFocusHighlight::tabbingForward();
        for (QWidget* w = next ? focus->nextInFocusChain() : focus->previousInFocusChain();
             w && w != focus; w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
            if (stops.contains(w)) {
                w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
    }
    // Turned off while busy, still shown: the keyboard waits on it, as on a busy button.
    if (focus->isVisible())
        return true;
    scope->_recoverSoon();
    return true;
}

bool MivoFocusScope::handOver(const QWidget* leaving) {
    const QWidget* focus = leaving->window()->focusWidget();
    MivoFocusScope* scope = of(leaving);
    if (!within(focus, leaving) || !scope || !scope->_entered || !scope->root()->isVisible() ||
        scope->root() == leaving)
        return false;
    scope->_recoverSoon();
    return true;
}

void MivoFocusScope::enterPart(QWidget* part) {
    MivoFocusScope* scope = of(part);
    if (!scope || !scope->_entered) {
        mivoFocusEntryOnceShown(part);
        return;
    }
    scope->_entering = part;
    scope->_recoverSoon();
}

void MivoFocusScope::_note(QWidget* focus) {
    if (_holding.data() != focus)
        _heldSince.start();
    _holding = focus;
    const bool entry = mivoIsEntryIn(focus, root());
    if (_entered && entry)
        _startSettled = true;
    const QList<QWidget*> stops = mivoTabStops(root());
    _place.mark = MivoFocusMark::at(focus, root(), stops);
    _place.entry = entry;
    _place.parts.clear();
    // The parts around it, up to the first that holds a part the keyboard does not enter (the
    // screen frame's panel, beside its bars): the nearest control is not looked for there.
    QList<const QWidget*> passed;
    for (const QWidget* w = focus; w && w != root(); w = w->parentWidget()) {
        if (const auto* parts = dynamic_cast<const MivoFocusParts*>(w)) {
            const QList<QWidget*> entry = parts->entryParts();
            for (const QWidget* part : parts->focusParts()) {
                if (part && !entry.contains(part))
                    passed.append(part);
            }
        }
    }
    for (QWidget* part = focus->parentWidget(); part && part != root();
         part = part->parentWidget()) {
        const bool holdsPassed = std::any_of(passed.begin(), passed.end(),
                                             [part](const QWidget* p) { return within(p, part); });
        if (holdsPassed || isFrame(part))
            break;
        // Its place is counted only in the row that holds it: further out, a part's entry.
        qsizetype index = 0;
        if (_place.parts.isEmpty()) {
            for (const QWidget* stop : stops) {
                if (stop == focus)
                    break;
                index += part->isAncestorOf(stop) ? 1 : 0;
            }
        }
        _place.parts.append({part, index});
    }
}

void MivoFocusScope::_focusChanged(QWidget* old, QWidget* now) {
    if (_recovering)
        return;
    QWidget* page = root();
    if (now && _inside(now)) {
        // A page not on top yet (shown, and taking the keyboard by itself, before the stack
        // enters it) keeps the place it was left at.
        if (holds(now) && _entered && now != page) {
            _note(now);
            _wanted.reset(); // the learner (or the page) chose where it is
            // A recovery still waiting for its turn puts nothing right any more, even once the
            // control chosen is turned off (busy with what it was pressed for).
            if (_pending) {
                ++_generation;
                _setPending(false);
                _entering.clear();
            }
        }
        // Qt handing the keyboard on along the window's chain from a control that went, where
        // no frame caught it: put right once the page's parts have shown.
        if (_entered && old && old == _holding.data() && old != now && !holds(old) &&
            page->isVisible())
            _recoverSoon();
        return;
    }
    if (!_entered || !page->isVisible() || !old || old != _holding.data())
        return;
    // A dialog, a menu or another window took it; or the learner sent it outside while the
    // control is still there.
    if (now && (now->window() != page->window() || MivoModalRoute::of(now) || holds(old)))
        return;
    // Out of the page, or to nothing (the control deleted, its focus cleared).
    _recoverSoon();
}

QWidget* MivoFocusScope::_nearest(const Place& place) const {
    for (qsizetype i = 0; i < place.parts.size(); ++i) {
        const QWidget* part = place.parts[i].part.data();
        if (!part || !part->isVisible())
            continue;
        // In the row or list that held it, the control now in its place (the next, or the
        // last); where its whole part went, the entry of what holds that part.
        if (i == 0) {
            const QList<QWidget*> stops = mivoTabStops(part);
            if (!stops.isEmpty())
                return stops[std::min(place.parts[i].index, stops.size() - 1)];
            continue;
        }
        if (QWidget* entry = mivoEntryStop(part))
            return entry;
    }
    return nullptr;
}

int MivoFocusScope::recovering() {
    return pendingRecoveries;
}

void MivoFocusScope::_setPending(bool pending) {
    if (pending != _pending)
        pendingRecoveries += pending ? 1 : -1;
    _pending = pending;
}

void MivoFocusScope::_recoverSoon() {
    // A control lost while an earlier recovery waits: the newer loss is the one put right.
    ++_generation;
    _setPending(true);
    _recoverOnTurn(_place, _holding, lookTurns);
}

void MivoFocusScope::_recoverOnTurn(const Place& place, const QPointer<QWidget>& lost, int turns) {
    // The parts built in place of the one that went show on the next turn, or a turn later when
    // built again meanwhile: the same control is looked for then. Until it is found, the keyboard
    // stays on the control that went, so that it passes nowhere else on its way, heard.
    QMetaObject::invokeMethod(
        this,
        [this, place, lost, turns, generation = _generation] {
            if (generation != _generation)
                return;
            QWidget* page = root();
            QWidget* focus = page->window()->focusWidget();
            // Taken meanwhile: by the learner, a dialog, or a page that placed it itself (not
            // the page itself, where the keyboard waits untold as it comes on top).
            const bool taken = focus && focus != lost.data() && focus != page && holds(focus);
            if (taken || !_entered || !page->isVisible()) {
                _setPending(false);
                _entering.clear();
                return;
            }
            QWidget* entering = _entering.data();
            QWidget* target = nullptr;
            if (entering) {
                // The control lost over a wait (a page that showed a spinner meanwhile) comes
                // first, where the part entered has it again.
                QWidget* wanted = _wanted ? _wanted->mark.findIn(page, turns <= 1) : nullptr;
                target = within(wanted, entering) ? wanted : mivoEntryStop(entering);
            } else {
                // A control lost over a wait that has come back comes first.
                QWidget* wanted = _wanted ? _wanted->mark.findIn(page, turns <= 1) : nullptr;
                target = wanted ? wanted : place.mark.findIn(page, turns <= 1);
                if (wanted)
                    _wanted.reset();
                // The page's entry, built anew under other words (a count in its name): the
                // page's entry as it is now, once it has shown.
                if (!target && place.entry && turns <= 1) {
                    QWidget* entry = mivoEntryStop(page);
                    if (entry && mivoIsEntryIn(entry, page))
                        target = entry;
                }
            }
            if (!target && turns > 1) {
                _recoverOnTurn(place, lost, turns - 1);
                return;
            }
            _setPending(false);
            _entering.clear();
            if (entering)
                _wanted.reset();
            else if (!target && !place.mark.isEmpty())
                _wanted = place; // looked for again when the page enters a part it waited for
            if (!target && !entering)
                target = _nearest(place);
            if (!target)
                target = mivoEntryStop(page);
            if (!target)
                return;
            _recovering = true;
            // The same control built anew where it stood, the keyboard still on the one that
            // went (or on nothing, that one deleted), was heard already, once it held the
            // keyboard long enough to be read: a screen reader is not told of it again. One
            // built anew at once is told (the first was gone before it was read), and so is
            // coming back to a page.
            const bool stillOnLost = lost ? focus == lost.data() : focus == nullptr;
            const bool heard = _heldSince.isValid() && _heldSince.elapsed() >= hearingMs;
            if (target != lost.data() && stillOnLost && heard && (!lost || !lost->isVisible()) &&
                place.mark.names(target))
                mivoFocusQuietly(target);
            else
                target->setFocus(Qt::OtherFocusReason);
            _recovering = false;
            _note(target);
            // A control turned off while busy, still shown: back to it once it is on again,
            // unless the keyboard has moved on meanwhile.
            if (QWidget* busy = lost.data(); busy && busy->isVisible() && !busy->isEnabled()) {
                if (_busy)
                    _busy->removeEventFilter(this);
                _busy = busy;
                _busyHolder = target;
                busy->installEventFilter(this);
            }
        },
        Qt::QueuedConnection);
}

bool MivoFocusScope::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _busy.data() && event->type() == QEvent::EnabledChange) {
        QWidget* busy = _busy.data();
        if (busy->isEnabled()) {
            busy->removeEventFilter(this);
            _busy.clear();
            if (busy->isVisible() && _entered &&
                root()->window()->focusWidget() == _busyHolder.data())
                busy->setFocus(Qt::OtherFocusReason);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace mivo
