/*
 * Keeps the progress tab in step with the feed and the session. The chart, insights and badges are
 * made once in the constructor; the summary, activity card and results are replaced by rebuild()
 * when the data behind them differs from what they were made with, and the notice comes and goes
 * with the error. rebuild() then hands the columns the current pointers, null for a part left out.
 * A tapped result comes back through _open.
 */
#include "screens/home/progress_view.h"

#include "app/app_session.h"
#include "app/feed_controller.h"
#include "app/feed_scope.h"
#include "app/mivo_layout.h"
#include "app/mivo_nav.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "l10n/notification_texts.h"
#include "screens/home/activity_card.h"
#include "screens/home/home_badges.h"
#include "screens/home/home_columns.h"
#include "screens/home/progress_results.h"
#include "screens/home/study_chart_card.h"
#include "screens/home/study_insights.h"
#include "services/clock.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_page_width.h"

#include <QEvent>
#include <QVBoxLayout>

namespace mivo {

namespace {

HomeColumns::Metrics progressMetrics() {
    return {.breakpoint = 980,
            .sideWidth = 340,
            .columnGap = 28,
            .mainGap = 22,
            .sideGap = 28,
            .narrowGap = 24};
}

} // namespace

ProgressView::ProgressView(std::optional<QString> error, QWidget* parent)
    : QWidget(parent)
    , _error(std::move(error))
    , _columns(new HomeColumns(progressMetrics(), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mivoScrollPage(_columns, MivoPageWidth::ordinary));
    // Made once the columns stand under the scopes, which these parts read.
    _chart = new StudyChartCard(false, _columns);
    // The tab's entry: the study chart's range, its first control.
    mivoSetEntry(_chart);
    _insights = new StudyInsights(_columns);
    _badges = new HomeBadges(56, _columns);
    rebuild();
    // Neither is awaited: both belong to the feed, which notifies as their parts land.
    FeedController& feed = FeedScope::read(this);
    // A QCoro task starts at the call, and letting go of its handle at the end of the constructor
    // does not cancel it.
    [[maybe_unused]] QCoro::Task<> refresh = feed.refresh();
    [[maybe_unused]] QCoro::Task<> roadmaps = feed.loadRoadmaps();
}

HomeBadges* ProgressView::badges() const {
    return _showBadges ? _badges : nullptr;
}

void ProgressView::setError(std::optional<QString> error) {
    if (error == _error)
        return;
    _error = std::move(error);
    rebuild();
}

void ProgressView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        // The texts and the display face of the other language.
        _activityKey.clear();
        // An activity key holds at least the two streaks, so an empty one never matches and forces
        // a new card. An empty results key still matches when there are no results, but then there
        // is no card to renew.
        _resultsKey.clear();
        dropLater(_summary);
        _summary = nullptr;
        rebuild();
    }
}

void ProgressView::rebuild() {
    const FeedController& feed = FeedScope::of(this);
    SessionScope::of(this);

    _rebuildNotice();
    _rebuildSummary();
    _rebuildActivity();
    _rebuildResults();
    _showBadges = !feed.badges().items().isEmpty();

    QWidget* const badges = _showBadges ? _badges : nullptr;
    // Passed on again each time, because the steps above may have replaced a part. The lists are
    // the main column, the side column and the single narrow column, where the activity card moves
    // up to follow the chart.
    _columns->setParts({_errorNotice, _chart, _insights, _summary}, {_activity, _results, badges},
                       {_errorNotice, _chart, _activity, _insights, _summary, _results, badges});
}

// A changed message goes into the notice already standing; a new notice is made only when there is
// none, which includes one destroyed elsewhere, since QPointer then turns null.
void ProgressView::_rebuildNotice() {
    if (_error && _errorNotice) {
        _errorNotice->setText(*_error);
        return;
    }
    if (!_error) {
        dropLater(_errorNotice);
        _errorNotice = nullptr;
        return;
    }
    _errorNotice = new MivoNotice(MivoIcon::cloudOff, *_error, true, nullptr, _columns);
}

void ProgressView::_rebuildSummary() {
    const QList<ProgressFigure> figures = ProgressSummary::figuresOf(
        SessionScope::read(this), FeedScope::read(this), AppStrings::of(this));
    if (_summary && _summary->figures() == figures)
        return;
    dropLater(_summary);
    _summary = new ProgressSummary(figures, this, _columns);
}

void ProgressView::_rebuildActivity() {
    const LearnerActivity& activity = FeedScope::read(this).activity();
    QStringList key{QString::number(activity.currentStreak()),
                    QString::number(activity.longestStreak())};
    for (const ActivityDay& day : activity.days())
        key << day.date() + (day.active() ? u'+' : u'-');
    // The separator keeps neighbouring values apart: streaks 1 and 23 would otherwise read the
    // same as 12 and 3. The sign after a date makes the key change when a day only turns active.
    const QString joined = key.join(QChar(0));
    if (_activity && joined == _activityKey)
        return;
    _activityKey = joined;
    dropLater(_activity);
    _activity = new ActivityCard(activity, AppStrings::of(this), this, _columns);
}

void ProgressView::_rebuildResults() {
    const QList<AppNotification> results =
        ProgressResults::resultsOf(FeedScope::read(this).notifications().items());
    QStringList key;
    for (const AppNotification& result : results)
        key << result.id() << result.createdAt().toString(Qt::ISODateWithMs);
    const QString joined = key.join(QChar(0));
    // Equal keys are not enough when there are results but the card is gone: then it is made anew.
    if (joined == _resultsKey && (_results || results.isEmpty()))
        return;
    _resultsKey = joined;
    dropLater(_results); // a row may be inside its own tap
    // The old card may outlive this call, so the pointer is cleared by hand; with no results left,
    // results() would otherwise still return it.
    _results = nullptr;
    if (results.isEmpty())
        return;
    _results = new ProgressResults(results, AppStrings::of(this), Clock::now(), _columns);
    connect(_results, &ProgressResults::opened, this, &ProgressView::_open);
}

void ProgressView::_open(const QString& notificationId) {
    FeedController& feed = FeedScope::read(this);
    for (const AppNotification& item : feed.notifications().items()) {
        if (item.id() != notificationId)
            continue;
        // The route is worked out before marking starts, and the return below ends the walk
        // through the list right after. An id no longer in the feed does nothing.
        const QString route = describeNotification(AppStrings::of(this), item).route;
        [[maybe_unused]] QCoro::Task<> marking = feed.markRead(item);
        MivoNav::read(this).go(route);
        return;
    }
}

} // namespace mivo
