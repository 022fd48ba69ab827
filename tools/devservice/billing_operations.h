#pragma once

#include <QJsonObject>
#include <QString>

namespace mivo::dev {

class DevRouter;
class SeedData;
struct Learner;

// Plans and one-off products: the price list, billing orders with the payment simulator and
// what a paid order gives, and cancelling or resuming a plan's renewal.
class BillingOperations {
public:
    explicit BillingOperations(const SeedData& seed);

    void addTo(DevRouter& router);

private:
    QJsonObject _price(const QString& productCode) const;
    // What a paid order gives: a month of a plan, tutor minutes or a placement retake.
    static void _deliver(Learner& learner, const QJsonObject& order);

    const SeedData& _seed;
};

} // namespace mivo::dev
