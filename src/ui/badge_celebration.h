#pragma once

#include "services/records/badge_item.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>

class QWidget;

namespace mivo {

// Announces newly earned badges in a dialog: the most valuable one revealed with its medal, name
// and description, the number of the others, "see all" and "nice". "See all" closes the dialog
// and then runs `onSeeAll`; the task ends when the dialog closes in any way. `badges` is not
// empty.
QCoro::Task<> showBadgeCelebration(QWidget* context, QList<BadgeItem> badges,
                                   std::function<void()> onSeeAll);

// How much a tier weighs when new badges are compared: diamond 4, gold 3, silver and no tier 2,
// bronze 1, any other tier 0.
int badgeTierRank(const QString& tier);

// A copy of the badges by tier rank, highest first; badges of equal rank keep their order. The
// first one is the badge the celebration features.
QList<BadgeItem> celebrationOrder(QList<BadgeItem> badges);

} // namespace mivo
