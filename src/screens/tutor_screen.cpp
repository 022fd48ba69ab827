/*
 * Shows the tutoring page and runs its bookings and cancellations. A load stores an overview, and
 * each build makes the body anew from it: a loading sign, an error notice with a retry, a pitch
 * without the plan, or a dashboard that changes between one and two columns. Booking and
 * cancelling are coroutines that ask first, call the service and then load the overview again.
 * They share a busy flag that locks the buttons, and after each wait they check that the screen
 * still exists before touching it.
 */
#include "screens/tutor_screen.h"

#include "app/feed_scope.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "l10n/direction_of.h"
#include "l10n/language_names.h"
#include "l10n/spoken_list.h"
#include "l10n/tutor_time_texts.h"
#include "screens/tutor/slot_picker.h"
#include "screens/tutor/time_split_bar.h"
#include "screens/tutor/tutor_glyph.h"
#include "screens/tutor/tutor_status.h"
#include "screens/tutor/tutor_status_pill.h"
#include "services/clock.h"
#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "services/records/tutor_slot.h"
#include "services/uri_encoding.h"
#include "ui/desktop_browser_launcher.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_avatar.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_chevron.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_toast.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_wrap_layout.h"
#include "ui/open_web_address.h"
#include "ui/widget_task.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace mivo {

