#pragma once

#include "services/records/learner_activity.h"

#include <QColor>
#include <QWidget>

namespace mivo {

class ActivityCalendar;
class AppStrings;
class DirectedText;

// The activity section of the progress tab: its heading, then a card with the current streak
// in large figures (gold from one day on, muted at none), the calendar of recent days and a
// line with the number of active days and the longest streak.
class ActivityCard : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal streakSize = 52;

    // `context` gives the display face of the interface language.
    ActivityCard(const LearnerActivity& activity, const AppStrings& strings, const QWidget* context,
                 QWidget* parent = nullptr);

    DirectedText* streakText() const { return _streak; }
    // Gold from one day on, muted at none.
    const QColor& streakColor() const { return _streakColor; }
    // None without days.
    ActivityCalendar* calendar() const { return _calendar; }
    DirectedText* closingText() const { return _closing; }

    // How many of the days the learner was active.
    static int activeDays(const LearnerActivity& activity);

private:
    QColor _streakColor;
    DirectedText* _streak = nullptr;
    ActivityCalendar* _calendar = nullptr;
    DirectedText* _closing = nullptr;
};

} // namespace mivo
