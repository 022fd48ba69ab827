#include "screens/home/home_goal_card.h"

namespace mivo {

HomeGoalCard::HomeGoalCard(QWidget* parent)
    : QWidget(parent) {}

void HomeGoalCard::rebuild() {}

QCoro::Task<> showGoalSheet(QWidget* context) {
    (void)context;
    co_return;
}

} // namespace mivo