namespace {

// Vertical and horizontal distances in pixels, shared by both dashboard arrangements so that the
// same blocks keep a related rhythm on either side of the breakpoint.
constexpr int blockGap = 28;
constexpr int sideGap = 12;
constexpr int columnGap = 20;
constexpr int rowGap = 8;
constexpr QColor pitchMuted = MivoColors::muted;

// The new layout is installed on the widget at once, so the widget must not have a layout yet: Qt
// refuses a second one. Margins are zeroed because cards and page bring their own padding, and the
// spacing is left to the caller.
QVBoxLayout* columnOf(QWidget* widget, int spacing) {
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

MivoCard* cardOf(QWidget* content, const QColor& fill) {
    auto* card = new MivoCard(content);
    card->setFill(fill);
    return card;
}

// The dashboard's blocks, in two columns from the breakpoint on and in one below it, rearranged
// whenever the width offered crosses it; Tab passes them in the order they stand.
class DashboardBody : public QWidget, public MivoFocusParts {
public:
    // Any block may be null, and the recent sessions are when there are none. The others are added
    // to the layouts without a check, so they must be given.
    DashboardBody(QWidget* sessions, QWidget* reviews, QWidget* recent, QWidget* hours,
                  QWidget* tutor)
        : _sessions(sessions)
        , _reviews(reviews)
        , _recent(recent)
        , _hours(hours)
        , _tutor(tutor) {
        // The blocks become children of the body before the first arrangement, so the body owns
        // them whichever layout or column holds them later.
        for (QWidget* block : {sessions, reviews, recent, hours, tutor}) {
            if (block)
                block->setParent(this);
        }
        // Starts narrow, since no real width is known yet. The first resize to the breakpoint or
        // beyond switches to two columns.
        _arrange(false);
    }

    bool hasHeightForWidth() const override { return true; }
    // Passes the question on to the current layout, so the page around it can give wrapped text
    // its full height. The answer belongs to the arrangement in place now, not to the one that the
    // asked width would lead to.
    int heightForWidth(int width) const override {
        return layout() ? layout()->totalHeightForWidth(width) : 0;
    }

    // Wide, the order runs down the first column and then down the second; narrow, it follows the
    // single column. Both lists must match the order in which _arrange adds the blocks, or Tab
    // would jump about the page.
    QList<QWidget*> focusParts() const override {
        const QList<QWidget*> order =
            property("twoColumns").toBool()
                ? QList<QWidget*>{_sessions, _reviews, _recent, _hours, _tutor}
                : QList<QWidget*>{_sessions, _hours, _reviews, _tutor, _recent};
        QList<QWidget*> parts;
        for (QWidget* block : order) {
            if (block)
                parts << block;
        }
        return parts;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Compares with the arrangement in place, so that the layouts are rebuilt when the
        // breakpoint is crossed and not at each pixel of a drag. A width equal to the breakpoint
        // counts as wide.
        const bool wide = width() >= TutorScreen::twoColumnWidth;
        if (wide != property("twoColumns").toBool())
            _arrange(wide);
    }

private:
    // Tears down the old arrangement and builds the other from the same blocks, so that their
    // state survives. The order matters: the layout goes first, then the blocks return to the
    // body, and then the columns are deleted.
    void _arrange(bool wide) {
        // The property is the one record of the arrangement: focusParts, resizeEvent and
        // TutorScreen::twoColumns read it.
        setProperty("twoColumns", wide);
        // Deleting a layout leaves its widgets alive, and it has to go before a new one can be
        // installed on this widget. On the first call there is none, and deleting null does
        // nothing.
        delete layout();
        _takeBack();
        // The columns would take their children with them, so this must come after _takeBack.
        delete _first.data();
        delete _second.data();
        _first = nullptr;
        _second = nullptr;
        if (!wide) {
            QVBoxLayout* column = columnOf(this, 0);
            column->addWidget(_sessions);
            column->addSpacing(sideGap);
            column->addWidget(_hours);
            column->addSpacing(blockGap);
            column->addWidget(_reviews);
            column->addSpacing(blockGap);
            column->addWidget(_tutor);
            if (_recent) {
                column->addSpacing(blockGap);
                column->addWidget(_recent);
            }
            column->addStretch(1);
            _showBlocks();
            return;
        }
        // The columns are plain widgets, each with its own layout, so that each stacks its blocks
        // at its own height, whatever the other column holds.
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(columnGap);
        _first = new QWidget(this);
        _second = new QWidget(this);
        QVBoxLayout* first = columnOf(_first, blockGap);
        first->addWidget(_sessions);
        first->addWidget(_reviews);
        if (_recent)
            first->addWidget(_recent);
        first->addStretch(1);
        QVBoxLayout* second = columnOf(_second, sideGap);
        second->addWidget(_hours);
        second->addWidget(_tutor);
        second->addStretch(1);
        for (QWidget* side : {_first.data(), _second.data()}) {
            // Ignored makes the row disregard the columns' width hints, so that a long text cannot
            // push the split aside and the stretch factors 6 and 4 decide. At a width of 1020, the
            // gap of 20 leaves 1000, which gives columns of 600 and 400. The height-for-width flag
            // has to be set again because a fresh policy starts without it.
            QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            policy.setHeightForWidth(true);
            side->setSizePolicy(policy);
        }
        row->addWidget(_first, 6, Qt::AlignTop);
        row->addWidget(_second, 4, Qt::AlignTop);
        _first->show();
        _second->show();
        _showBlocks();
    }

    // Qt hides a widget when its parent changes, even when it returns to the same window, so each
    // rearrangement has to show the blocks again.
    void _showBlocks() {
        for (QWidget* block : {_sessions, _reviews, _recent, _hours, _tutor}) {
            if (block)
                block->show();
        }
    }

    // Before the columns go, their blocks come back to the body.
    void _takeBack() {
        for (QWidget* block : {_sessions, _reviews, _recent, _hours, _tutor}) {
            if (block)
                block->setParent(this);
        }
    }

    // The body owns the blocks as their parent or through a column; these pointers just keep them
    // findable between arrangements.
    QWidget* _sessions;
    QWidget* _reviews;
    QWidget* _recent;
    QWidget* _hours;
    QWidget* _tutor;
    // Set in the two-column arrangement and null in the other.
    QPointer<QWidget> _first;
    QPointer<QWidget> _second;
};

// Builds a question whose buttons close it with false for no and true for yes. The caller awaits
// that answer through showMivoDialog.
MivoDialogBody* question(const QString& title, const QString& message, const QString& no,
                         const QString& yes) {
    // The button actions are made before the dialog they must close, so they share a holder that
    // is filled once the dialog exists. The QPointer inside empties itself if the dialog is
    // destroyed, and it does not keep the dialog alive.
    auto body = std::make_shared<QPointer<QWidget>>();
    auto* dialog =
        new MivoDialogBody(title, message,
                           mivoDialogActions(
                               no, yes, [body] { MivoModalRoute::close(*body, QVariant(false)); },
                               [body] { MivoModalRoute::close(*body, QVariant(true)); }));
    *body = dialog;
    return dialog;
}

} // namespace

TutorScreen::TutorScreen(QWidget* parent)
    : QWidget(parent) {
    // The frame gets a loading body at once, so there is something to show before _build replaces
    // its options and body. It must exist before either _build or a language change uses it.
    _frame = new MivoScreen(new MivoLoading, MivoScreenOptions::page(MivoDest::tutor), this);
    columnOf(this, 0)->addWidget(_frame);
    _build();
    rebuild();
}

// Loads when the session's revision differs from the one last loaded for, so repeated calls within
// one revision cost nothing. The revision is noted before the load starts, so a further call does
// not send a second request while the first is under way.
void TutorScreen::rebuild() {
    const AppSession& session = SessionScope::of(this);
    if (session.revision() == _revision)
        return;
    _revision = session.revision();
    _load();
}

void TutorScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The texts are fixed when the widgets are made, so a new language needs a new body. It is
    // built from the stored overview without asking the service. The check on the frame covers
    // events that arrive before the constructor has made it.
    if (event->type() == QEvent::LocaleChange && _frame)
        _build();
}

// False while the page shows anything but the dashboard, because _build clears the pointer and
// _content sets it again.
bool TutorScreen::twoColumns() const {
    return _dashboard && _dashboard->property("twoColumns").toBool();
}

QList<MivoButton*> TutorScreen::bookButtons() const {
    QList<MivoButton*> buttons;
    // Buttons of a replaced body leave null pointers behind, and these are dropped here so that
    // callers get live buttons.
    for (const QPointer<MivoButton>& button : _bookButtons) {
        if (button)
            buttons << button;
    }
    return buttons;
}

