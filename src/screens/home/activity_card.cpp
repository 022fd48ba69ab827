/*
 * Builds the activity section once, in its constructor, from a learner's activity record and the
 * translated strings. The card has no update path of its own: changed activity or another language
 * needs a new card. The pointers it keeps serve the accessors, and the widgets themselves belong
 * to the widget tree.
 */
#include "screens/home/activity_card.h"

#include "l10n/app_strings.h"
#include "screens/home/activity_calendar.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_card.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

int ActivityCard::activeDays(const LearnerActivity& activity) {
    return int(std::count_if(activity.days().begin(), activity.days().end(),
                             [](const ActivityDay& day) { return day.active(); }));
}

ActivityCard::ActivityCard(const LearnerActivity& activity, const AppStrings& strings,
                           const QWidget* context, QWidget* parent)
    : QWidget(parent) {
    // Taken from `context`, because this card may not yet have a parent whose direction it could
    // inherit. It is handed to each text explicitly.
    const Qt::LayoutDirection direction = context->layoutDirection();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new HomeSectionTitle(strings.text(QStringLiteral("progressActivity"))));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* streakRow = new QHBoxLayout;
    streakRow->setSpacing(10);
    // Kept in a field so that `streakColor()` reports the very colour the text was built with. A
    // streak of 1 is gold, 0 is muted.
    _streakColor = activity.currentStreak() >= 1 ? MivoColors::goldLabel : MivoColors::muted;
    _streak = new DirectedText(strings.number(activity.currentStreak()),
                               mivoDisplay(context, streakSize, _streakColor));
    _streak->setTextDirection(direction);
    // Holds the number at its own width; the label, with stretch 1, takes the rest of the row and
    // so follows the figure directly.
    _streak->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    streakRow->addWidget(_streak, 0, Qt::AlignVCenter);
    auto* label = new DirectedText(strings.text(QStringLiteral("progressStreakLabel")),
                                   MivoText::body().withColor(MivoColors::muted));
    label->setTextDirection(direction);
    streakRow->addWidget(label, 1, Qt::AlignVCenter);
    column->addLayout(streakRow);

    // Without days `_calendar` stays null, so callers of `calendar()` have to check it.
    if (!activity.days().isEmpty()) {
        _calendar =
            new ActivityCalendar(activity.days(), strings.list(QStringLiteral("weekdayNames")));
        column->addWidget(_calendar);
    }

    // Both phrases take their number under the same key, "n", and are joined into one text, so
    // they wrap together as a single line of copy.
    _closing = new DirectedText(strings.text(QStringLiteral("progressActiveDays"),
                                             {{QStringLiteral("n"), activeDays(activity)}}) +
                                    QStringLiteral(" · ") +
                                    strings.text(QStringLiteral("progressLongest"),
                                                 {{QStringLiteral("n"), activity.longestStreak()}}),
                                MivoText::caption());
    _closing->setTextDirection(direction);
    column->addWidget(_closing);

    layout->addWidget(new MivoCard(content));
}

} // namespace mivo
