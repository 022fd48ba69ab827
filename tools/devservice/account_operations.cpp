/*
 * Registers the routes for signing in, the learner's profile, courses, enrolments, subscriptions
 * and library with a router. Each handler answers with JSON taken from the seed, from DevAccounts
 * or from the learner attached to the call, and refuses a request by throwing a DevError with a
 * status, a code and a message. Changes are made directly on that learner, so later calls see
 * them. Many handlers capture this, so the object, its seed and its accounts must live as long as
 * the routes are used.
 */
#include "account_operations.h"

#include "dev_accounts.h"
#include "dev_call.h"
#include "dev_error.h"
#include "dev_router.h"
#include "seed_data.h"
#include "services/iso8601.h"

#include <QJsonArray>

#include <algorithm>

namespace mivo::dev {

using test::FakeReply;
using Access = DevRouter::Access;

namespace {

// A profile update writes each of these keys and takes no other member from the request.
const QStringList profileKeys{"first_name", "last_name", "birth_date",  "city",
                              "occupation", "gender",    "nationality", "national_id"};
const QStringList plans{QStringLiteral("mivo_plus"), QStringLiteral("tutoring")};

// Sign-in requests name the installation they come from.
void requireDeviceId(const DevCall& call) {
    // Both bounds are accepted: lengths 8 and 128 pass, 7 and 129 are refused.
    const qsizetype length = call.request.header("X-Device-ID").size();
    if (length < 8 || length > 128)
        throw DevError{400, QStringLiteral("device_id_required"),
                       QStringLiteral("The X-Device-ID header is missing or malformed.")};
}

// Picks the members a library entry shows, so whatever else the seed keeps about a book stays out
// of the reply. Inserting an undefined value adds nothing, so a member the book lacks is left out
// and an empty book gives an empty object.
QJsonObject libraryBook(const QJsonObject& book) {
    QJsonObject entry;
    for (const char* key :
         {"id", "title", "author", "categories", "cover_url", "formats", "page_count"})
        entry.insert(QLatin1String(key), book.value(QLatin1String(key)));
    return entry;
}

} // namespace

AccountOperations::AccountOperations(const SeedData& seed, DevAccounts& accounts)
    : _seed(seed)
    , _accounts(accounts) {}

// Handlers under Access::Learner dereference call.learner without a check, so they rely on it
// being set before they run.
void AccountOperations::addTo(DevRouter& router) {
    router.add("POST", "/api/v1/auth/start", Access::Public, [this](DevCall& call) {
        requireDeviceId(call);
        _accounts.startSignIn(call.text(QStringLiteral("phone")));
        return FakeReply::json(QJsonObject{});
    });
    router.add("POST", "/api/v1/auth/verify", Access::Public, [this](DevCall& call) {
        requireDeviceId(call);
        return FakeReply::json(_accounts.verifySignIn(call.text(QStringLiteral("phone")),
                                                      call.text(QStringLiteral("code"))));
    });
    router.add("POST", "/api/v1/auth/refresh", Access::Public, [this](DevCall& call) {
        // A missing token, or one that is not a text, reaches refresh() as an empty string.
        return FakeReply::json(_accounts.refresh(call.body.value("refresh_token").toString()));
    });
    router.add("POST", "/api/v1/auth/logout", Access::Learner, [this](DevCall& call) {
        _accounts.signOut(call.accessToken);
        return FakeReply::json(QJsonObject{});
    });

    router.add("GET", "/api/v1/me", Access::Learner,
               [](DevCall& call) { return FakeReply::json(call.learner->profile); });
    router.add("PUT", "/api/v1/me/profile", Access::Learner, [](DevCall& call) {
        QJsonObject& profile = call.learner->profile;
        for (const QString& key : profileKeys)
            profile.insert(key, call.text(key).trimmed());
        // The values were trimmed above, so a name made of spaces counts as empty here.
        if (profile.value("first_name").toString().isEmpty() ||
            profile.value("last_name").toString().isEmpty())
            throw DevError{422, QStringLiteral("invalid_profile"),
                           QStringLiteral("First and last name are required.")};
        profile.insert("display_name", profile.value("first_name").toString() + u' ' +
                                           profile.value("last_name").toString());
        profile.insert("profile_complete", true);
        return FakeReply::json(profile);
    });
    router.add("POST", "/api/v1/me/deletion/code", Access::Learner, [this](DevCall& call) {
        _accounts.sendDeletionCode(*call.learner);
        return FakeReply::json(QJsonObject{});
    });
    router.add("POST", "/api/v1/me/deletion", Access::Learner, [this](DevCall& call) {
        // The learner is gone afterwards: nothing of it is touched once this returns.
        _accounts.deleteAccount(*call.learner, call.text(QStringLiteral("code")));
        return FakeReply::json(QJsonObject{});
    });

    router.add("GET", "/api/v1/courses", Access::Public, [this](DevCall&) {
        QJsonArray courses;
        for (const SeedCourse& course : _seed.courses())
            courses.append(course.summary());
        return FakeReply::json(courses);
    });
    router.add("GET", "/api/v1/me/enrollments", Access::Learner, [](DevCall& call) {
        QJsonArray items;
        for (const CourseProgress& progress : call.learner->enrollments)
            items.append(progress.enrollment());
        return FakeReply::json(QJsonObject{{"items", items}});
    });
    router.add("POST", "/api/v1/courses/{}/enrollments", Access::Learner, [this](DevCall& call) {
        const SeedCourse* course = _seed.course(call.value(0));
        if (!course)
            throw DevError{404, QStringLiteral("course_not_found"),
                           QStringLiteral("No such course.")};
        // Enrolling twice in a course gives back the enrolment that exists, with its progress, and
        // only a new one is answered with 201.
        for (const CourseProgress& progress : call.learner->enrollments) {
            if (progress.course().id() == course->id())
                return FakeReply::json(progress.enrollment());
        }
        Learner& learner = *call.learner;
        // The progress keeps a pointer to the seed's course, not a copy. Growing the list can move
        // its elements, so no reference to an earlier enrolment may be held across this call.
        return FakeReply::json(
            learner.enrollments.emplaceBack(learner.nextId(QStringLiteral("enr")), *course)
                .enrollment(),
            201);
    });
    router.add("DELETE", "/api/v1/enrollments/{}", Access::Learner, [](DevCall& call) {
        // Copied before the removal, because the enrolment it is read from is destroyed by it.
        const QString id = call.enrollment().id();
        call.learner->enrollments.removeIf(
            [&id](const CourseProgress& progress) { return progress.id() == id; });
        return FakeReply::json(QJsonObject{});
    });

    router.add("GET", "/api/v1/me/subscription", Access::Learner, [](DevCall& call) {
        const QString plan = call.query.value(QStringLiteral("plan"));
        if (!plans.contains(plan))
            throw DevError{422, QStringLiteral("unknown_plan"), QStringLiteral("No such plan.")};
        // A known plan the learner has no entry for reads as inactive without access, not as an
        // error.
        return FakeReply::json(call.learner->subscriptions.value(
            plan, QJsonObject{{"status", "inactive"}, {"access", false}}));
    });
    router.add("GET", "/api/v1/me/library", Access::Learner, [this](DevCall& call) {
        const auto& library = call.learner->library;
        QStringList ids = library.keys();
        // The books acquired last come first.
        std::sort(ids.begin(), ids.end(), [&library](const QString& a, const QString& b) {
            return library.value(a) > library.value(b);
        });
        QJsonArray items;
        // An id the seed does not know still gets an entry, with an empty book and its acquisition
        // time.
        for (const QString& id : ids)
            items.append(
                QJsonObject{{"book", libraryBook(_seed.storeBook(id).value_or(QJsonObject{}))},
                            {"acquired_at", writeIsoInstant(library.value(id))}});
        return FakeReply::json(QJsonObject{{"items", items}});
    });
}

} // namespace mivo::dev