QList<MivoButton*> TutorScreen::cancelButtons() const {
    QList<MivoButton*> buttons;
    for (const QPointer<MivoButton>& button : _cancelButtons) {
        if (button)
            buttons << button;
    }
    return buttons;
}

QList<MivoCard*> TutorScreen::reviewRows() const {
    QList<MivoCard*> rows;
    for (const QPointer<MivoCard>& row : _reviewRows) {
        if (row)
            rows << row;
    }
    return rows;
}

void TutorScreen::_load() {
    // The result reaches the screen through the reference that runFor hands over, not through a
    // captured this. What the page shows stays until the answer comes, so a retry keeps its notice
    // in view meanwhile.
    runFor(
        this, SessionScope::read(this).api().tutoring(),
        [](TutorScreen& screen, TutoringOverview overview) {
            screen._showOverview(std::move(overview));
        },
        [](TutorScreen& screen, std::exception_ptr failure) { screen._showFailure(failure); });
}

void TutorScreen::_showOverview(TutoringOverview overview) {
    // Stored before the feed and _build run, because both read it from the member. Clearing the
    // failure matters as well, since _build chooses its state from these two.
    _overview = std::move(overview);
    _failure = nullptr;
    // The home's next session follows what this page has just read (a booking or a cancellation
    // included).
    if (FeedController* feed = FeedScope::find(this))
        feed->noteTutoring(*_overview);
    _build();
}

void TutorScreen::_showFailure(std::exception_ptr failure) {
    _failure = failure;
    // An overview shown already stays.
    if (!_overview)
        _build();
}

// Sets the flag and brings the buttons that stand on the page into line with it. Buttons made
// while the flag is set read it themselves, so a rebuild in the middle of a booking keeps them
// locked until this is called with false.
void TutorScreen::_setBusy(bool busy) {
    _busy = busy;
    // Without a tutor assigned, booking stays disabled even when the page is idle, so the end of a
    // busy spell must not simply enable the buttons.
    const bool canBook = _overview && _overview->tutor().has_value();
    // A busy button takes no taps but keeps the keyboard, for the page that reloads after it.
    for (MivoButton* button : bookButtons()) {
        button->setEnabled(canBook);
        button->setLoading(busy);
    }
    for (const QPointer<MivoButton>& button : _cancelButtons) {
        if (button)
            button->setEnabled(!busy);
    }
}

// Makes the whole body again from _overview, _failure and the current language. It can be called
// at any time once the frame exists, and it sends no request itself.
void TutorScreen::_build() {
    const AppStrings strings = AppStrings::of(this);
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::tutor);
    options.title = strings.text(QStringLiteral("tabTutor"));
    options.subtitle = strings.text(QStringLiteral("tutorSubtitle"));
    options.showTabs = true;
    options.maxWidth = MivoPageWidth::ordinary;
    _frame->setOptions(options);
    // The lists describe the body about to be replaced. They are emptied before the new blocks add
    // to them, so that _setBusy and the getters see the new buttons alone.
    _bookButtons.clear();
    _cancelButtons.clear();
    _reviewRows.clear();
    _dashboard = nullptr;

    // Neither an answer nor a failure yet: the first load is still running.
    if (!_overview && !_failure) {
        _frame->setBody(new MivoLoading);
        return;
    }
    // A failure shows as a full page just when there is no overview to fall back on. The equal
    // stretches above and below keep the notice in the middle.
    if (!_overview) {
        auto* retry = new MivoLink(strings.text(QStringLiteral("tryAgain")));
        connect(retry, &MivoPressable::tapped, this, [this] { _load(); });
        auto* notice = new MivoNotice(MivoIcon::alertCircle, strings.error(_failure), true, retry);
        auto* centre = new QWidget;
        auto* layout = new QVBoxLayout(centre);
        layout->addStretch(1);
        layout->addWidget(notice);
        layout->addStretch(1);
        _frame->setBody(centre);
        return;
    }
    // An active plan gets the dashboard and the rest get the pitch; both scroll inside the same
    // page width.
    QWidget* child = _overview->active() ? _content(*_overview) : _pitch(*_overview);
    _frame->setBody(mivoScrollPage(child, MivoPageWidth::ordinary));
}

