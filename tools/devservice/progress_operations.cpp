/*
 * Serves study time, the daily goal, activity, badges and notifications for the signed-in learner.
 * Study figures go through the learner's study log, while badges and notifications are JSON arrays
 * edited in place. Days and numbers from the client pass through dayOf and boundedNumber, which
 * throw a 422 before anything is changed. The seed is used only to look up course titles for the
 * statistics.
 */
#include "progress_operations.h"

#include "dev_call.h"
#include "dev_error.h"
#include "dev_router.h"
#include "learner.h"
#include "seed_data.h"

#include <QJsonArray>

#include <algorithm>

namespace mivo::dev {

using test::FakeReply;
using Access = DevRouter::Access;

namespace {

// Impossible dates fail as well as malformed ones: 2023-02-30 gives an invalid date and so a 422.
QDate dayOf(const QString& key) {
    const QDate day = QDate::fromString(key, Qt::ISODate);
    if (!day.isValid())
        throw DevError{422, QStringLiteral("invalid_day"),
                       QStringLiteral("The day must be written as YYYY-MM-DD.")};
    return day;
}

// The value of a number member within bounds.
int boundedNumber(const DevCall& call, const char* key, int minimum, int maximum) {
    // A missing member reads as undefined, which is not a number, so it is refused like a value
    // out of range.
    const QJsonValue value = call.body.value(QLatin1String(key));
    if (!value.isDouble() || value.toDouble() < minimum || value.toDouble() > maximum)
        throw DevError{422, QStringLiteral("invalid_request"),
                       QStringLiteral("\"%1\" must be a number from %2 to %3.")
                           .arg(QLatin1String(key))
                           .arg(minimum)
                           .arg(maximum)};
    return value.toInt();
}

// The parameter refers to an element inside the array. The object taken from it is a copy, so the
// change only lands when it is assigned back.
void markRead(QJsonValueRef notification) {
    QJsonObject read = notification.toObject();
    // A notification read before keeps its first time, so marking it again changes nothing.
    if (read.value("read_at").isNull() || read.value("read_at").isUndefined())
        read.insert("read_at", isoNow());
    notification = read;
}

} // namespace

// The seed is kept by reference and the statistics handler captures this object, so both must
// outlive the router's use of that handler.
ProgressOperations::ProgressOperations(const SeedData& seed)
    : _seed(seed) {}

void ProgressOperations::addTo(DevRouter& router) {
    router.add("POST", "/api/v1/me/study-time", Access::Learner, [](DevCall& call) {
        const QString source = call.text(QStringLiteral("source"));
        if (!StudyLog::sources.contains(source))
            throw DevError{422, QStringLiteral("invalid_source"),
                           QStringLiteral("Unknown study source.")};
        // All arguments are evaluated before the call, so a bad day or number throws with nothing
        // logged. One report can cover at most 24 hours, 86400 seconds.
        call.learner->study.addSeconds(dayOf(call.text(QStringLiteral("day"))), source,
                                       call.body.value("course_id").toString(),
                                       boundedNumber(call, "seconds", 1, 24 * 3600));
        return FakeReply::json(QJsonObject{});
    });
    router.add("GET", "/api/v1/me/study-stats", Access::Learner, [this](DevCall& call) {
        const QString today = call.query.value(QStringLiteral("today"));
        // Text that is no number converts to 0, which the clamp below raises to 1. A request for
        // 500 days is cut to 366.
        const int days = call.query.value(QStringLiteral("days"), QStringLiteral("120")).toInt();
        QHash<QString, QString> titles;
        for (const SeedCourse& course : _seed.courses())
            titles.insert(course.id(), course.title());
        return FakeReply::json(
            call.learner->study.stats(today.isEmpty() ? QDate::currentDate() : dayOf(today),
                                      std::clamp(days, 1, 366), titles));
    });
    router.add("PUT", "/api/v1/me/study-goal", Access::Learner, [](DevCall& call) {
        call.learner->study.setGoalMinutes(boundedNumber(call, "minutes", 1, 240));
        return FakeReply::json(QJsonObject{{"goal_minutes", call.learner->study.goalMinutes()}});
    });
    router.add("GET", "/api/v1/me/activity", Access::Learner, [](DevCall& call) {
        return FakeReply::json(call.learner->study.activity(QDate::currentDate()));
    });

    router.add("GET", "/api/v1/me/badges", Access::Learner, [](DevCall& call) {
        // What a level counts is the service's own business.
        QJsonArray items;
        for (const QJsonValue& badge : std::as_const(call.learner->badges)) {
            QJsonObject item = badge.toObject();
            item.remove("counts");
            items.append(item);
        }
        return FakeReply::json(QJsonObject{{"items", items}});
    });
    router.add("POST", "/api/v1/me/badges/seen", Access::Learner, [](DevCall& call) {
        // Assigning through the reference writes into the learner's array. Every badge is marked,
        // whether earned or not.
        for (QJsonValueRef badge : call.learner->badges) {
            QJsonObject seen = badge.toObject();
            seen.insert("unseen", false);
            badge = seen;
        }
        return FakeReply::json(QJsonObject{});
    });

    router.add("GET", "/api/v1/me/notifications", Access::Learner, [](DevCall& call) {
        // The page size stays between 1 and 100, so a limit of 0 or unreadable text still returns
        // one item.
        const int limit = std::clamp(
            call.query.value(QStringLiteral("limit"), QStringLiteral("30")).toInt(), 1, 100);
        QJsonArray items;
        int unread = 0;
        for (const QJsonValue& notification : std::as_const(call.learner->notifications)) {
            // Counted before the limit is applied, over the whole list: 40 unread with a limit of
            // 30 give 30 items and a count of 40.
            unread += notification["read_at"].isNull() || notification["read_at"].isUndefined();
            if (items.size() < limit)
                items.append(notification);
        }
        return FakeReply::json(QJsonObject{{"items", items}, {"unread_count", unread}});
    });
    router.add("POST", "/api/v1/me/notifications/{}/read", Access::Learner, [](DevCall& call) {
        for (QJsonValueRef notification : call.learner->notifications) {
            // Reading the same notification twice succeeds both times. Only an id that matches
            // none reaches the 404 below.
            if (notification.toObject().value("id") == call.value(0)) {
                markRead(notification);
                return FakeReply::json(QJsonObject{});
            }
        }
        throw DevError{404, QStringLiteral("notification_not_found"),
                       QStringLiteral("No such notification.")};
    });
    router.add("POST", "/api/v1/me/notifications/read-all", Access::Learner, [](DevCall& call) {
        for (QJsonValueRef notification : call.learner->notifications)
            markRead(notification);
        return FakeReply::json(QJsonObject{});
    });
}

} // namespace mivo::dev
