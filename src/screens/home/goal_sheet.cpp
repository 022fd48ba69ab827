/*
 * Lets the learner pick a daily study goal from a fixed list of options and saves it through the
 * feed. The choice is held as an index into options, and the number, tier, colours and tile times
 * are all derived from it. A pick on the track goes through _set to _show, which rewrites every
 * part that depends on the choice. Saving runs as a task that ends in _saved, which closes the
 * sheet, or in _failed, which makes it usable again.
 */
#include "screens/home/goal_sheet.h"

#include "app/feed_controller.h"
#include "app/feed_scope.h"
#include "l10n/study_duration.h"
#include "screens/home/goal_track.h"
#include "screens/home/home_goal_card.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_toast.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/widget_task.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace mivo {

namespace {

constexpr int sheetPadding = 24;
constexpr qreal minutesSize = 72;
constexpr qreal pillOpacity = 0.18;
constexpr int tileGap = 8;
constexpr int tilePadding = 12;
constexpr qreal tileRadius = 14;

// The tiers' colours, the first three shared with the palette's meanings of progress, practice
// and highlights.
constexpr QColor tierOrange = mivoArgb(0xFFF08A4B);

// The default covers tier 5, the highest that _tierOf gives; the description and colour switches
// do the same.
QString tierNameOf(const AppStrings& strings, int tier) {
    switch (tier) {
    case 1:
        return strings.text(QStringLiteral("goalTier1"));
    case 2:
        return strings.text(QStringLiteral("goalTier2"));
    case 3:
        return strings.text(QStringLiteral("goalTier3"));
    case 4:
        return strings.text(QStringLiteral("goalTier4"));
    default:
        return strings.text(QStringLiteral("goalTier5"));
    }
}

QString tierDescriptionOf(const AppStrings& strings, int tier) {
    switch (tier) {
    case 1:
        return strings.text(QStringLiteral("goalTierDesc1"));
    case 2:
        return strings.text(QStringLiteral("goalTierDesc2"));
    case 3:
        return strings.text(QStringLiteral("goalTierDesc3"));
    case 4:
        return strings.text(QStringLiteral("goalTierDesc4"));
    default:
        return strings.text(QStringLiteral("goalTierDesc5"));
    }
}

QString tileLabelOf(const AppStrings& strings, int days) {
    if (days == 7)
        return strings.text(QStringLiteral("goalPerWeek"));
    if (days == 30)
        return strings.text(QStringLiteral("goalPerMonth"));
    return strings.text(QStringLiteral("goalPerYear"));
}

// The room a line of the style keeps under its baseline, as the text painter shares the leading.
qreal belowBaseline(const MivoTextStyle& style) {
    // Splits the line box in the ratio of ascent to descent. With an ascent of 15, a descent of 5
    // and a line box of 24, 6 lie below the baseline.
    const QFontMetricsF metrics(style.font());
    return style.lineBoxHeight() * metrics.descent() / (metrics.ascent() + metrics.descent());
}

MivoTextStyle muted(const MivoTextStyle& style) {
    return style.withColor(MivoColors::muted);
}

} // namespace