QWidget* TutorScreen::_pitch(const TutoringOverview& overview) {
    const AppStrings strings = AppStrings::of(this);
    auto* pitch = new QWidget;
    // Keeps the lines readable on a wide page. The holder below gives the rest of the width to an
    // empty stretch: with 1000 offered, the pitch takes 720 and the stretch 280, so the pitch
    // stays at the leading edge.
    pitch->setMaximumWidth(720);
    QVBoxLayout* column = columnOf(pitch, 16);
    auto* title =
        new DirectedText(strings.text(QStringLiteral("tutoringPitchTitle")), mivoDisplay(this, 32));
    title->setHeading(true);
    column->addWidget(title);
    column->addWidget(new DirectedText(strings.text(QStringLiteral("tutoringPitchBody")),
                                       MivoText::body().withColor(pitchMuted)));

    auto* perks = new QWidget;
    QVBoxLayout* perkColumn = columnOf(perks, 16);
    // Adds one row to the perks card: the glyph at the top, and beside it a title over its text,
    // which takes the remaining width.
    const auto perk = [&](MivoIcon icon, const QString& title, const QString& body) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new TutorGlyph(icon, 24, MivoColors::teal), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new DirectedText(title, MivoText::bodyStrong()));
        texts->addWidget(new DirectedText(body, MivoText::small()));
        row->addLayout(texts, 1);
        perkColumn->addLayout(row);
    };
    perk(MivoIcon::listCheck, strings.text(QStringLiteral("tutorPerkReviewsTitle")),
         strings.text(QStringLiteral("tutorPerkReviewsBody"),
                      {{QStringLiteral("hours"), overview.reviewTargetHours()}}));
    perk(MivoIcon::school, strings.text(QStringLiteral("tutorPerkSessionsTitle")),
         strings.text(QStringLiteral("tutorPerkSessionsBody")));
    perk(MivoIcon::calendar, strings.text(QStringLiteral("tutorPerkHoursTitle")),
         strings.text(QStringLiteral("tutorPerkHoursBody")));
    column->addWidget(cardOf(perks, MivoColors::tealDeep));

    auto* plan = new MivoButton(strings.text(QStringLiteral("seeTutoringPlan")));
    plan->setExpand(true);
    connect(plan, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::plus()); });
    // Without the plan, the page's entry: the way to it.
    mivoSetEntry(plan);
    column->addWidget(plan);
    column->addStretch(1);

    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(pitch, 1, Qt::AlignTop);
    row->addStretch(0);
    return holder;
}

// Makes the five blocks and hands them to the body, which becomes their parent. The body is also
// kept in _dashboard, so that twoColumns can read its arrangement.
QWidget* TutorScreen::_content(const TutoringOverview& overview) {
    auto* body =
        new DashboardBody(_sessionsBlock(overview), _reviewsBlock(overview), _recentBlock(overview),
                          _hoursCard(overview), _tutorCard(overview));
    _dashboard = body;
    return body;
}

// Makes a booking button that already matches the current state and registers it for _setBusy. It
// needs a tutor to be enabled, the same condition that _setBusy applies.
MivoButton* TutorScreen::_bookButton(const TutoringOverview& overview, bool compact) {
    auto* button = new MivoButton(AppStrings::of(this).text(QStringLiteral("bookSession")));
    button->setCompact(compact);
    button->setIcon(MivoIcon::calendar);
    button->setEnabled(overview.tutor().has_value() && !_busy);
    button->setLoading(_busy);
    // The task starts at once and goes on after this variable is gone, so nobody waits for it.
    // _book handles its own failures for that reason, and turns away a second tap by the busy
    // flag.
    connect(button, &MivoPressable::tapped, this,
            [this] { [[maybe_unused]] QCoro::Task<> booking = _book(); });
    // The page's entry: booking a session (the first of its two, in reading order).
    mivoSetEntry(button);
    _bookButtons << button;
    return button;
}

