#pragma once

#include "services/records/badge_item.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>

class QWidget;

namespace mivo {

// Announces newly earned badges in a dialog. "See all" closes it and then runs `onSeeAll`; the
// task ends when the dialog closes in any way.
QCoro::Task<> showBadgeCelebration(QWidget* context, QList<BadgeItem> badges,
                                   std::function<void()> onSeeAll);

} // namespace mivo
