/*
 * Operations read their input through these helpers, which mostly either return a value fit for
 * use or throw the DevError that becomes the reply. The enrolment and book lookups dereference the
 * learner and read the first path value, so they belong in operations with learner access and a {}
 * in their pattern.
 */
#include "dev_call.h"

#include "dev_error.h"
#include "learner.h"
#include "services/iso8601.h"

#include <QDateTime>

namespace mivo::dev {

QString isoNow() {
    return writeIsoInstant(QDateTime::currentDateTimeUtc());
}

QString DevCall::text(const QString& key) const {
    // An absent key gives an undefined value, so it is refused just like a number or null; an
    // empty string passes.
    const QJsonValue value = body.value(key);
    if (!value.isString())
        throw DevError{422, QStringLiteral("invalid_request"),
                       QStringLiteral("\"%1\" must be text.").arg(key)};
    return value.toString();
}

CourseProgress& DevCall::enrollment() const {
    CourseProgress* progress = learner->enrollment(value(0));
    if (!progress)
        throw DevError{404, QStringLiteral("enrollment_not_found"),
                       QStringLiteral("No such enrolment.")};
    return *progress;
}

const QString& DevCall::ownedBook() const {
    if (!learner->library.contains(value(0)))
        throw DevError{404, QStringLiteral("book_not_owned"),
                       QStringLiteral("The book is not in the library.")};
    return value(0);
}

bool DevCall::paymentSucceeded(const QJsonObject& order) const {
    const QString outcome = text(QStringLiteral("outcome"));
    if (outcome != u"succeeded" && outcome != u"failed")
        throw DevError{422, QStringLiteral("invalid_outcome"),
                       QStringLiteral("The outcome must be succeeded or failed.")};
    // Checked after the outcome, so an unknown outcome gets 422 even when the order is already
    // settled.
    if (order.value("status").toString() != u"pending")
        throw DevError{409, QStringLiteral("order_not_pending"),
                       QStringLiteral("The order is no longer pending.")};
    return outcome == u"succeeded";
}

QString DevCall::idempotencyKey(const QString& kind) const {
    const QByteArray key = request.header("Idempotency-Key");
    // The kind keeps orders of different kinds apart when a client sends the same key for both.
    return key.isEmpty() ? QString() : kind + u':' + QString::fromUtf8(key);
}

QString DevCall::format() const {
    // A "format" in the body wins even when it is not text: it then reads as empty and is refused,
    // without a look at the query.
    const QString format = body.contains("format") ? body.value("format").toString()
                                                   : query.value(QStringLiteral("format"));
    if (format != u"pdf" && format != u"epub")
        throw DevError{422, QStringLiteral("invalid_format"),
                       QStringLiteral("The format must be pdf or epub.")};
    return format;
}

} // namespace mivo::dev
