// Sign-in, account, catalogue, enrolment, plan and library operations.

#include "services/core_api.h"

#include "services/records/account_profile.h"
#include "services/records/course_summary.h"
#include "services/records/learner_enrollment.h"
#include "services/records/learner_subscription.h"
#include "services/records/library_book.h"
#include "services/reply_records.h"
#include "services/uri_encoding.h"

#include <QJsonArray>

namespace mivo {

namespace {

// Sign-in calls go out as anonymous requests, with the device id in a header rather than in the
// body. Assigning extraHeaders replaces the whole set, so another header for these calls belongs
// in this list.
SendOptions signIn(QJsonObject body, const QString& deviceId) {
    SendOptions options = SendOptions::anonymous(std::move(body));
    options.extraHeaders = {{"X-Device-ID", deviceId.toUtf8()}};
    return options;
}

// One item of the library reply: an envelope whose "book" is the record; a "book" that is not an
// object is skipped.
struct LibraryItem {
    std::optional<LibraryBook> book;
    static LibraryItem fromJson(const QJsonObject& item) {
        return {RecordReader(item).optionalNested<LibraryBook>("book")};
    }
};

} // namespace

// Parameters are taken by value because the coroutine suspends: its frame keeps the copies, while
// a reference could dangle by the time the body is built.
QCoro::Task<> CoreApi::startOtp(QString phone) {
    const QPointer<CoreApi> self(this);
    const QString deviceId = co_await _deviceID();
    // This object may be destroyed while the coroutine is suspended. The QPointer turns null then,
    // so this check has to stand between the await and the next use of a member such as _send.
    _throwIfGone(self);
    const QJsonObject body{{QStringLiteral("phone"), phone}};
    co_await _send(QStringLiteral("POST"), QStringLiteral("/auth/start"), signIn(body, deviceId));
}

QCoro::Task<> CoreApi::verifyOtp(QString phone, QString code) {
    const QPointer<CoreApi> self(this);
    const QString deviceId = co_await _deviceID();
    _throwIfGone(self);
    const QJsonObject body{{QStringLiteral("phone"), phone}, {QStringLiteral("code"), code}};
    const QJsonValue reply = co_await _send(QStringLiteral("POST"), QStringLiteral("/auth/verify"),
                                            signIn(body, deviceId));
    _throwIfGone(self);
    // toObject() yields an empty object when the reply is of another type, so _saveTokens is what
    // decides how a reply without tokens ends.
    co_await _saveTokens(reply.toObject());
}

QCoro::Task<> CoreApi::logout() {
    const QPointer<CoreApi> self(this);
    // A co_await is not allowed inside a catch handler, so the failure is kept here and the tokens
    // are cleared after the try block. They are cleared whether or not the request succeeded, and
    // the caller still gets the failure afterwards.
    std::exception_ptr failure;
    try {
        co_await _send(QStringLiteral("POST"), QStringLiteral("/auth/logout"));
    } catch (...) {
        failure = std::current_exception();
    }
    _throwIfGone(self);
    co_await _clearTokens();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<bool> CoreApi::restoreSession() {
    const QPointer<CoreApi> self(this);
    const std::optional<QString> token = co_await _readToken(accessTokenKey);
    // No stored token means false without any request. With a token, a failing request leaves as
    // an exception, so false never stands for a refused session or a lost connection.
    if (!token)
        co_return false;
    _throwIfGone(self);
    // The reply is dropped; the request only has to succeed. Callers that need the profile use
    // account().
    co_await _send(QStringLiteral("GET"), QStringLiteral("/me"));
    co_return true;
}

// This is no coroutine: it passes the pending request to replies::record and returns the resulting
// task. Since no member is used after a suspension here, it needs no QPointer check.
QCoro::Task<AccountProfile> CoreApi::account() {
    return replies::record<AccountProfile>(_send(QStringLiteral("GET"), QStringLiteral("/me")));
}

QCoro::Task<AccountProfile> CoreApi::updateProfile(ProfileUpdate profile) {
    // All eight fields go out on each call, so a caller changing only the city must fill the other
    // seven with their current values.
    const QJsonObject body{
        {QStringLiteral("first_name"), profile.firstName},
        {QStringLiteral("last_name"), profile.lastName},
        {QStringLiteral("birth_date"), profile.birthDate},
        {QStringLiteral("city"), profile.city},
        {QStringLiteral("occupation"), profile.occupation},
        {QStringLiteral("gender"), profile.gender},
        {QStringLiteral("nationality"), profile.nationality},
        {QStringLiteral("national_id"), profile.nationalId},
    };
    return replies::record<AccountProfile>(
        _send(QStringLiteral("PUT"), QStringLiteral("/me/profile"), SendOptions::withBody(body)));
}

QCoro::Task<> CoreApi::sendDeletionCode() {
    return replies::nothing(_send(QStringLiteral("POST"), QStringLiteral("/me/deletion/code")));
}

// Unlike logout(), this does not call _clearTokens itself.
QCoro::Task<> CoreApi::deleteAccount(QString code) {
    const QJsonObject body{{QStringLiteral("code"), code}};
    return replies::nothing(
        _send(QStringLiteral("POST"), QStringLiteral("/me/deletion"), SendOptions::withBody(body)));
}

QCoro::Task<QList<CourseSummary>> CoreApi::courses() {
    // The type check matters because toArray() turns a non-array into an empty array, which would
    // pass for an empty catalogue.
    const QJsonValue reply =
        co_await _send(QStringLiteral("GET"), QStringLiteral("/courses"), SendOptions::anonymous());
    // The catalogue alone comes as a bare list.
    if (!reply.isArray())
        throw RecordTypeError(QStringLiteral("The course catalogue is not a list"));
    co_return RecordReader::records<CourseSummary>(reply.toArray(), "courses");
}

QCoro::Task<QList<LearnerEnrollment>> CoreApi::enrollments() {
    return replies::items<LearnerEnrollment>(
        _send(QStringLiteral("GET"), QStringLiteral("/me/enrollments")));
}

QCoro::Task<LearnerEnrollment> CoreApi::enroll(QString courseId) {
    return replies::record<LearnerEnrollment>(
        _send(QStringLiteral("POST"), servicePath("/courses/%1/enrollments", courseId)));
}

// Takes the id of the enrolment, whereas enroll() takes that of the course.
QCoro::Task<> CoreApi::leaveCourse(QString enrollmentId) {
    return replies::nothing(
        _send(QStringLiteral("DELETE"), servicePath("/enrollments/%1", enrollmentId)));
}

// The plan sits in the query, so it is encoded: a bare "&" in it would start another parameter.
QCoro::Task<LearnerSubscription> CoreApi::subscription(QString plan) {
    return replies::record<LearnerSubscription>(_send(
        QStringLiteral("GET"), QStringLiteral("/me/subscription?plan=") + encodeFormValue(plan)));
}

QCoro::Task<QList<LibraryBook>> CoreApi::library() {
    QList<LibraryBook> books;
    for (const LibraryItem& item : replies::items<LibraryItem>(
             co_await _send(QStringLiteral("GET"), QStringLiteral("/me/library")))) {
        // Three items of which one has no book give two books, in reply order.
        if (item.book)
            books.append(*item.book);
    }
    co_return books;
}

} // namespace mivo