// The first upcoming session gets the large card and the others a list beneath it. Nothing is
// sorted here, so the overview must bring the sessions in order of time.
QWidget* TutorScreen::_sessionsBlock(const TutoringOverview& overview) {
    const AppStrings strings = AppStrings::of(this);
    auto* block = new QWidget;
    QVBoxLayout* column = columnOf(block, 12);

    auto* next = new QWidget;
    QVBoxLayout* lines = columnOf(next, 10);
    lines->addWidget(new DirectedText(strings.text(QStringLiteral("nextSession")),
                                      MivoText::small().withColor(MivoColors::teal)));
    const QList<TutorSession>& upcoming = overview.upcomingSessions();
    // Heard one by one, the buttons of two sessions would read the same: each names its session.
    const auto nameBySession = [&strings](MivoPressable* button, const TutorSession& session) {
        button->setAccessibleName(spokenList(
            strings.locale(),
            {button->label(), tutorDateTime(strings, session.startsAt().toLocalTime())}));
    };
    // With nothing booked, this card offers a booking button of its own, beside the compact one in
    // the hours card. With a session booked, its place goes to joining and cancelling.
    if (upcoming.isEmpty()) {
        lines->addWidget(
            new DirectedText(strings.text(QStringLiteral("noUpcomingSessions")), MivoText::body()));
        lines->addWidget(_bookButton(overview, false), 0, Qt::AlignLeading);
    } else {
        const TutorSession& session = upcoming.first();
        const QDateTime start = session.startsAt().toLocalTime();
        lines->addWidget(new DirectedText(tutorDay(strings, start), mivoDisplay(this, 28)));
        lines->addWidget(new DirectedText(tutorTime(strings, start) + strings.separator() +
                                              tutorMinutes(strings, session.minutes()),
                                          MivoText::heading().withColor(MivoColors::teal)));
        auto* actions = new QWidget;
        auto* wrap = new MivoWrapLayout(actions, 8, 8, Qt::AlignLeading);
        // A session without a meeting address gets no join button, since there would be nothing to
        // open.
        if (!session.meetingUrl().isEmpty()) {
            auto* join = new MivoButton(strings.text(QStringLiteral("joinSession")));
            join->setIcon(MivoIcon::playerPlay);
            nameBySession(join, session);
            // The session is captured by value: the overview it comes from is replaced at each
            // reload, and a reference into it would be left dangling.
            connect(join, &MivoPressable::tapped, this, [this, session] { _joinSession(session); });
            wrap->addWidget(join);
        }
        auto* cancel =
            new MivoButton(strings.text(QStringLiteral("cancelSession")), MivoButtonKind::ghost);
        cancel->setEnabled(!_busy);
        nameBySession(cancel, session);
        connect(cancel, &MivoPressable::tapped, this, [this, session] { _cancelSession(session); });
        // Registered so that _setBusy can disable it during a booking or another cancellation. The
        // cancel links of the later sessions join the same list.
        _cancelButtons << cancel;
        wrap->addWidget(cancel);
        lines->addWidget(actions);
    }
    column->addWidget(cardOf(next, MivoColors::tealDeep));

    if (upcoming.size() > 1) {
        auto* later = new QWidget;
        QVBoxLayout* rows = columnOf(later, 8);
        // Starts at 1 because the session at 0 already has the card above. With three upcoming
        // sessions, this list holds two.
        for (qsizetype i = 1; i < upcoming.size(); ++i) {
            const TutorSession& session = upcoming.at(i);
            // The date on one line, its links beside it when they fit and under it otherwise
            // (a narrow window), never a date broken over two lines.
            auto* row = new QWidget;
            auto* wrap = new MivoWrapLayout(row, 16, 4, Qt::AlignLeading);
            wrap->addWidget(new DirectedText(
                tutorDateTime(strings, session.startsAt().toLocalTime()), MivoText::bodyStrong()));
            auto* links = new QWidget;
            auto* linkRow = new QHBoxLayout(links);
            linkRow->setContentsMargins(0, 0, 0, 0);
            linkRow->setSpacing(12);
            if (!session.meetingUrl().isEmpty()) {
                auto* join = new MivoLink(strings.text(QStringLiteral("joinSession")));
                nameBySession(join, session);
                connect(join, &MivoPressable::tapped, this,
                        [this, session] { _joinSession(session); });
                linkRow->addWidget(join);
            }
            auto* cancel = new MivoLink(strings.text(QStringLiteral("cancelSession")));
            cancel->setEnabled(!_busy);
            nameBySession(cancel, session);
            connect(cancel, &MivoPressable::tapped, this,
                    [this, session] { _cancelSession(session); });
            _cancelButtons << cancel;
            linkRow->addWidget(cancel);
            wrap->addWidget(links);
            rows->addWidget(row);
        }
        column->addWidget(cardOf(later, MivoColors::surface));
    }
    return block;
}

// Lists the submissions as tappable cards in the order that reviewOrder gives, or a single muted
// line when there are none.
QWidget* TutorScreen::_reviewsBlock(const TutoringOverview& overview) {
    const AppStrings strings = AppStrings::of(this);
    auto* block = new QWidget;
    // No spacing in the layout itself: the title is to sit directly on what follows it, and the
    // gaps between cards are added one by one below.
    QVBoxLayout* column = columnOf(block, 0);
    column->addWidget(new HomeSectionTitle(strings.text(QStringLiteral("tutorReviews"))));
    const QList<TutorSubmission> submissions = reviewOrder(overview.submissions());
    if (submissions.isEmpty()) {
        column->addWidget(cardOf(new DirectedText(strings.text(QStringLiteral("noTutorReviews")),
                                                  MivoText::body().withColor(MivoColors::muted)),
                                 MivoColors::surface));
        return block;
    }
    for (qsizetype i = 0; i < submissions.size(); ++i) {
        const TutorSubmission& submission = submissions.at(i);
        const SubmissionTone tone = submissionTone(strings, submission);
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new DirectedText(displayTitle(submission.nodeTitle(), strings),
                                          MivoText::bodyStrong()));
        texts->addWidget(
            new DirectedText(displayTitle(submission.courseTitle(), strings), MivoText::small()));
        // The due time shows just while the submission has the status submitted and a date is
        // known; in other states a deadline would tell the learner nothing.
        if (submission.status() == u"submitted" && submission.dueAt()) {
            texts->addWidget(new DirectedText(
                strings.text(QStringLiteral("reviewDue"),
                             {{QStringLiteral("date"),
                               tutorDateTime(strings, submission.dueAt()->toLocalTime())}}),
                MivoText::caption()));
        }
        row->addLayout(texts, 1);
        row->addWidget(new TutorStatusPill(tone.text, tone.background, tone.foreground), 0,
                       Qt::AlignVCenter);
        row->addWidget(new MivoChevron(MivoColors::muted, 22), 0, Qt::AlignVCenter);
        auto* card = cardOf(content, MivoColors::surface);
        card->setTappable(true);
        // The card is pressed as a whole, so its label has to carry the title and the state in
        // one. A title "Essay" with the state "Ready" is given as "Essay. Ready".
        card->setLabel(submission.nodeTitle() + QStringLiteral(". ") + tone.text);
        // A copy of the id, because the tap may come long after this local list of submissions is
        // gone.
        const QString id = submission.id();
        connect(card, &MivoPressable::tapped, this,
                [this, id] { MivoNav::read(this).go(MivoLinks::submission(id)); });
        // A gap before each card but the first: three cards have two gaps, 16 pixels in all.
        if (i > 0)
            column->addSpacing(rowGap);
        column->addWidget(card);
        _reviewRows << card;
    }
    return block;
}