// The sheet opens on the option nearest to the stored goal, so a goal that is not among the
// options is shown as its neighbour until another is picked.
GoalSheet::GoalSheet(FeedController& feed, const AppStrings& strings, QWidget* parent)
    : QWidget(parent)
    , _feed(&feed)
    , _strings(strings)
    , _chosen(_nearest(feed.study().goalMinutes())) {
    // The language of the page that opens it, before the sheet has a parent to take it from.
    setLocale(strings.locale());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sheetPadding, sheetPadding, sheetPadding, sheetPadding);
    column->setSpacing(0);

    auto* title = new DirectedText(strings.text(QStringLiteral("goalSheetTitle")),
                                   muted(MivoText::small()), this);
    title->setHeading(true);
    column->addWidget(title);

    auto* minutesRow = new QHBoxLayout;
    minutesRow->setSpacing(10);
    _minutesText = new DirectedText(QString(), mivoDisplay(this, minutesSize), this);
    minutesRow->addWidget(_minutesText, 0, Qt::AlignBottom);
    auto* perDay = new DirectedText(strings.text(QStringLiteral("goalMinutesPerDay")),
                                    muted(MivoText::body()), this);
    perDay->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // On the number's baseline.
    auto* perDayBox = new QVBoxLayout;
    // Both texts are bottom-aligned, but the large number keeps more room under its baseline. The
    // difference becomes a bottom margin that lifts the small text; the max keeps that margin from
    // going negative.
    perDayBox->setContentsMargins(
        0, 0, 0,
        qRound(std::max(0.0, belowBaseline(mivoDisplay(this, minutesSize)) -
                                 belowBaseline(MivoText::body()))));
    perDayBox->addWidget(perDay);
    minutesRow->addLayout(perDayBox, 1);
    minutesRow->setAlignment(perDayBox, Qt::AlignBottom);
    column->addLayout(minutesRow);
    column->addSpacing(6);

    auto* tierRow = new QHBoxLayout;
    tierRow->setSpacing(10);
    _tierName = new DirectedText(QString(), MivoText::small().withWeight(QFont::Bold));
    _tierPill = new MivoCard(_tierName, this);
    _tierPill->setPadding(QMargins(12, 4, 12, 4));
    _tierPill->setCornerRadius(999);
    _tierPill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    tierRow->addWidget(_tierPill, 0, Qt::AlignVCenter);
    _tierDescription = new DirectedText(QString(), muted(MivoText::small()), this);
    _tierDescription->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tierRow->addWidget(_tierDescription, 1, Qt::AlignVCenter);
    column->addLayout(tierRow);
    column->addSpacing(20);

    _track = new GoalTrack(int(options.size()), _chosen, _tierColor(_tier()), this);
    _track->setAccessibleName(strings.text(QStringLiteral("goalSheetTitle")));
    QStringList stepLabels;
    // One label for each option, in the order of options, so that label and track index match.
    // studyDuration takes seconds, hence the factor of 60.
    for (const int option : options)
        stepLabels.append(studyDuration(strings, qint64(option) * 60));
    _track->setStepLabels(stepLabels);
    connect(_track, &GoalTrack::picked, this, &GoalSheet::_set);
    column->addWidget(_track);
    column->addSpacing(20);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(tileGap);
    // The times start out empty and are filled by _show; the labels under them depend only on the
    // days and are set once.
    for (std::size_t i = 0; i < tileDays.size(); ++i) {
        auto* content = new QWidget;
        auto* lines = new QVBoxLayout(content);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        _tileTimes[i] = new DirectedText(QString(), MivoText::bodyStrong());
        _tileTimes[i]->setAlignment(Qt::AlignHCenter);
        lines->addWidget(_tileTimes[i]);
        auto* label = new DirectedText(tileLabelOf(strings, tileDays[i]), MivoText::caption());
        label->setAlignment(Qt::AlignHCenter);
        lines->addWidget(label);
        auto* tile = new MivoCard(content, this);
        tile->setFill(MivoColors::raised);
        tile->setCornerRadius(tileRadius);
        tile->setPadding(QMargins(tilePadding, tilePadding, tilePadding, tilePadding));
        tiles->addWidget(tile, 1);
    }
    column->addLayout(tiles);
    column->addSpacing(24);

    _saveButton =
        new MivoButton(strings.text(QStringLiteral("goalSave")), MivoButtonKind::primary, this);
    _saveButton->setExpand(true);
    connect(_saveButton, &MivoPressable::tapped, this, &GoalSheet::_save);
    column->addWidget(_saveButton);

    // Has to come last, since it writes to the texts, pill, track and tiles created above.
    _show();
}

// Gives an index into options, not a number of minutes. Goals below the first option or above the
// last end up on that option if options ascends.
int GoalSheet::_nearest(int minutes) {
    int best = 0;
    for (int i = 1; i < int(options.size()); ++i) {
        // Only a smaller difference wins: a tie keeps the earlier, smaller option.
        if (std::abs(options[std::size_t(i)] - minutes) <
            std::abs(options[std::size_t(best)] - minutes))
            best = i;
    }
    return best;
}

// The upper bounds belong to their tier: 15 minutes are tier 2 and 16 are tier 3. Zero and below
// fall into tier 1.
int GoalSheet::_tierOf(int minutes) {
    if (minutes <= 5)
        return 1;
    if (minutes <= 15)
        return 2;
    if (minutes <= 30)
        return 3;
    if (minutes <= 60)
        return 4;
    return 5;
}

QColor GoalSheet::_tierColor(int tier) {
    switch (tier) {
    case 1:
        return MivoColors::progress;
    case 2:
        return MivoColors::teal;
    case 3:
        return MivoColors::gold;
    case 4:
        return tierOrange;
    default:
        return MivoColors::fieldError;
    }
}

