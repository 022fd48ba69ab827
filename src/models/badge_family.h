#pragma once

#include "services/records/badge_collection.h"
#include "services/records/badge_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace mivo {

// The levels of one badge: every level of the collection that carries the same family text, in
// the service's order. Never empty.
class BadgeFamily {
public:
    // Groups the collection by family text, exact match, in one pass: families in the order in
    // which their text is first met, levels in the collection's order. Levels without a family
    // text together form one family of their own.
    static QList<BadgeFamily> of(const BadgeCollection& collection);

    const QList<BadgeItem>& levels() const { return _levels; }
    const QString& family() const { return _levels.first().family(); }
    // The group the family is shown under: its first level's.
    const QString& category() const { return _levels.first().category(); }

    // How many levels are earned.
    int earned() const;
    // The first level not earned; none once every level is.
    std::optional<BadgeItem> next() const;
    // The level that stands for the family: the last one earned, else the first.
    const BadgeItem& shown() const;
    // Nothing is earned yet and the first level is hidden: the family shows nothing of itself.
    // Hidden levels of a family that is not secret show like any other.
    bool secret() const;

private:
    explicit BadgeFamily(BadgeItem first)
        : _levels{std::move(first)} {}

    QList<BadgeItem> _levels;
};

} // namespace mivo
