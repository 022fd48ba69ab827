#pragma once

#include <QWidget>

#include <QCoro/QCoroTask>

namespace mivo {

// The daily goal card of the learn tab: today's ring against the goal, the link to change it, the
// streak and the last seven days.
class HomeGoalCard : public QWidget {
    Q_OBJECT

public:
    explicit HomeGoalCard(QWidget* parent = nullptr);

public slots:
    void rebuild();
};

// Opens the goal sheet over the feed found above `context`; ends when the sheet closes.
QCoro::Task<> showGoalSheet(QWidget* context);

} // namespace mivo
