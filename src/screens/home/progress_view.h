#pragma once

#include "screens/home/activity_card.h"
#include "screens/home/progress_results.h"
#include "screens/home/progress_summary.h"
#include "ui/kit/mivo_notice.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace mivo {

class HomeBadges;
class HomeColumns;
class StudyChartCard;
class StudyInsights;

// The progress tab of the home page: the study chart with its ranges, the insights, the summary
// figures, the activity calendar, the latest results and the badges. From 980 px on the chart,
// insights and figures stand in the main column and the rest at the side; below, one column.
// Each time it is made it asks the feed for a refresh and for the roadmaps of every enrolment,
// and fills in as they arrive. Reads the session and the feed.
class ProgressView : public QWidget {
    Q_OBJECT

public:
    explicit ProgressView(std::optional<QString> error, QWidget* parent = nullptr);
    void setError(std::optional<QString> error);

    // The parts shown now; none when the tab does not show them.
    HomeColumns* columns() const { return _columns; }
    MivoNotice* errorNotice() const { return _errorNotice; }
    StudyChartCard* chart() const { return _chart; }
    StudyInsights* insights() const { return _insights; }
    ProgressSummary* summary() const { return _summary; }
    ActivityCard* activity() const { return _activity; }
    ProgressResults* results() const { return _results; }
    HomeBadges* badges() const;

public slots:
    void rebuild();

protected:
    void changeEvent(QEvent* event) override;

private:
    void _rebuildNotice();
    void _rebuildSummary();
    void _rebuildActivity();
    void _rebuildResults();
    // Marks the result read (without waiting) and opens where it leads.
    void _open(const QString& notificationId);

    std::optional<QString> _error;
    HomeColumns* _columns;
    // Made once and kept: they follow the feed by themselves and keep their own state.
    StudyChartCard* _chart;
    StudyInsights* _insights;
    HomeBadges* _badges;
    bool _showBadges = false;
    // Made anew when what they show changes; the key says what that was.
    QPointer<MivoNotice> _errorNotice;
    QPointer<ProgressSummary> _summary;
    QPointer<ActivityCard> _activity;
    QString _activityKey;
    QPointer<ProgressResults> _results;
    QString _resultsKey;
};

} // namespace mivo