QWidget* TutorScreen::_recentBlock(const TutoringOverview& overview) {
    // Null tells the dashboard that the block is absent, so that neither a heading nor a gap is
    // left for it.
    if (overview.recentSessions().isEmpty())
        return nullptr;
    const AppStrings strings = AppStrings::of(this);
    auto* block = new QWidget;
    QVBoxLayout* column = columnOf(block, 0);
    column->addWidget(new HomeSectionTitle(strings.text(QStringLiteral("recentSessions"))));
    auto* list = new QWidget;
    QVBoxLayout* rows = columnOf(list, 10);
    for (const TutorSession& session : overview.recentSessions()) {
        const QDateTime start = session.startsAt().toLocalTime();
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new DirectedText(tutorDay(strings, start) + strings.separator() +
                                            tutorTime(strings, start),
                                        MivoText::body()),
                       1);
        auto* status = new DirectedText(_sessionStatus(strings, session), MivoText::small());
        // Date and status share the width equally, with the status set against the trailing edge,
        // which follows the reading direction.
        status->setAlignment(Qt::AlignTrailing);
        row->addWidget(status, 1);
        rows->addLayout(row);
    }
    column->addWidget(cardOf(list, MivoColors::surface));
    return block;
}

// Shows the minutes available, the number of sessions they cover and how they divide into monthly
// and purchased time, with the ways to spend or add to them.
QWidget* TutorScreen::_hoursCard(const TutoringOverview& overview) {
    const AppStrings strings = AppStrings::of(this);
    const TutorBalance& balance = overview.balance();
    auto* content = new QWidget;
    QVBoxLayout* column = columnOf(content, 8);
    column->addWidget(
        new DirectedText(strings.text(QStringLiteral("tutorTimeLabel")), MivoText::small()));
    column->addWidget(
        new DirectedText(tutorMinutes(strings, balance.availableMinutes()), mivoDisplay(this, 34)));
    // Whole-number division rounds down: time for two and a half sessions counts as 2. A result of
    // 0 matches the check in _book, which refuses when less than one session's time is available.
    column->addWidget(new DirectedText(
        strings.text(QStringLiteral("tutorSessionsLeft"),
                     {{QStringLiteral("n"), balance.availableMinutes() / sessionMinutes}}),
        MivoText::body()));
    column->addWidget(new TimeSplitBar(balance.monthlyMinutes(), balance.purchasedMinutes()));
    column->addWidget(new DirectedText(
        strings.text(
            QStringLiteral("tutorTimeSplit"),
            {{QStringLiteral("monthly"), tutorMinutes(strings, balance.monthlyMinutes())},
             {QStringLiteral("bought"), tutorMinutes(strings, balance.purchasedMinutes())}}),
        MivoText::caption()));
    auto* actions = new QWidget;
    auto* wrap = new MivoWrapLayout(actions, 8, 8, Qt::AlignLeading);
    wrap->addWidget(_bookButton(overview, true));
    auto* buy =
        new MivoButton(strings.text(QStringLiteral("buyExtraTime")), MivoButtonKind::secondary);
    buy->setCompact(true);
    connect(buy, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::plus()); });
    wrap->addWidget(buy);
    column->addSpacing(4);
    column->addWidget(actions);
    return cardOf(content, MivoColors::surface);
}

// Introduces the tutor, or says that one is still to come. In that second case the booking buttons
// are disabled as well.
QWidget* TutorScreen::_tutorCard(const TutoringOverview& overview) {
    const AppStrings strings = AppStrings::of(this);
    auto* content = new QWidget;
    QVBoxLayout* column = columnOf(content, 12);
    if (!overview.tutor()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new TutorGlyph(MivoIcon::user, 24, MivoColors::teal), 0, Qt::AlignTop);
        row->addWidget(
            new DirectedText(strings.text(QStringLiteral("tutorPending")), MivoText::body()), 1);
        column->addLayout(row);
        return cardOf(content, MivoColors::surface);
    }
    const TutorInfo& tutor = *overview.tutor();
    column->addWidget(
        new DirectedText(strings.text(QStringLiteral("yourTutor")), MivoText::small()));
    // Trimmed so that a leading space does not become the avatar's letter. A name that is empty or
    // just spaces gives a question mark.
    const QString name = tutor.displayName().trimmed();
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* avatar = new MivoAvatar(name.isEmpty() ? QStringLiteral("?") : name.left(1), 56);
    avatar->setObjectName(QStringLiteral("tutorAvatar"));
    row->addWidget(avatar, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(new DirectedText(tutor.displayName(), mivoDisplay(this, 22)));
    if (!tutor.languages().isEmpty()) {
        const AppStrings strings = AppStrings::of(this);
        QStringList languages;
        for (const QString& code : tutor.languages())
            languages << languageName(strings, code);
        names->addWidget(
            new DirectedText(languages.join(QStringLiteral(" · ")), MivoText::small()));
    }
    row->addLayout(names, 1);
    column->addLayout(row);
    // A bio of nothing but spaces is left out, as it would add an empty line to the card.
    if (!tutor.bio().trimmed().isEmpty())
        column->addWidget(
            new DirectedText(tutor.bio(), MivoText::body().withColor(MivoColors::muted)));
    return cardOf(content, MivoColors::surface);
}

