#include "app/mivo_navigator.h"

#include "ui/kit/mivo_focus_scope.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/motion.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QResizeEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace mivo {

namespace {

constexpr int wideWindow = 900;
constexpr double slideShare = 0.04;

} // namespace

MivoNavigator::MivoNavigator(QWidget* parent)
    : QWidget(parent) {}

std::chrono::milliseconds MivoNavigator::enterDuration(int width) {
    return std::chrono::milliseconds(width < wideWindow ? 220 : 0);
}

std::chrono::milliseconds MivoNavigator::exitDuration(int width) {
    return std::chrono::milliseconds(width < wideWindow ? 180 : 0);
}

void MivoNavigator::setPages(const QList<MivoRoutePage>& pages, MivoVisit visit) {
    const QPointer<QWidget> oldTop = _pages.isEmpty() ? nullptr : _pages.last().content;
    // A sign-out: the next learner finds nothing of where the last one was.
    if (visit == MivoVisit::startOver)
        _leftAt.clear();
    // Back: the pages above the one returned to were left by the learner. Opened again later,
    // each is a new visit, entered at its entry, not where the keyboard left it.
    const bool back = visit == MivoVisit::returning ||
                      (pages.size() < _pages.size() &&
                       std::equal(pages.begin(), pages.end(), _pages.begin(),
                                  [](const MivoRoutePage& page, const Page& shown) {
                                      return page.name == shown.name;
                                  }));
    // What the keyboard was on is looked for only on the same visit: Back, or the same pages.
    const bool sameVisit = visit == MivoVisit::returning || visit == MivoVisit::inPlace;

    QList<Page> next;
    QList<QWidget*> created;
    for (const MivoRoutePage& page : pages) {
        const auto kept = std::find_if(_pages.begin(), _pages.end(),
                                       [&page](const Page& old) { return old.name == page.name; });
        if (kept != _pages.end() && kept->content) {
            if (page.update)
                page.update(kept->content);
            next.append({page.name, page.title, kept->content});
            _pages.erase(kept);
            continue;
        }
        QWidget* content = page.create(this);
        MivoFocusScope* scope = MivoFocusScope::install(content);
        // The same page built anew from the history: the keyboard goes back where it was left.
        if (const auto left = _leftAt.find(page.name); left != _leftAt.end()) {
            if (sameVisit)
                scope->expect(*left);
            _leftAt.erase(left);
        }
        _place(content);
        content->hide();
        created.append(content);
        next.append({page.name, page.title, content});
    }
    const QList<Page> gone = std::exchange(_pages, next);
    QWidget* top = _pages.isEmpty() ? nullptr : _pages.last().content.data();
    // A new top page enters over the page that was shown; a page that was shown and went leaves
    // over the page now on top.
    const bool entering = top && created.contains(top) && oldTop;
    // The page that gives way keeps where the keyboard was; the page on top takes it from there,
    // shown before the other goes, so that a screen reader hears only where it lands. What that
    // page could not take yet (no control of its own shows) the old page lets go of: hidden, Qt
    // would hand it on along the window's chain, into the new page where it seems taken there.
    MivoFocusScope* leaving = nullptr;
    if (top != oldTop && oldTop) {
        if (MivoFocusScope* scope = MivoFocusScope::of(oldTop); scope && scope->root() == oldTop) {
            scope->leave(false);
            leaving = scope;
        }
    }
    if (top && top != oldTop) {
        if (entering)
            top->raise();
        top->show();
        // A page kept under the last one, chosen anew: its entry, not where it was left.
        if (MivoFocusScope* scope = MivoFocusScope::of(top);
            scope && scope->root() == top && !sameVisit)
            scope->forget();
        // Until its entry takes it, the keyboard waits on the page itself, untold.
        if (const QWidget* focus = window()->focusWidget();
            leaving && focus && oldTop->isAncestorOf(focus))
            mivoFocusQuietly(top);
        _enter(top);
    }
    if (leaving)
        leaving->letGo();

    for (const Page& page : gone) {
        if (!page.content)
            continue;
        // Where the keyboard was left in a page that goes with its stack (another tab's page
        // chosen): for the same page built anew when the learner comes back to it.
        if (back || visit == MivoVisit::startOver) {
            _leftAt.remove(page.name);
        } else if (MivoFocusScope* scope = MivoFocusScope::of(page.content);
                   scope && scope->root() == page.content && !scope->leftAt().isEmpty()) {
            if (_leftAt.size() >= keptMarks)
                _leftAt.clear();
            _leftAt.insert(page.name, scope->leftAt());
        }
        if (page.content == oldTop && !entering) {
            page.content->raise();
            _animate(page.content, false, [content = page.content] {
                if (content)
                    content->deleteLater();
            });
        } else {
            page.content->hide();
            page.content->deleteLater();
        }
    }

    if (entering) {
        _animate(top, true, [navigator = QPointer<MivoNavigator>(this)] {
            if (navigator)
                navigator->_showOnlyTop();
        });
    } else {
        _showOnlyTop();
    }
}

