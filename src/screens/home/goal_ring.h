#pragma once

#include "services/records/study_stats.h"
#include "ui/kit/mivo_progress_ring.h"

#include <optional>

namespace mivo {

// The ring of the goal card: today's share of the daily goal, and in its centre the check mark
// once the goal is reached, otherwise today's whole minutes over a short "min". The minutes are
// counted down to whole ones (59 seconds show 0), unlike the card's texts.
class GoalRing : public MivoProgressRing {
    Q_OBJECT

public:
    static constexpr int diameter = 92;
    static constexpr qreal stroke = 9;

    // Empty, showing 0 minutes, until it has statistics.
    explicit GoalRing(QWidget* parent = nullptr);

    void setStats(const StudyStats& stats);
    // Whether the goal is reached: a goal above 0 and today's seconds at least that goal.
    static bool reached(const StudyStats& stats);
    bool showsCheck() const { return _stats && reached(*_stats); }
    // The minutes shown in the centre; none while the check mark shows.
    std::optional<int> shownMinutes() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<StudyStats> _stats;
};

} // namespace mivo
