/*
 * Unwraps decoded replies: the pending forms await the reply first, so its failure reaches their
 * caller, and `object` then applies the plain type check.
 */
#include "services/reply_records.h"

namespace mivo::replies {

QJsonObject object(const QJsonValue& reply) {
    if (!reply.isObject())
        throw RecordTypeError(QStringLiteral("The reply is not an object"));
    return reply.toObject();
}

QCoro::Task<QJsonObject> object(QCoro::Task<QJsonValue> reply) {
    co_return object(co_await std::move(reply));
}

QCoro::Task<> nothing(QCoro::Task<QJsonValue> reply) {
    co_await std::move(reply);
}

} // namespace mivo::replies