bool MivoNavigator::focusNextPrevChild(bool next) {
    if (MivoFocusScope::catchFallback(this))
        return true;
    return QWidget::focusNextPrevChild(next);
}

void MivoNavigator::_enter(QWidget* top) {
    // With nothing focused the first Tab would reach the window's own buttons, where Enter
    // closes the window. A dialog keeps the focus; it gives it to the page as it closes.
    const QWidget* focus = window()->focusWidget();
    if (focus && !isAncestorOf(focus)) {
        if (MivoModalRoute* route = MivoModalRoute::of(const_cast<QWidget*>(focus))) {
            // Its opener may have gone with the old page, and then the focus it gives back lands
            // outside the pages: once it is gone, the new page takes the keyboard instead.
            connect(
                route, &QObject::destroyed, this,
                [navigator = QPointer<MivoNavigator>(this), page = QPointer<QWidget>(top), route] {
                    if (!navigator || !page || !page->isVisible())
                        return;
                    QWidget* now = navigator->window()->focusWidget();
                    const MivoModalRoute* holder = now ? MivoModalRoute::of(now) : nullptr;
                    if (now && (navigator->isAncestorOf(now) || (holder && holder != route)))
                        return; // in a page, or in another dialog
                    // Its scope is bringing it back to a control built anew meanwhile.
                    if (MivoFocusScope* scope = MivoFocusScope::of(page);
                        scope && !scope->isRecovering())
                        scope->enter();
                });
            // The page is on top all the same: its own controls that go meanwhile stay in it.
            if (MivoFocusScope* scope = MivoFocusScope::of(top))
                scope->enter(false);
            return;
        }
    }
    if (MivoFocusScope* scope = MivoFocusScope::of(top))
        scope->enter();
}

void MivoNavigator::_showOnlyTop() {
    for (qsizetype i = 0; i < _pages.size(); ++i) {
        if (_pages[i].content)
            _pages[i].content->setVisible(i == _pages.size() - 1);
    }
}

void MivoNavigator::_animate(QWidget* content, bool entering, std::function<void()> done) {
    const auto duration =
        entering ? enterDuration(window()->width()) : exitDuration(window()->width());
    if (duration.count() == 0 || MivoMotion::reduced()) {
        done();
        return;
    }
    // A page that leaves while it still enters gets a new effect, which deletes the entering
    // one: the entrance then stops touching the page and leaves the exit's effect in place.
    const QPointer<QGraphicsOpacityEffect> effect = new QGraphicsOpacityEffect(content);
    content->setGraphicsEffect(effect);
    const double direction = layoutDirection() == Qt::LeftToRight ? 1.0 : -1.0;
    const QPointer<QWidget> guarded(content);

    auto* animation = new QVariantAnimation(content);
    animation->setDuration(int(duration.count()));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(entering ? 0.0 : 1.0);
    animation->setEndValue(entering ? 1.0 : 0.0);
    connect(animation, &QVariantAnimation::valueChanged, content,
            [guarded, effect, direction](const QVariant& value) {
                if (!effect)
                    return;
                const double shown = value.toDouble();
                effect->setOpacity(shown);
                guarded->move(int((1.0 - shown) * slideShare * guarded->width() * direction), 0);
            });
    connect(animation, &QVariantAnimation::finished, content, [guarded, effect, done] {
        if (effect) {
            guarded->setGraphicsEffect(nullptr);
            guarded->move(0, 0);
        }
        done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MivoNavigator::_place(QWidget* content) const {
    content->setGeometry(rect());
}

QStringList MivoNavigator::pageNames() const {
    QStringList names;
    for (const Page& page : _pages)
        names.append(page.name);
    return names;
}

QWidget* MivoNavigator::content(const QString& name) const {
    for (const Page& page : _pages) {
        if (page.name == name)
            return page.content;
    }
    return nullptr;
}

QString MivoNavigator::topTitle() const {
    return _pages.isEmpty() ? QString() : _pages.last().title;
}

void MivoNavigator::popTop() {
    if (!_pages.isEmpty())
        emit pageRemoved(_pages.last().name);
}

void MivoNavigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Every child is a page, those leaving included.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        _place(child);
}

} // namespace mivo
