/*
 * Puts one home tab at a time into a screen frame and keeps the frame's texts and the refresh
 * button in step with the session. rebuild() is the centre: it queues a catalogue load if one is
 * due, updates the frame, then shows the spinner, passes the error to the tab on screen, or makes
 * the tab. The three tab pointers and _waiting record what the frame holds, so whatever replaces
 * the body must update them too.
 */
#include "screens/home_screen.h"

#include "app/app_session.h"
#include "app/feed_scope.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "screens/home/courses_tab.h"
#include "screens/home/home_greeting.h"
#include "screens/home/learn_tab.h"
#include "screens/home/progress_view.h"
#include "services/clock.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_loading.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_page_width.h"

#include <QCoro/QCoroTask>
#include <QEvent>
#include <QVBoxLayout>

namespace mivo {

namespace {

// Title and subtitle are left unset, as they depend on the language and the session; _applyFrame()
// adds them.
MivoScreenOptions frameOf(HomeTab tab) {
    MivoScreenOptions options =
        MivoScreenOptions::page(tab == HomeTab::courses    ? MivoDest::courses
                                : tab == HomeTab::progress ? MivoDest::progress
                                                           : MivoDest::learn);
    options.showBell = true;
    options.floatingBar = true;
    options.showBack = false;
    options.largeTitle = false;
    options.showTabs = true;
    options.maxWidth = MivoPageWidth::ordinary;
    return options;
}

} // namespace

// The frame starts with an empty body, which rebuild() replaces at the end.
HomeScreen::HomeScreen(HomeTab tab, QWidget* parent)
    : QWidget(parent)
    , _tab(tab)
    , _frame(new MivoScreen(new QWidget, frameOf(tab), this))
    , _refresh(new MivoIconButton(MivoIcon::refresh, QString())) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    _refresh->setIconColor(MivoColors::muted);
    connect(_refresh, &MivoPressable::tapped, this, [this] {
        // Never fails: a failure is kept as the session's catalogue error.
        [[maybe_unused]] QCoro::Task<> load = SessionScope::read(this).loadCatalog(true);
        // The feed too, so that the cards read what their own pages read (the next tutoring
        // session, the notifications); it never fails either.
        [[maybe_unused]] QCoro::Task<> feed = FeedScope::read(this).refresh();
    });
    _frame->setActions({_refresh});
    // Asked for before rebuild(), which would otherwise find the catalogue neither loaded nor
    // loading and queue a load itself. Dropping the task object does not stop a QCoro coroutine.
    [[maybe_unused]] QCoro::Task<> load = SessionScope::read(this).loadCatalog();
    rebuild();
}

QString HomeScreen::greetingKeyNow() {
    return greetingKey(Clock::now().time().hour());
}

void HomeScreen::setTab(HomeTab tab) {
    // Choosing the current tab again keeps its widget and whatever state it holds.
    if (tab == _tab)
        return;
    _tab = tab;
    _clearBody();
    rebuild();
}

void HomeScreen::_clearBody() {
    // Reset by hand, because rebuild() takes a non-null pointer to mean that the tab is on screen,
    // and the old widget may outlive this call. With _waiting cleared as well, a catalogue still
    // loading gets a new spinner.
    _learn = nullptr;
    _courses = nullptr;
    _progress = nullptr;
    _waiting = false;
    _frame->setBody(new QWidget);
}

void HomeScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        _applyFrame(SessionScope::read(this)); // the texts of the other language
}

void HomeScreen::_applyFrame(const AppSession& session) {
    const AppStrings strings = AppStrings::of(this);
    MivoScreenOptions options = frameOf(_tab);
    switch (_tab) {
    case HomeTab::learn:
        options.title = learnTitle(session);
        options.subtitle = strings.text(greetingKeyNow());
        break;
    case HomeTab::courses:
        options.title = strings.text(QStringLiteral("tabCourses"));
        options.subtitle = strings.text(QStringLiteral("coursesSubtitle"));
        break;
    case HomeTab::progress:
        options.title = strings.text(QStringLiteral("progress"));
        options.subtitle = strings.text(QStringLiteral("progressSubtitle"));
        break;
    }
    // Between tabs, languages and hours only these three options differ; the rest is fixed in
    // frameOf(). Comparing them spares the frame a new set of options on rebuilds that change
    // nothing.
    const MivoScreenOptions& shown = _frame->options();
    if (shown.title != options.title || shown.subtitle != options.subtitle ||
        shown.dest != options.dest)
        _frame->setOptions(options);
    _refresh->setLabel(strings.text(QStringLiteral("refresh")));
    _refresh->setEnabled(!session.catalogLoading());
}

void HomeScreen::rebuild() {
    AppSession& session = SessionScope::of(this);

    // A catalogue marked stale loads again once this page is built; a failed one waits for the
    // refresh button.
    if (!session.catalogLoaded() && !session.catalogLoading() && !session.catalogError() &&
        !_loadScheduled) {
        // Several rebuilds may come before the queued call runs; the flag keeps them from queuing
        // more loads. It is cleared before the load starts, so that a catalogue marked stale later
        // can queue another. With this page as the context, the call is dropped if the page is
        // destroyed first.
        _loadScheduled = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                _loadScheduled = false;
                [[maybe_unused]] QCoro::Task<> load = SessionScope::read(this).loadCatalog();
            },
            Qt::QueuedConnection);
    }

    _applyFrame(session);

    // A catalogue that loads for the first time shows a spinner; a reload keeps the tab.
    if (session.catalogLoading() && !session.catalogLoaded()) {
        // Further rebuilds during the same load keep the spinner already shown. The tab pointers
        // are cleared so that the first rebuild after the load makes the tab.
        if (!_waiting) {
            _learn = nullptr;
            _courses = nullptr;
            _progress = nullptr;
            _waiting = true;
            _frame->setBody(new MivoLoading);
        }
        return;
    }
    // Stays empty without an error and is passed on even then, so a tab also hears that an earlier
    // error is gone.
    std::optional<QString> error;
    if (session.catalogError())
        error = AppStrings::of(this).error(session.catalogError());

    // A tab already made gets the error and is kept. A null pointer leads on to the code that
    // makes the tab, also after a failed first load, which then shows the tab with its error
    // instead of the spinner.
    switch (_tab) {
    case HomeTab::learn:
        if (_learn) {
            _learn->setError(error);
            return;
        }
        break;
    case HomeTab::courses:
        if (_courses) {
            _courses->setError(error);
            return;
        }
        break;
    case HomeTab::progress:
        if (_progress) {
            _progress->setError(error);
            return;
        }
        break;
    }
    _waiting = false;
    // Made under the frame, so that it finds its scopes, before the frame takes it as its body.
    QWidget* body = nullptr;
    switch (_tab) {
    case HomeTab::learn:
        body = _learn = new LearnTab(error, _frame);
        break;
    case HomeTab::courses:
        body = _courses = new CoursesTab(error, _frame);
        break;
    case HomeTab::progress:
        body = _progress = new ProgressView(error, _frame);
        break;
    }
    _frame->setBody(body);
}

} // namespace mivo
