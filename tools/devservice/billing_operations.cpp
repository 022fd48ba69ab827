/*
 * Serves the price list, takes billing orders, settles them through a payment simulator and
 * switches the renewal of a subscription off and on. An order starts as pending in the learner's
 * billingOrders; simulating it sets the status and, on success, passes it to _deliver, which
 * changes the learner's subscriptions, tutoring balance or placements. The lookups for prices and
 * subscriptions throw a DevError when nothing fits, so the handlers go on only with an entry that
 * exists.
 */
#include "billing_operations.h"

#include "dev_call.h"
#include "dev_error.h"
#include "dev_router.h"
#include "learner.h"
#include "seed_data.h"

#include <QDateTime>
#include <QJsonArray>

namespace mivo::dev {

using test::FakeReply;
using Access = DevRouter::Access;

namespace {

// A product listed here is delivered as a plan and can have an automatic price; _deliver treats
// other codes as one-off products.
const QHash<QString, QString> planOfProduct{{"mivo_plus_monthly", "mivo_plus"},
                                            {"tutoring_monthly", "tutoring"}};

// Returns a reference into the learner's subscriptions, so what the caller inserts is stored at
// once. An empty id is refused before comparing, so an entry with an empty id cannot be picked by
// it.
QJsonObject& findSubscription(Learner& learner, const QString& id) {
    for (QJsonObject& subscription : learner.subscriptions) {
        if (!id.isEmpty() && subscription.value("id") == id)
            return subscription;
    }
    throw DevError{404, QStringLiteral("subscription_not_found"),
                   QStringLiteral("No such subscription.")};
}

// A month more of the plan, from the end of the period paid so far or from now.
QJsonObject renewed(Learner& learner, const QString& plan, const QString& paymentMode) {
    // A plan never bought gives an empty object, which has no access, no valid end and no id, so
    // the steps below treat it as new.
    QJsonObject subscription = learner.subscriptions.value(plan);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDateTime end = QDateTime::fromString(subscription.value("current_period_end").toString(),
                                          Qt::ISODateWithMs);
    // Time already paid for is kept: with 10 days left, the new period ends a month after those 10
    // days. A lapsed plan, or one without access, starts again from now.
    if (!subscription.value("access").toBool() || !end.isValid() || end < now)
        end = now;
    // Where the next month lacks the day, addMonths() takes that month's last day.
    const QString periodEnd = end.addMonths(1).toString(Qt::ISODateWithMs);
    // A renewal keeps its id, so the cancel and resume routes go on finding the subscription under
    // it.
    if (subscription.value("id").toString().isEmpty())
        subscription.insert("id", learner.nextId(QStringLiteral("sub")));
    subscription.insert("plan", plan);
    subscription.insert("status", "active");
    subscription.insert("access", true);
    subscription.insert("current_period_end", periodEnd);
    subscription.insert("access_until", periodEnd);
    // Paying again withdraws an earlier cancellation.
    subscription.insert("cancel_at_period_end", false);
    subscription.insert("automatic_renewal", paymentMode == u"automatic");
    subscription.insert("renewal_open", false);
    subscription.insert("payment_mode", paymentMode);
    subscription.insert("failed_attempts", 0);
    return subscription;
}

} // namespace

BillingOperations::BillingOperations(const SeedData& seed)
    : _seed(seed) {}

void BillingOperations::addTo(DevRouter& router) {
    router.add("POST", "/api/v1/me/subscriptions/{}/cancel", Access::Learner, [](DevCall& call) {
        QJsonObject& subscription = findSubscription(*call.learner, call.value(0));
        // Only the renewal is marked; status, access and the end of the period stay as they are,
        // so the plan remains usable.
        subscription.insert("cancel_at_period_end", true);
        return FakeReply::json(subscription);
    });
    router.add("POST", "/api/v1/me/subscriptions/{}/resume", Access::Learner, [](DevCall& call) {
        QJsonObject& subscription = findSubscription(*call.learner, call.value(0));
        subscription.insert("cancel_at_period_end", false);
        return FakeReply::json(subscription);
    });

    router.add("GET", "/api/v1/billing/prices", Access::Public, [this](DevCall&) {
        return FakeReply::json(QJsonObject{{"items", _seed.billingPrices()}});
    });
    router.add("POST", "/api/v1/me/billing/orders", Access::Learner, [this](DevCall& call) {
        Learner& learner = *call.learner;
        const QString key = call.idempotencyKey(QStringLiteral("billing"));
        // Looked up before the body is read, so a repeated request gets the stored order in its
        // present state and creates no second one. Without a key each valid request makes a new
        // order.
        if (!key.isEmpty() && learner.orderByIdempotencyKey.contains(key))
            return FakeReply::json(
                learner.billingOrders.value(learner.orderByIdempotencyKey.value(key)));

        const QString productCode = call.text(QStringLiteral("product_code"));
        const QString paymentMode = call.text(QStringLiteral("payment_mode"));
        const QJsonObject price = _price(productCode);
        if (paymentMode != u"manual" && paymentMode != u"automatic")
            throw DevError{422, QStringLiteral("invalid_payment_mode"),
                           QStringLiteral("The payment mode must be manual or automatic.")};
        // A quantity that is absent or not a whole number counts as 1, while 0 and 21 are refused
        // below.
        const int quantity = call.body.value("quantity").toInt(1);
        if (quantity < 1 || quantity > 20)
            throw DevError{422, QStringLiteral("invalid_quantity"),
                           QStringLiteral("The quantity must be between 1 and 20.")};
        // Automatic payment for a product that is not a plan is accepted, but at the ordinary
        // amount.
        const bool automaticPlan =
            paymentMode == u"automatic" && planOfProduct.contains(productCode);
        const qint64 amount =
            price.value(automaticPlan ? "automatic_amount_toman" : "amount_toman").toInteger() *
            quantity;

        const QJsonObject order{{"id", learner.nextId(QStringLiteral("billing"))},
                                {"status", "pending"},
                                {"product_code", productCode},
                                {"payment_mode", paymentMode},
                                {"quantity", quantity},
                                {"skill_id", call.body.value("skill_id").toString()},
                                {"amount_toman", amount},
                                {"simulator_enabled", true},
                                {"created_at", isoNow()}};
        learner.billingOrders.insert(order.value("id").toString(), order);
        // Stored after the order itself, so a key in this index leads to an order that exists.
        if (!key.isEmpty())
            learner.orderByIdempotencyKey.insert(key, order.value("id").toString());
        return FakeReply::json(order, 201);
    });
    router.add("POST", "/api/v1/me/billing/orders/{}/simulate", Access::Learner,
               [this](DevCall& call) {
                   Learner& learner = *call.learner;
                   // Must come before the operator[] below, which would insert an empty order for
                   // an unknown id.
                   if (!learner.billingOrders.contains(call.value(0)))
                       throw DevError{404, QStringLiteral("order_not_found"),
                                      QStringLiteral("No such order.")};
                   // A reference, so the new status lands in the stored order as well as in the
                   // reply.
                   QJsonObject& order = learner.billingOrders[call.value(0)];
                   const bool succeeded = call.paymentSucceeded(order);
                   order.insert("status", succeeded ? "paid" : "failed");
                   if (succeeded)
                       _deliver(learner, order);
                   return FakeReply::json(order);
               });
}

// A price counts only if it is both active and open for checkout; a missing flag reads as false.
QJsonObject BillingOperations::_price(const QString& productCode) const {
    for (const QJsonValue& price : _seed.billingPrices()) {
        if (price["product_code"] == productCode && price["active"].toBool() &&
            price["checkout_available"].toBool())
            return price.toObject();
    }
    throw DevError{422, QStringLiteral("product_unavailable"),
                   QStringLiteral("This product cannot be bought now.")};
}

void BillingOperations::_deliver(Learner& learner, const QJsonObject& order) {
    const QString product = order.value("product_code").toString();
    if (planOfProduct.contains(product)) {
        const QString plan = planOfProduct.value(product);
        learner.subscriptions.insert(
            plan, renewed(learner, plan, order.value("payment_mode").toString()));
    } else if (product == u"tutor_extra_hour") {
        // toObject() gives a copy, so the changed balance has to be inserted again. A quantity of
        // 2 adds 120 minutes: 60 purchased and 30 available become 180 and 150. Missing members
        // start from 0.
        QJsonObject balance = learner.tutoring.value("balance").toObject();
        const int minutes = 60 * order.value("quantity").toInt();
        balance.insert("purchased_minutes", balance.value("purchased_minutes").toInt() + minutes);
        balance.insert("available_minutes", balance.value("available_minutes").toInt() + minutes);
        learner.tutoring.insert("balance", balance);
    } else if (product == u"placement_retake") {
        const QString skill = order.value("skill_id").toString();
        for (CourseProgress& progress : learner.enrollments) {
            // An order without a skill allows the retake in every enrolment, otherwise only
            // courses of that skill get it.
            if (skill.isEmpty() ||
                progress.course().summary()["skill"].toObject().value("id").toString() == skill)
                progress.allowPlacementRetake();
        }
    }
}

} // namespace mivo::dev