// Takes the minutes of one day and gives the total over the days as text. A total under an hour is
// written by studyDuration, a longer one in hours: 20 minutes over 30 days are 600 minutes,
// written as 10 hours.
QString GoalSheet::_hours(const AppStrings& strings, int minutes, int days) {
    const qint64 total = qint64(days) * minutes;
    QString text;
    if (total < 60) {
        text = studyDuration(strings, total * 60);
    } else {
        QString hours;
        // Exact hours are written without a decimal.
        if (total % 60 == 0) {
            hours = QString::number(total / 60);
        } else {
            // Tenths of an hour, a half tenth rounded up: 315 minutes are 5.3 hours.
            const qint64 tenths = (total * 10 + 30) / 60;
            // Built from integers, which leaves no floating-point rounding to the formatting: 15
            // minutes over 7 days are 105 minutes, (1050 + 30) / 60 = 18 tenths, so "1.8".
            hours = QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
        }
        text = strings.text(QStringLiteral("durationHours"), {{QStringLiteral("h"), hours}});
    }
    // Persian writes its decimal separator as U+066B. The replacement runs on the finished text,
    // so it covers both branches and any full stop in the wording.
    if (strings.languageCode() == QLatin1String("fa"))
        text.replace(QLatin1Char('.'), QChar(0x066B));
    return text;
}

QStringList GoalSheet::tileTimes() const {
    QStringList times;
    for (const DirectedText* tile : _tileTimes)
        times.append(tile->text());
    return times;
}

void GoalSheet::_set(int index) {
    // Clamped because _chosen is used to index options.
    index = std::clamp(index, 0, int(options.size()) - 1);
    // Picking the current option again changes nothing, so the refresh is skipped.
    if (index == _chosen)
        return;
    _chosen = index;
    _show();
}

// Brings all parts in line with _chosen. It also sets the track's index, so the track follows a
// choice that _set has clamped.
void GoalSheet::_show() {
    const QColor colour = _tierColor(_tier());
    _minutesText->setText(_strings.number(_minutes()));
    _minutesText->setStyle(mivoDisplay(this, minutesSize, colour));
    _tierName->setText(tierNameOf(_strings, _tier()));
    _tierName->setStyle(MivoText::small().withWeight(QFont::Bold).withColor(colour));
    // The pill is filled with a faded form of the colour its text has in full, so both change
    // together with the tier.
    _tierPill->setFill(mivoFaded(colour, pillOpacity));
    _tierDescription->setText(tierDescriptionOf(_strings, _tier()));
    _track->setColor(colour);
    _track->setIndex(_chosen);
    for (std::size_t i = 0; i < tileDays.size(); ++i)
        _tileTimes[i]->setText(_hours(_strings, _minutes(), tileDays[i]));
}

void GoalSheet::_save() {
    // A second tap during a save is ignored, as is a tap when there is no feed to save to.
    if (_saving || !_feed)
        return;
    // Set before the task starts, so the guard above already holds while it runs. Only _failed
    // clears it: after a success the sheet closes and must not save again.
    _saving = true;
    _saveButton->setLoading(true);
    runFor(
        this, _feed->setStudyGoal(_minutes()), [](GoalSheet& sheet) { sheet._saved(); },
        [](GoalSheet& sheet, const std::exception_ptr&) { sheet._failed(); });
}

// A closing sheet can still be visible, so its route is asked as well. Without a route, visibility
// alone decides.
bool GoalSheet::_isShown() {
    const MivoModalRoute* route = MivoModalRoute::of(this);
    return isVisible() && !(route && route->isClosing());
}

void GoalSheet::_saved() {
    // The learner may have dismissed the sheet while the save was running; then there is nothing
    // left to close.
    if (!_isShown())
        return;
    MivoModalRoute::close(this);
}

void GoalSheet::_failed() {
    if (!_isShown())
        return;
    // Flag and button are reset together, so the learner can try again with the same choice still
    // selected. If the sheet has gone, the failure is not reported here.
    _saving = false;
    _saveButton->setLoading(false);
    showMivoToast(this, _strings.text(QStringLiteral("unexpectedError")));
}

// The feed and the strings are looked up from context because the new sheet has no parent yet to
// find them through. The task finishes when showMivoSheet does, and it carries no result: a saved
// goal goes to the feed, not to the caller.
QCoro::Task<> showGoalSheet(QWidget* context) {
    FeedController& feed = FeedScope::read(context);
    auto* sheet = new GoalSheet(feed, AppStrings::of(context));
    co_await showMivoSheet(context, sheet);
}

} // namespace mivo
