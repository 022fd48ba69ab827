#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace mivo {

class AppStrings;

// The texts of badges that several elements share.

// The categories the badges page lists, in its order; any other category is named like the last.
const QStringList& badgeCategories();

// The name of a category; a value outside badgeCategories() is named like "milestones".
QString badgeCategoryName(const AppStrings& strings, const QString& category);

// The name of a tier: bronze, silver, gold or diamond; empty for any other tier.
QString badgeTierName(const AppStrings& strings, const QString& tier);

// The day a badge was earned, in local time, as dateText writes it.
QString badgeEarnedDate(const AppStrings& strings, const QDateTime& earnedAt);

} // namespace mivo
