#pragma once

#include <QJsonObject>
#include <QString>

namespace mivo::dev {

class DevRouter;
class SeedData;
struct DevCall;
struct Learner;

// The book store: catalogue, cart with coupons, orders with the payment simulator, free books.
class StoreOperations {
public:
    explicit StoreOperations(const SeedData& seed);

    void addTo(DevRouter& router);

private:
    // The store's book of that id; throws a 404 DevError when there is none.
    QJsonObject _book(const QString& id) const;
    QJsonObject _catalogPage(const DevCall& call) const;
    // The cart priced with the coupon code (none when empty).
    QJsonObject _quote(const Learner& learner, const QString& couponCode) const;
    QJsonObject _checkout(DevCall& call);
    QJsonObject _coupon(const Learner& learner, const QString& code, qint64 subtotal) const;
    // A paid order's books go to the library and leave the cart.
    static void _fulfil(Learner& learner, QJsonObject& order);

    const SeedData& _seed;
};

} // namespace mivo::dev
