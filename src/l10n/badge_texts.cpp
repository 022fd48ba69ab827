/*
 * Turns badge codes and times into words from the translation table. The codes are compared
 * exactly, and an unknown one is treated differently by kind: a category falls back to the
 * milestones name, a tier gives an empty text.
 */
#include "l10n/badge_texts.h"

#include "l10n/app_strings.h"
#include "l10n/date_texts.h"

namespace mivo {

const QStringList& badgeCategories() {
    // Built on the first call; the reference handed out stays valid for later calls.
    static const QStringList categories{
        QStringLiteral("consistency"), QStringLiteral("progress"), QStringLiteral("mastery"),
        QStringLiteral("reading"),     QStringLiteral("tutoring"), QStringLiteral("milestones"),
    };
    return categories;
}

QString badgeCategoryName(const AppStrings& strings, const QString& category) {
    if (category == u"consistency")
        return strings.text(QStringLiteral("badgeCatConsistency"));
    if (category == u"progress")
        return strings.text(QStringLiteral("badgeCatProgress"));
    if (category == u"mastery")
        return strings.text(QStringLiteral("badgeCatMastery"));
    if (category == u"reading")
        return strings.text(QStringLiteral("badgeCatReading"));
    if (category == u"tutoring")
        return strings.text(QStringLiteral("badgeCatTutoring"));
    return strings.text(QStringLiteral("badgeCatMilestones"));
}

QString badgeTierName(const AppStrings& strings, const QString& tier) {
    if (tier == u"bronze")
        return strings.text(QStringLiteral("badgeTierBronze"));
    if (tier == u"silver")
        return strings.text(QStringLiteral("badgeTierSilver"));
    if (tier == u"gold")
        return strings.text(QStringLiteral("badgeTierGold"));
    if (tier == u"diamond")
        return strings.text(QStringLiteral("badgeTierDiamond"));
    return {};
}

QString badgeEarnedDate(const AppStrings& strings, const QDateTime& earnedAt) {
    // The day depends on the machine's time zone: 22:00 UTC is already 01:30 of the next day at
    // UTC+3:30.
    return dateText(strings, earnedAt.toLocalTime().date());
}

} // namespace mivo
