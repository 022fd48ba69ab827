/*
 * Shows the day's study against the goal, the current streak and the week's activity. The
 * constructor builds the widgets with empty texts, and rebuild() fills them from the
 * FeedController found through FeedScope. That happens at once if a scope is found, else when the
 * card is first shown with one; _built records that it has been done. A change of locale later
 * runs rebuild() again, and since it sets each text, colour and visibility afresh, it can be
 * repeated freely.
 */
#include "screens/home/home_goal_card.h"

#include "app/feed_controller.h"
#include "app/feed_scope.h"
#include "l10n/app_strings.h"
#include "l10n/study_duration.h"
#include "screens/home/goal_ring.h"
#include "screens/home/goal_week_strip.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_link.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

namespace {

constexpr int flameSize = 26;
constexpr qreal streakSize = 34;

// The streak's flame glyph, in the colour it is given.
class StreakFlame : public QWidget {
public:
    explicit StreakFlame(QWidget* parent)
        : QWidget(parent) {
        // A little larger than the glyph, so that it has some room around it.
        setFixedSize(flameSize + 4, flameSize + 4);
    }

    // Setting this does not repaint; the writer has to call update() afterwards, as rebuild()
    // does.
    QColor color = MivoColors::muted;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        MivoIconPainter::paint(painter, QRectF(rect()), MivoIcon::flame, flameSize, color);
    }
};

MivoTextStyle muted(const MivoTextStyle& style) {
    return style.withColor(MivoColors::muted);
}

} // namespace

HomeGoalCard::HomeGoalCard(QWidget* parent)
    : QWidget(parent) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    _ring = new GoalRing(content);
    top->addWidget(_ring, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addStretch(1);
    _title = new DirectedText(QString(), muted(MivoText::small()), content);
    texts->addWidget(_title);
    _progress = new DirectedText(QString(), MivoText::bodyStrong(), content);
    texts->addWidget(_progress);
    _status = new DirectedText(QString(), muted(MivoText::small()), content);
    texts->addWidget(_status);
    texts->addStretch(1);
    top->addLayout(texts, 1);
    column->addLayout(top);
    column->addSpacing(8);

    _edit = new MivoLink(QString(), std::nullopt, content);
    // With the card as context object, the connection ends when the card is destroyed.
    connect(_edit, &MivoPressable::tapped, this, [this] { showGoalSheet(this); });
    column->addWidget(_edit, 0, Qt::AlignLeading);
    column->addSpacing(12);

    auto* streakRow = new QHBoxLayout;
    streakRow->setSpacing(8);
    _flame = new StreakFlame(content);
    streakRow->addWidget(_flame, 0, Qt::AlignVCenter);
    _streak = new DirectedText(QString(), mivoDisplay(this, streakSize), content);
    streakRow->addWidget(_streak, 0, Qt::AlignVCenter);
    _streakLabel = new DirectedText(QString(), muted(MivoText::small()), content);
    // Takes the rest of the row, which keeps the flame and the number together at the start side.
    _streakLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    streakRow->addWidget(_streakLabel, 1, Qt::AlignVCenter);
    column->addLayout(streakRow);

    _week = new GoalWeekStrip(content);
    // This spacer has to stay directly before the strip: rebuild() finds it as the item in front
    // of _week and resizes it.
    column->addSpacing(12);
    column->addWidget(_week);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MivoCard(content, this));

    // Without a scope the texts stay empty for now, and showEvent() tries again.
    if (FeedScope::find(this))
        rebuild();
}

QColor HomeGoalCard::streakColor() const {
    // The cast holds because the constructor puts a StreakFlame into _flame; a different widget
    // there would make it undefined.
    return static_cast<const StreakFlame*>(_flame)->color;
}

// Expects a FeedScope to be found from the card. The constructor and showEvent() look for one
// before they call, and changeEvent() calls only after an earlier build.
void HomeGoalCard::rebuild() {
    _built = true;
    const FeedController& feed = FeedScope::of(this);
    const AppStrings strings = AppStrings::of(this);
    const StudyStats& stats = feed.study();
    const LearnerActivity& activity = feed.activity();

    // Widened before the multiplication, so the seconds are computed in 64 bits. A goal of 20
    // minutes is 1200 seconds; with 900 studied today, 300 are left.
    const qint64 goal = qint64(stats.goalMinutes()) * 60;
    const qint64 today = stats.todaySeconds();
    const bool reached = GoalRing::reached(stats);
    _ring->setStats(stats);
    _title->setText(strings.text(QStringLiteral("goalTitle")));
    _progress->setText(strings.text(QStringLiteral("goalProgress"),
                                    {{QStringLiteral("done"), studyDuration(strings, today)},
                                     {QStringLiteral("goal"), studyDuration(strings, goal)}}));
    if (reached) {
        _status->setText(strings.text(QStringLiteral("goalReached")));
        // Both branches set the style, since the label is reused: otherwise the teal would stay
        // after the goal is raised above today's time.
        _status->setStyle(MivoText::small().withColor(MivoColors::teal));
    } else {
        // The floor of 0 keeps a negative duration out of the text.
        _status->setText(strings.text(
            QStringLiteral("goalLeft"),
            {{QStringLiteral("left"), studyDuration(strings, std::max<qint64>(goal - today, 0))}}));
        _status->setStyle(muted(MivoText::small()));
    }
    _edit->setLabel(strings.text(QStringLiteral("goalEdit")));

    auto* flame = static_cast<StreakFlame*>(_flame);
    flame->color = activity.currentStreak() >= 1 ? MivoColors::goldLabel : MivoColors::muted;
    flame->update();
    _streak->setText(strings.number(activity.currentStreak()));
    _streak->setStyle(mivoDisplay(this, streakSize));
    _streakLabel->setText(strings.text(QStringLiteral("progressStreakLabel")));

    const QList<ActivityDay> week = activity.week();
    _week->setDays(week, strings.list(QStringLiteral("weekdayNames")));
    // An empty week hides the strip, which would otherwise leave a blank row at the foot of the
    // card.
    _week->setVisible(!week.isEmpty());
    // The spacing above the strip goes with it.
    auto* column = static_cast<QVBoxLayout*>(_week->parentWidget()->layout());
    // The spacer goes to 0 with an empty week and back to 12 once there are days again. The null
    // checks skip the resize if the item before the strip is missing or is not a spacer.
    if (QLayoutItem* gap = column->itemAt(column->indexOf(_week) - 1); gap && gap->spacerItem())
        gap->spacerItem()->changeSize(0, week.isEmpty() ? 0 : 12);
    // A layout does not notice changeSize() by itself; without this it would go on using the old
    // height.
    column->invalidate();
}

void HomeGoalCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Every text follows the interface language.
    if (event->type() == QEvent::LocaleChange && _built)
        rebuild();
}

void HomeGoalCard::showEvent(QShowEvent* event) {
    // A card made before it had a place under the feed takes it when it first shows.
    if (!_built && FeedScope::find(this))
        rebuild();
    QWidget::showEvent(event);
}

} // namespace mivo
