#pragma once

#include "fake_service.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>

namespace mivo::dev {

class CourseProgress;
struct Learner;

// The current moment as the service writes instants: UTC, ISO-8601 with milliseconds.
QString isoNow();

// One request as the router hands it to an operation.
struct DevCall {
    const test::FakeRequest& request;
    QStringList values;            // the path's {} segments, percent-decoded
    QHash<QString, QString> query; // form-decoded ("+" is a space)
    QJsonObject body;              // the JSON body; empty for multipart and empty bodies
    Learner* learner = nullptr;    // the signed-in learner of an authorised operation
    QString accessToken;           // the bearer token of an authorised operation

    const QString& value(qsizetype index) const { return values.at(index); }

    // Each throws DevError when the request does not hold what it names.
    // A member of the body that must be text.
    QString text(const QString& key) const;
    // The learner's enrolment named by the first path value.
    CourseProgress& enrollment() const;
    // The book named by the first path value, which the learner must own.
    const QString& ownedBook() const;
    // Whether the payment simulated for the pending order succeeded, by the body's "outcome".
    bool paymentSucceeded(const QJsonObject& order) const;
    // The "Idempotency-Key" header under the kind of order it keys; empty when none was sent.
    QString idempotencyKey(const QString& kind) const;
    // The book format named by the body's or the query's "format": "pdf" or "epub".
    QString format() const;
};

} // namespace mivo::dev