// Turns the service's status into a label. A status not named here counts as booked, so a new one
// from the service would read that way until it gets a branch.
QString TutorScreen::_sessionStatus(const AppStrings& strings, const TutorSession& session) {
    QString text;
    if (session.status() == u"completed")
        text = strings.text(QStringLiteral("sessionCompleted"));
    else if (session.status() == u"cancelled")
        text = strings.text(QStringLiteral("sessionCancelledLabel"));
    else if (session.status() == u"learner_no_show")
        text = strings.text(QStringLiteral("sessionMissed"));
    else if (session.status() == u"tutor_no_show")
        text = strings.text(QStringLiteral("sessionTutorMissed"));
    else
        text = strings.text(QStringLiteral("sessionBookedLabel"));
    // The note on returned time follows the label for each status but tutor_no_show, which stands
    // without it even when the time has come back.
    if (session.timeReturned() && session.status() != u"tutor_no_show")
        text += strings.separator() + strings.text(QStringLiteral("timeReturned"));
    return text;
}

// Whether cancelling now is early enough to get the time back. The limit itself still counts: with
// 24 hours' notice, 86400 seconds before the start returns the time and 86399 does not. A session
// that has begun gives a negative distance and so returns nothing. Widening to qint64 before
// multiplying keeps a large number of hours from overflowing an int.
bool TutorScreen::_returnsTime(const QDateTime& startsAt, int noticeHours, const QDateTime& now) {
    return now.secsTo(startsAt) >= qint64(noticeHours) * 3600;
}

// The caller provides the launcher and gets the outcome back, whereas _joinSession leaves both to
// the overload that takes a widget.
bool TutorScreen::_join(const TutorSession& session, BrowserLauncher& launcher) {
    // The address comes from the service: only a web address is handed to the system, never a
    // file or another program's scheme.
    return openWebAddress(session.meetingUrl(), launcher);
}

void TutorScreen::_joinSession(const TutorSession& session) {
    // A browser that does not open is told on the page, with the meeting's address.
    openWebAddress(session.meetingUrl(), this);
}

// Starts the coroutine and lets it run on its own. _cancel takes its session by value, because
// this reference may end while the question is still open.
void TutorScreen::_cancelSession(const TutorSession& session) {
    [[maybe_unused]] QCoro::Task<> cancelling = _cancel(session);
}

namespace {

// Whether the failure is the service's answer that the time was taken meanwhile.
bool slotWasTaken(const std::exception_ptr& failure) {
    // An exception_ptr can be looked into just by throwing it again. It must not be null here, as
    // rethrowing a null one is undefined; _book calls this after testing it.
    try {
        std::rethrow_exception(failure);
    } catch (const CoreApiException& api) {
        // 409 is the HTTP status for a conflict, so the message can speak of the slot and not of a
        // general error.
        return api.statusCode() == 409;
    } catch (...) {
        return false;
    }
}

// The screen must still exist, so callers test their QPointer first.
void toastFailure(QWidget* screen, const std::exception_ptr& failure) {
    // A 401 has signed the learner out already: the page goes with the session.
    if (!CoreApiException::isSignedOutFailure(failure))
        showMivoToast(screen, AppStrings::of(screen).error(failure));
}

} // namespace

