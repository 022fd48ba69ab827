#pragma once

#include "services/record_reader.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>

// How the operations of the client turn a decoded reply into records.
namespace mivo::replies {

// The reply as an object; any other JSON value is a type failure.
QJsonObject object(const QJsonValue& reply);

// A reply that is one record.
template <typename R>
R record(const QJsonValue& reply) {
    return R::fromJson(object(reply));
}

// A reply that carries a list under "items": absent or null gives an empty list, null items are
// skipped and any other item that is not an object is a type failure.
template <typename R>
QList<R> items(const QJsonValue& reply) {
    return RecordReader(object(reply)).recordList<R>("items");
}

// The same for a reply still to come. An operation builds its request in a plain function and
// hands the pending reply to one of these: its own arguments are then never held by a coroutine.

template <typename R>
QCoro::Task<R> record(QCoro::Task<QJsonValue> reply) {
    co_return record<R>(co_await std::move(reply));
}

template <typename R>
QCoro::Task<QList<R>> items(QCoro::Task<QJsonValue> reply) {
    co_return items<R>(co_await std::move(reply));
}

QCoro::Task<QJsonObject> object(QCoro::Task<QJsonValue> reply);

// A reply that is decoded (a body that is not JSON still fails) and dropped.
QCoro::Task<> nothing(QCoro::Task<QJsonValue> reply);

} // namespace mivo::replies
