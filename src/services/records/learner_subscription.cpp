/*
 * Reads one plan's state from JSON and answers whether its payment is overdue.
 */
#include "services/records/learner_subscription.h"

#include "services/record_reader.h"

namespace mivo {

LearnerSubscription LearnerSubscription::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // Neither of these two has a field in the subscription.
    read.typeOnly("payment_mode", QJsonValue::String);
    read.typeOnly("failed_attempts", QJsonValue::Double);
    LearnerSubscription subscription;
    subscription._id = read.text("id");
    // The fallback "inactive" makes pastDue false.
    subscription._status = read.text("status", QStringLiteral("inactive"));
    subscription._currentPeriodEnd = read.instant("current_period_end");
    subscription._cancelAtPeriodEnd = read.flag("cancel_at_period_end");
    // Access is read as its own flag, not worked out from the status or the dates.
    subscription._access = read.flag("access");
    subscription._accessUntil = read.instant("access_until");
    subscription._nextAttemptAt = read.instant("next_attempt_at");
    subscription._renewalOpen = read.flag("renewal_open");
    subscription._automaticRenewal = read.flag("automatic_renewal");
    return subscription;
}

bool LearnerSubscription::pastDue() const {
    // Compares exactly, so a status in other letter case does not count.
    return _status == u"past_due";
}

} // namespace mivo
