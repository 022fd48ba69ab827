#pragma once

#include "ui/kit/mivo_focus_order.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace mivo {

// A page's hold on the keyboard. While the page is shown the keyboard stays in it: when the
// control holding it goes (hidden, deleted, disabled, its part built anew, the page laid out
// again for another width) it moves to the same control where the page has one again, else to
// the control nearest it in the part that stays, else to the page's entry; never to nothing, to
// a container, or out of the page (to the bars beside the body, to the window's own buttons).
// The page going under keeps where the keyboard was; back on top, the keyboard returns there.
//
// The page stack gives each page one; a page's widgets need nothing of it. A widget that moves
// the focus by itself (Tab, a dialog, a panel that opens) does so as before: the scope only
// follows where it is.
class MivoFocusScope : public QObject {
    Q_OBJECT

public:
    // Gives `root` a scope, owned by it. An entered scope holds the keyboard at once (a page
    // shown alone); the page stack enters its pages as they come on top.
    static MivoFocusScope* install(QWidget* root, bool entered = false);
    // The scope of the nearest ancestor (or the widget itself) that has one.
    static MivoFocusScope* of(const QWidget* widget);
    ~MivoFocusScope() override;

    QWidget* root() const;
    bool isEntered() const { return _entered; }

    // The page is on top: the keyboard goes where it was left, else to the page's entry (both
    // looked for again once the page's parts have shown). Without `takeKeyboard` (a dialog above
    // holds it) the page only keeps what goes in it from then on.
    void enter(bool takeKeyboard = true);
    // The page goes under: where the keyboard is stays marked, and the focus leaves the page
    // without falling on along the window's chain. Without `letGo` the keyboard stays where it
    // is until the page coming on top takes it, so that a screen reader is told of no control
    // losing it on the way; `letGo` then lets go of what that page could not take yet.
    void leave(bool letGo = true);
    void letGo();
    // A new visit of a page kept under others (chosen in a bar, opened by a link): where the
    // keyboard was is forgotten, and the page is entered at its entry.
    void forget();
    // The page, shown again or built anew, goes back to the control it was left on as it is
    // entered: a control of its own that would take the keyboard as it shows leaves that to the
    // scope, so that the keyboard goes there directly and not by way of the page's entry.
    bool returnsToMark() const { return _wanted.has_value() || !_place.mark.isEmpty(); }
    // Where the keyboard starts on the page as it was last entered: the control it returns to
    // on the same visit while the page has it, else the page's entry as it is now (the declared
    // entry, else the body's first stop). Null while the page has no stop.
    QWidget* start() const;
    // Whether the page, as it was last entered, returned to a control the learner left it on
    // (Back): a part of it that comes later leaves the keyboard there.
    bool isReturning() const { return !_startMark.isEmpty(); }
    // Where the keyboard was left in the page (empty: nowhere, or in the bars), for the same page
    // built anew from the history; `expect` gives that page the mark, looked for as it enters
    // and again once it enters the part it waits for (its data come).
    MivoFocusMark leftAt() const { return _place.mark; }
    void expect(const MivoFocusMark& mark);

    // For a widget's focusNextPrevChild: when the focused widget inside `from` is no longer a
    // stop (hidden or disabled), Qt is handing the focus on along the window's chain; the scope
    // takes it to its place instead and this gives true. A real Tab gives false.
    static bool catchFallback(const QWidget* from);
    // The control holding the keyboard inside `leaving` is about to go (a part replaced): gives
    // whether a scope takes the keyboard to its place once the page's parts have shown.
    static bool handOver(const QWidget* leaving);
    // The keyboard, which was in what `part` replaces (a spinner), enters `part` once its own
    // parts have shown, rather than looking for the control it was on.
    static void enterPart(QWidget* part);
    // A declared entry just made or shown: where its page was entered on a new visit, the
    // keyboard has not reached a declared entry yet and the learner has done nothing since, the
    // entry takes it from where the page put it meanwhile (its first stop, a spinner, the bar).
    static void entryCame(QWidget* control);
    // How many scopes are putting the keyboard right just now (for tests that wait for it).
    static int recovering();
    // How long a control told of must live for a screen reader to have read it.
    static constexpr int hearingMs = 500;
    // Whether this scope is putting the keyboard right: the control it was on went, and the
    // control it goes to is looked for on the next turns.
    bool isRecovering() const { return _pending; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MivoFocusScope(QWidget* root, bool entered);

    // Where the keyboard was: the control, what names it, and its place in each part around it.
    struct Place {
        MivoFocusMark mark;
        struct InPart {
            QPointer<QWidget> part;
            qsizetype index = 0;
        };
        QList<InPart> parts; // innermost first, up to the page's frame; `index` in the first
        bool entry = false;  // the page's declared entry
    };

    void _focusChanged(QWidget* old, QWidget* now);
    void _note(QWidget* focus);
    // The control holding the keyboard went: on the next turns, once the parts built in its
    // place have shown, the keyboard goes to the same control, else the nearest one in the part
    // that stays, else the page's entry.
    void _recoverSoon();
    void _setPending(bool pending);
    void _recoverOnTurn(const Place& place, const QPointer<QWidget>& lost, int turns);
    QWidget* _nearest(const Place& place) const;
    // The keyboard waits for the page's declared entry: `entryCame` hands it on.
    bool _awaitsEntry(const QWidget* focus) const;
    void _takeLateEntry(const QPointer<QWidget>& control, int turns);
    // The page holds the keyboard itself: its declared entry takes it once shown and laid out,
    // else after `turns` the entry as it is then.
    void _enterWhenReady(int turns);
    bool _inside(const QWidget* widget) const;

    bool _entered;
    Place _place;
    QPointer<QWidget> _holding;
    // Since when `_holding` has held the keyboard: a screen reader reads a control it is told of
    // a moment later, and hears nothing of one gone by then.
    QElapsedTimer _heldSince;
    bool _recovering = false;
    bool _pending = false;
    quint64 _generation = 0; // of the recovery under way
    // A control turned off under the keyboard while busy, and what holds it meanwhile.
    QPointer<QWidget> _busy;
    QPointer<QWidget> _busyHolder;
    // Where a pending recovery enters instead of looking for the control that went.
    QPointer<QWidget> _entering;
    // A control not found again when it went, looked for first when the page enters a part.
    std::optional<Place> _wanted;
    // What the page returned to as it was last entered (empty: its entry), and the learner's
    // input count then.
    MivoFocusMark _startMark;
    quint64 _startInputs = 0;
    // The keyboard has reached a declared entry since the page was entered: an entry made later
    // (a part built again) takes it no more.
    bool _startSettled = false;
};

} // namespace mivo
