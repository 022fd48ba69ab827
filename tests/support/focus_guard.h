#pragma once

#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_focus_scope.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_scroll_view.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>

namespace mivo::test {

// Watches where the keyboard lands in every window while a test runs, and fails the running
// test function when, once an action has settled, it lands where no learner sent it:
//  - on nothing, in a window that had the focus;
//  - on the window's own buttons (the frame strip);
//  - outside the page on top of the window's page stack (not in a dialog above it);
//  - on a widget that is hidden, that lies wholly out of view (scrolled away, or under the
//    padding a floating bar covers), or that has no accessible name;
//  - when a page comes on top of the page stack, anywhere but where the page starts (its
//    declared entry, or the control the learner returns to on the same visit), once the page
//    has its controls; or when the keyboard passed through other controls on its way there
//    (a screen reader speaks each), aside from where it waited while the page's entry had not
//    come (a busy indicator). Any key or mouse press from the learner ends that watch.
// An action is a key or mouse press, or any change of the focus; it has settled once the event
// loop has turned a few times without the focus moving.
//
// It also hears what a screen reader is told of the keyboard, once a test asks (`listen`): the
// accessibility focus events, as the platform's bridge receives them, each with the control's
// role and name and whether the keyboard was on it as it was told (Qt tells of a control losing
// the keyboard too, which a screen reader speaks as if it were focused); `heardFault` judges
// them for a page newly on top.
//
// MIVO_GUARDED_TEST_MAIN (below) puts it on for a whole test program. A test that takes the
// keyboard away on purpose names why with a FocusGuard::Pause while it does.
class FocusGuard : public QObject {
public:
    FocusGuard() {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now) {
                now->window()->setProperty(hadFocus, true);
                _watchStart(now);
            }
            _schedule();
        });
        qApp->installEventFilter(this);
        _active = this;
    }
    ~FocusGuard() override {
        if (_listening)
            QAccessible::installUpdateHandler(_previousHandler);
        _active = nullptr;
    }

    // One focus event as a screen reader is told it.
    struct Heard {
        QPointer<QObject> object; // the widget told of (or the one whose item it is)
        QString what;             // the widget described, as it was then
        QString name;             // the name told
        QAccessible::Role role = QAccessible::NoRole;
        bool item = false;      // an item painted inside the widget (a list's row), not itself
        bool holding = false;   // the keyboard was on it as it was told
        bool shown = false;     // shown as it was told
        bool inDialog = false;  // in a dialog above the pages
        bool busy = false;      // a busy indicator, where a page waits for its data
        QPointer<QWidget> page; // the page it was in (its focus scope's root)
        qint64 toldAt = 0;      // ms on the guard's clock
        qint64 goneAt = -1;     // when its object was deleted; -1 while it lives
        // Gone before a screen reader could read it: heard as nothing.
        bool unread() const { return goneAt >= 0 && goneAt - toldAt < MivoFocusScope::hearingMs; }
    };

    // From now on accessibility is on, as when a screen reader runs, and the focus events told
    // are kept, until the next call.
    static void listen() {
        if (!_active)
            return;
        if (!_active->_listening) {
            if (QPlatformAccessibility* platform =
                    QGuiApplicationPrivate::platformIntegration()->accessibility())
                platform->setActive(true);
            _active->_previousHandler = QAccessible::installUpdateHandler(&FocusGuard::_hear);
            _active->_listening = true;
        }
        _active->_heard.clear();
        ++_active->_listenGeneration;
    }
    // The focus events told since `listen`, in order.
    static QList<Heard> heard() { return _active ? _active->_heard : QList<Heard>(); }
    static QString describeHeard() {
        QStringList told;
        for (const Heard& heard : FocusGuard::heard()) {
            told.append(QStringLiteral("%1 \"%2\" (role %3%4%5)")
                            .arg(heard.what.section(u' ', 0, 0), heard.name)
                            .arg(int(heard.role))
                            .arg(heard.holding ? QString() : QStringLiteral(", not holding it"),
                                 heard.shown ? QString() : QStringLiteral(", not shown")) +
                        (heard.unread() ? QStringLiteral(" (gone unread)") : QString()));
        }
        return told.isEmpty() ? QStringLiteral("nothing") : told.join(QStringLiteral(" -> "));
    }

    // What is wrong with what a screen reader heard since `listen`, as `page` came on top and
    // the keyboard went to `start`: only, while the page waited, its busy indicator; then its
    // start, once. A control of another page, of the page's bars, one told of as it lost the
    // keyboard or when no longer shown, or the start told twice, is a fault. Dialogs above the
    // pages (a badge celebrated on the way) are left aside. Empty when nothing is wrong.
    static QString heardFault(const QWidget* page, const QWidget* start) {
        int starts = 0;
        for (const Heard& heard : FocusGuard::heard()) {
            if (heard.inDialog || heard.unread())
                continue;
            const auto* widget = qobject_cast<const QWidget*>(heard.object.data());
            QString wrong;
            if (!heard.holding)
                wrong = QStringLiteral("told of as it lost the keyboard");
            else if (!heard.shown)
                wrong = QStringLiteral("told of while not shown");
            // The start, or an earlier instance of it that its part built anew since, where the
            // new one took the keyboard without being told again.
            else if (!heard.item &&
                     ((widget && widget == start) ||
                      (!widget && heard.what == describe(const_cast<QWidget*>(start)))))
                wrong = ++starts > 1 ? QStringLiteral("the start told twice") : QString();
            else if (heard.page.data() != page)
                wrong = QStringLiteral("told of a control outside the page");
            else if (heard.busy && starts == 0)
                continue;
            else if (!widget)
                wrong = QStringLiteral("told of a control since gone");
            else if (widget == start)
                wrong =
                    starts == 0 ? QStringLiteral("an item of the start told before it") : QString();
            else
                wrong = starts > 0 ? QStringLiteral("told of after the start")
                                   : QStringLiteral("told of on the way to the start");
            if (!wrong.isEmpty()) {
                return QStringLiteral("%1: %2 \"%3\"; heard: %4")
                    .arg(wrong, heard.what, heard.name, describeHeard());
            }
        }
        // Told nothing at all: the keyboard did not move (the page was on top already).
        if (starts == 0 && !FocusGuard::heard().isEmpty())
            return QStringLiteral("the start %1 was never told; heard: %2")
                .arg(describe(const_cast<QWidget*>(start)), describeHeard());
        return {};
    }

    // Lets the keyboard go anywhere while it lives: for tests of the very fallbacks the guard
    // catches. Give the reason; keep it short-lived.
    class Pause {
    public:
        explicit Pause(const char* reason)
            : _reason(reason) {
            if (_active)
                ++_active->_paused;
        }
        ~Pause() {
            if (_active) {
                --_active->_paused;
                _active->_schedule();
            }
        }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        const char* _reason;
    };

    // Lets the keyboard pass through other controls on its way to a page's entry while it lives:
    // for a page whose entry a test's service holds back on purpose. Give the reason.
    class PassingAllowed {
    public:
        explicit PassingAllowed(const char* reason)
            : _reason(reason) {
            ++_passingAllowed;
        }
        ~PassingAllowed() { --_passingAllowed; }
        PassingAllowed(const PassingAllowed&) = delete;
        PassingAllowed& operator=(const PassingAllowed&) = delete;

    private:
        const char* _reason;
    };

    // What is wrong with where the keyboard is in `window` now; empty when nothing is.
    static QString fault(QWidget* window) {
        QWidget* focus = window->focusWidget();
        // Where nothing can hold it (every control gone, a page going), nothing does.
        const QWidget* page = topPage(window);
        const bool stopsLeft = !mivoTabStops(page ? page : window).isEmpty();
        if (!focus)
            return stopsLeft ? QStringLiteral("the keyboard is on nothing") : QString();
        if (inside(focus, "mivo::MivoWindowFrame"))
            return QStringLiteral("the keyboard is on the window's own buttons");
        if (!focus->isVisible())
            return stopsLeft ? QStringLiteral("the keyboard is on a hidden widget") : QString();
        if (!MivoModalRoute::of(focus)) {
            if (const QWidget* page = topPage(window); page && !page->isAncestorOf(focus))
                return QStringLiteral("the keyboard left the page on top");
        }
        if (!inView(focus))
            return QStringLiteral("the keyboard is on a widget out of view");
        if (nameOf(focus).isEmpty())
            return QStringLiteral("the keyboard is on a widget without a name");
        return {};
    }

    // The name a screen reader speaks for the widget, by its focused child where its face is a
    // child's (a view's focus proxy).
    static QString nameOf(QWidget* widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        if (!face)
            return {};
        if (QAccessibleInterface* focused = face->focusChild(); focused && focused != face) {
            const QString inner = focused->text(QAccessible::Name);
            if (!inner.isEmpty())
                return inner;
        }
        return face->text(QAccessible::Name).trimmed();
    }

    static QString describe(QWidget* widget) {
        if (!widget)
            return QStringLiteral("(none)");
        QString text = QString::fromLatin1(widget->metaObject()->className());
        if (!widget->objectName().isEmpty())
            text += u'#' + widget->objectName();
        const QString name = nameOf(widget);
        if (!name.isEmpty())
            text += QStringLiteral(" \"%1\"").arg(name);
        // The two parts around it, for finding it.
        const QWidget* parent = widget->parentWidget();
        for (int level = 0; parent && level < 2; ++level, parent = parent->parentWidget())
            text += QStringLiteral(" in %1").arg(
                QString::fromLatin1(parent->metaObject()->className()));
        return text;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The receiver is only compared, never called: it may be on its way out.
        switch (event->type()) {
        case QEvent::FocusIn: {
            // A move of the learner's (a test moving the keyboard as Tab or a click would).
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason)
                _endStartWatch(QApplication::focusWidget());
            break;
        }
        case QEvent::KeyPress:
            _endStartWatch(QApplication::focusWidget());
            _action = QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()).toString();
            _schedule();
            break;
        case QEvent::MouseButtonPress: {
            const QWidgetList widgets = QApplication::allWidgets();
            const auto receiver =
                std::find(widgets.begin(), widgets.end(), static_cast<const void*>(watched));
            if (receiver == widgets.end())
                break;
            _endStartWatch(*receiver);
            _action = QStringLiteral("a click on %1").arg(describe(*receiver));
            _schedule();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    static bool inside(const QWidget* widget, const char* className) {
        for (const QWidget* w = widget; w; w = w->parentWidget()) {
            if (w->inherits(className))
                return true;
        }
        return false;
    }

    // The page on top of the window's page stack, when it has one: the page its scope entered
    // (one leaving may still show, fading out above it).
    static const QWidget* topPage(const QWidget* window) {
        for (const QWidget* navigator : window->findChildren<QWidget*>()) {
            if (!navigator->inherits("mivo::MivoNavigator") || !navigator->isVisible())
                continue;
            for (const QWidget* page :
                 navigator->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const MivoFocusScope* scope = MivoFocusScope::of(page);
                if (page->isVisible() && scope && scope->root() == page && scope->isEntered())
                    return page;
            }
            return nullptr;
        }
        return nullptr;
    }

    static bool inView(const QWidget* widget) {
        QRect box(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
        for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
            box &= QRect(w->mapTo(widget->window(), QPoint(0, 0)), w->size());
            if (auto* view = qobject_cast<const MivoScrollView*>(w)) {
                const QRect sight = view->viewport()->rect().adjusted(0, view->padding().top(), 0,
                                                                      -view->padding().bottom());
                box &=
                    QRect(view->viewport()->mapTo(widget->window(), sight.topLeft()), sight.size());
            }
        }
        return !box.isEmpty();
    }

    // A page newly on top starts its watch; every control the keyboard lands on meanwhile is
    // noted, as a screen reader would speak it.
    void _watchStart(QWidget* now) {
        const QWidget* page = topPage(now->window());
        if (!page)
            return;
        if (page != _startPage.data()) {
            _startPage = page;
            _startOpen = !_paused;
            _passed.clear();
        }
        // The page itself holds the keyboard untold while its control comes.
        if (_startOpen && now != page && !MivoModalRoute::of(now)) {
            // Waiting is no fault: on a busy indicator, or where the page put the keyboard while
            // its declared entry had not come yet (its data still on the way).
            const MivoFocusScope* scope = MivoFocusScope::of(page);
            QWidget* start = scope ? scope->start() : nullptr;
            const bool waits =
                inside(now, "mivo::MivoLoading") || !start || !mivoIsEntryIn(start, page);
            _passed.append({now, describe(now), waits});
        }
    }

    // The learner acted: the page on top now is no longer watched, also where its keyboard has
    // not come yet.
    void _endStartWatch(const QWidget* receiver) {
        _startOpen = false;
        _passed.clear();
        const QWidget* window = receiver ? receiver->window() : QApplication::activeWindow();
        if (const QWidget* page = window ? topPage(window) : nullptr)
            _startPage = page;
    }

    // Whether the page waits for its controls: the keyboard held by a busy indicator, or by the
    // bars while the page's body has no control yet.
    static bool waiting(const QWidget* page, const QWidget* start) {
        if (inside(start, "mivo::MivoLoading"))
            return true;
        for (const QWidget* w = start; w && w != page; w = w->parentWidget()) {
            if (w->inherits("mivo::MivoTopBar"))
                return true;
        }
        return false;
    }

    // Where the keyboard is on a page newly on top, once settled: at its start, reached without
    // passing through other controls.
    QString _startFault(QWidget* window) {
        if (!_startOpen || !_startPage || _startPage.data() != topPage(window))
            return {};
        QWidget* focus = window->focusWidget();
        if (!focus || MivoModalRoute::of(focus))
            return {}; // a dialog above: the page is entered once it closes
        const MivoFocusScope* scope = MivoFocusScope::of(_startPage.data());
        QWidget* start = scope ? scope->start() : nullptr;
        if (!start)
            return {};
        if (focus != start) {
            const QString wrong = QStringLiteral("the page on top did not start at its entry %1")
                                      .arg(describe(start));
            _endStartWatch(window);
            return wrong;
        }
        if (waiting(_startPage.data(), start))
            return {}; // watched on until the page has its controls
        QStringList passed;
        for (const auto& [widget, name, busy] : std::as_const(_passed)) {
            // The start itself, also an earlier instance of it that its part built anew.
            if (widget.data() == start || busy || name == describe(start))
                continue;
            if (!passed.contains(name))
                passed.append(name);
        }
        _endStartWatch(window);
        if (passed.isEmpty() || _passingAllowed > 0)
            return {};
        return QStringLiteral("the keyboard passed through %1 on its way to the page's entry")
            .arg(passed.join(QStringLiteral(", ")));
    }

    void _schedule() {
        ++_generation;
        // An action of an earlier test function is not held against this one.
        if (const char* function = QTest::currentTestFunction(); _function != function) {
            _function = function;
            _action.clear();
        }
        QMetaObject::invokeMethod(
            this, [this, generation = _generation] { _tick(generation, settleTurns); },
            Qt::QueuedConnection);
    }

    // Turns of the event loop, each after the events posted before it: the keyboard put right
    // "once the new parts have shown" takes a few.
    static constexpr int settleTurns = 5;

    void _tick(quint64 generation, int turns) {
        if (generation != _generation)
            return;
        // A page's scope putting the keyboard right has not settled yet.
        if (turns > 0 || MivoFocusScope::recovering() > 0) {
            QMetaObject::invokeMethod(
                this, [this, generation, turns] { _tick(generation, std::max(0, turns - 1)); },
                Qt::QueuedConnection);
            return;
        }
        _check();
    }

    void _check() {
        if (_paused || !QTest::currentTestFunction() || _function != QTest::currentTestFunction())
            return;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || !window->property(hadFocus).toBool() ||
                window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip ||
                window != QApplication::activeWindow())
                continue;
            QString wrong = fault(window);
            if (wrong.isEmpty())
                wrong = _startFault(window);
            if (wrong.isEmpty())
                continue;
            const QString message =
                QStringLiteral("Focus guard: %1 (%2) after %3 in %4")
                    .arg(wrong, describe(window->focusWidget()),
                         _action.isEmpty() ? QStringLiteral("a change") : _action,
                         QString::fromLatin1(QTest::currentTestFunction()));
            // Once per action: the next action looks again.
            _action.clear();
            QTest::qFail(qPrintable(message), __FILE__, __LINE__);
            return;
        }
    }

    static constexpr const char* hadFocus = "mivoFocusGuardHadFocus";
    // The page newly on top whose start is watched, and the controls the keyboard was on since.
    QPointer<const QWidget> _startPage;
    bool _startOpen = false;
    struct Passed {
        QPointer<QWidget> widget;
        QString name;
        bool busy = false; // a loading page's busy indicator, heard as such
    };
    QList<Passed> _passed;
    // Keeps the focus events told while listening, then passes every event on as before.
    static void _hear(QAccessibleEvent* event) {
        if (_active && event->type() == QAccessible::Focus) {
            Heard heard;
            QObject* object = event->object();
            heard.object = object;
            heard.item = event->child() >= 0;
            if (QAccessibleInterface* node = event->accessibleInterface()) {
                heard.name = node->text(QAccessible::Name);
                heard.role = node->role();
            }
            if (auto* widget = qobject_cast<QWidget*>(object)) {
                heard.what = describe(widget);
                heard.holding = QApplication::focusWidget() == widget;
                // Hidden, it has no box to be found by (scrolled away, the view brings it in).
                heard.shown = widget->isVisible();
                heard.inDialog = MivoModalRoute::of(widget) != nullptr;
                heard.busy = inside(widget, "mivo::MivoLoading");
                if (const MivoFocusScope* scope = MivoFocusScope::of(widget))
                    heard.page = scope->root();
            } else {
                heard.what = object ? QString::fromLatin1(object->metaObject()->className())
                                    : QStringLiteral("(none)");
            }
            heard.toldAt = clock().elapsed();
            if (object) {
                const qsizetype index = _active->_heard.size();
                connect(object, &QObject::destroyed, _active,
                        [index, generation = _active->_listenGeneration] {
                            if (_active && _active->_listenGeneration == generation &&
                                index < _active->_heard.size())
                                _active->_heard[index].goneAt = clock().elapsed();
                        });
            }
            _active->_heard.append(heard);
        }
        if (_active && _active->_previousHandler) {
            _active->_previousHandler(event);
        } else {
            // The platform's bridge, as without a handler; then whichever handler called this
            // one (a handler over it) again.
            const QAccessible::UpdateHandler outer = QAccessible::installUpdateHandler(nullptr);
            QAccessible::updateAccessibility(event);
            QAccessible::installUpdateHandler(outer);
        }
    }

    static const QElapsedTimer& clock() {
        static const QElapsedTimer started = [] {
            QElapsedTimer timer;
            timer.start();
            return timer;
        }();
        return started;
    }

    static inline FocusGuard* _active = nullptr;
    bool _listening = false;
    quint64 _listenGeneration = 0;
    QAccessible::UpdateHandler _previousHandler = nullptr;
    QList<Heard> _heard;
    static inline int _passingAllowed = 0;
    quint64 _generation = 0;
    int _paused = 0;
    QString _action;
    const char* _function = nullptr;
};

} // namespace mivo::test

// A test program's main with the focus guard on from its first test function to its last.
#define MIVO_GUARDED_TEST_MAIN(TestObject)                                                         \
    QTEST_MAIN_WRAPPER(TestObject, QTEST_MAIN_SETUP() mivo::test::FocusGuard focusGuard;)