// Books a session in steps: check the balance, fetch the open slots, let the learner choose,
// confirm, book and reload. Leaving the sheet or the question ends it quietly, with nothing
// booked.
QCoro::Task<> TutorScreen::_book() {
    if (!_overview || _busy)
        co_return;
    // The screen can be destroyed during any of the waits below, while the coroutine goes on.
    // After a wait, members are reached through this pointer, and just once it has been found not
    // null.
    const QPointer<TutorScreen> self(this);
    const AppStrings strings = AppStrings::of(this);
    // Checked before any request, so a learner with too little time does not pick a slot in vain.
    // Exactly one session's minutes are enough.
    if (_overview->balance().availableMinutes() < sessionMinutes) {
        showMivoToast(this, strings.text(QStringLiteral("notEnoughTime")));
        co_return;
    }
    // Copied now, because the overview can be replaced or the screen destroyed before the question
    // needs the number.
    const int noticeHours = _overview->cancelNoticeHours();
    CoreApi* api = &SessionScope::read(this).api();
    _setBusy(true);
    QList<TutorSlot> openSlots;
    std::exception_ptr failure;
    // The failure is kept and handled after the try block, so that the one check on the screen
    // covers success and failure alike.
    try {
        openSlots = co_await api->tutorSlots();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The buttons are released while the learner chooses, since no request is running then. They
    // are locked again just before the booking is sent.
    self->_setBusy(false);
    if (failure) {
        toastFailure(self, failure);
        co_return;
    }

    auto* picker = new SlotPicker(openSlots, self);
    const std::optional<int> chosen =
        co_await showMivoSheet<int>(self, picker, strings.text(QStringLiteral("chooseSlot")));
    // Closing the sheet without a choice gives no value. The range check protects the at() below,
    // which must not be called outside the list; with an empty list each index is refused.
    if (!self || !chosen || *chosen < 0 || *chosen >= openSlots.size())
        co_return;
    const TutorSlot slot = openSlots.at(*chosen);
    MivoDialogBody* ask = question(
        strings.text(
            QStringLiteral("bookSlotQuestion"),
            {{QStringLiteral("time"), tutorDateTime(strings, slot.startsAt().toLocalTime())}}),
        strings.text(QStringLiteral("bookSlotBody"), {{QStringLiteral("hours"), noticeHours}}),
        strings.text(QStringLiteral("back")), strings.text(QStringLiteral("book")));
    const std::optional<bool> book = co_await showMivoDialog<bool>(self, ask);
    // Compared with true because the answer has three forms: yes, no, and no value when the dialog
    // closes without a button. Just the first one goes on.
    if (!self || book != true)
        co_return;

    self->_setBusy(true);
    try {
        co_await api->bookTutorSession(slot.id());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Can come just from the booking: a failure to fetch the slots has already returned above, so
    // the variable was still null before the try.
    if (failure) {
        if (slotWasTaken(failure))
            showMivoToast(self, strings.text(QStringLiteral("slotTaken")));
        else
            toastFailure(self, failure);
        // A failed booking changes nothing on the page, so the buttons are simply released. After
        // a success, _reloadAfterChange does that once the new overview is in.
        self->_setBusy(false);
        co_return;
    }
    co_await _reloadAfterChange(self, api, strings.text(QStringLiteral("sessionBooked")));
}

// Finishes a booking or a cancellation that the service has accepted: loads the overview again,
// shows the message and ends the busy state. The screen must still exist on entry. The message
// also appears if the reload fails, because the change itself went through; the earlier overview
// then stays on the page.
QCoro::Task<> TutorScreen::_reloadAfterChange(QPointer<TutorScreen> self, CoreApi* api,
                                              QString toast) {
    co_await runFor(
        self.data(), api->tutoring(),
        [](TutorScreen& screen, TutoringOverview overview) {
            screen._showOverview(std::move(overview));
        },
        [](TutorScreen& screen, std::exception_ptr failure) { screen._showFailure(failure); });
    if (!self)
        co_return;
    showMivoToast(self, toast);
    // Released after the reload, so that no second action starts from figures that are out of
    // date. By now the lists hold the buttons of the rebuilt page, and those are the ones enabled.
    self->_setBusy(false);
}

// Asks before cancelling, and the question says whether the time will come back. The session is a
// copy held by the coroutine, so it outlasts the button that started it and any reload.
QCoro::Task<> TutorScreen::_cancel(TutorSession session) {
    if (!_overview || _busy)
        co_return;
    const QPointer<TutorScreen> self(this);
    const AppStrings strings = AppStrings::of(this);
    const int noticeHours = _overview->cancelNoticeHours();
    // Chooses the wording of the question and nothing more; the request below sends just the
    // session's id. It is worked out when the question opens, so an answer given much later can
    // fall on the other side of the limit.
    const bool returns = _returnsTime(session.startsAt(), noticeHours, Clock::now());
    CoreApi* api = &SessionScope::read(this).api();
    MivoDialogBody* ask = question(strings.text(QStringLiteral("cancelSessionQuestion")),
                                   returns ? strings.text(QStringLiteral("cancelReturnsTime"))
                                           : strings.text(QStringLiteral("cancelLosesTime"),
                                                          {{QStringLiteral("hours"), noticeHours}}),
                                   strings.text(QStringLiteral("keepSession")),
                                   strings.text(QStringLiteral("cancelSession")));
    const std::optional<bool> cancel = co_await showMivoDialog<bool>(this, ask);
    // The page is not busy while the question is open, so another action may have begun meanwhile.
    // Testing the flag again keeps two changes from running at once.
    if (!self || cancel != true || self->_busy)
        co_return;

    self->_setBusy(true);
    std::exception_ptr failure;
    try {
        co_await api->cancelTutorSession(session.id());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The session still stands, so the page keeps its overview and just unlocks its buttons.
    if (failure) {
        toastFailure(self, failure);
        self->_setBusy(false);
        co_return;
    }
    co_await _reloadAfterChange(self, api, strings.text(QStringLiteral("sessionCancelled")));
}

} // namespace mivo
