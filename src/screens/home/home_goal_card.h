#pragma once

#include <QWidget>

#include <QCoro/QCoroTask>

namespace mivo {

class DirectedText;
class GoalRing;
class GoalWeekStrip;
class MivoLink;

// The daily goal card of the learn tab: today's ring against the goal, the link to change it, the
// streak and the last seven days.
class HomeGoalCard : public QWidget {
    Q_OBJECT

public:
    explicit HomeGoalCard(QWidget* parent = nullptr);

    GoalRing* ring() const { return _ring; }
    // Today against the goal, and under it what is left or that the goal is reached.
    DirectedText* progressText() const { return _progress; }
    DirectedText* statusText() const { return _status; }
    MivoLink* editLink() const { return _edit; }
    DirectedText* streakText() const { return _streak; }
    // The colour of the streak's flame: gold from a streak of one day on.
    QColor streakColor() const;
    // Hidden while the activity holds no days.
    GoalWeekStrip* weekStrip() const { return _week; }

public slots:
    void rebuild();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool _built = false;
    GoalRing* _ring;
    DirectedText* _title;
    DirectedText* _progress;
    DirectedText* _status;
    MivoLink* _edit;
    QWidget* _flame;
    DirectedText* _streak;
    DirectedText* _streakLabel;
    GoalWeekStrip* _week;
};

// Opens the goal sheet over the feed found above `context`; ends when the sheet closes.
QCoro::Task<> showGoalSheet(QWidget* context);

} // namespace mivo
