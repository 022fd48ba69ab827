#pragma once

#include "services/records/badge_item.h"

#include <QJsonObject>
#include <QList>

namespace mivo {

// Every badge level, earned or not, in the service's order.
class BadgeCollection {
public:
    explicit BadgeCollection(QList<BadgeItem> items = {})
        : _items(std::move(items)) {}

    static BadgeCollection fromJson(const QJsonObject& json);

    const QList<BadgeItem>& items() const { return _items; }

    qsizetype total() const;
    QList<BadgeItem> earned() const;
    // The earned levels, latest first.
    QList<BadgeItem> recent() const;
    // Earned and not yet shown, in the collection's order.
    QList<BadgeItem> unseen() const;
    // Started, visible levels not yet earned, closest to earning first.
    QList<BadgeItem> nextUp() const;

private:
    QList<BadgeItem> _items;
};

} // namespace mivo
