/*
 * Works on one JSON object per learner that holds the balance, settings, sessions and submissions.
 * Qt's JSON values are copies, so each change takes a list or object out, edits it and inserts it
 * back; without that last insert the change is lost. Booking moves a free slot into the upcoming
 * sessions and charges minutes, and cancelling moves the session to the recent ones and may refund
 * them. Submitting and reviewing take turns on a submission's status, and both add to its history.
 */
#include "tutoring_operations.h"

#include "dev_call.h"
#include "dev_error.h"
#include "dev_router.h"
#include "learner.h"
#include "services/iso8601.h"

#include <QDateTime>
#include <QJsonArray>

namespace mivo::dev {

using test::FakeReply;
using Access = DevRouter::Access;

namespace {

const QStringList escalationKinds{"overdue_review", "unsatisfactory_review"};

// The fallback applies when the settings or the key are missing, or the value is not a whole
// number.
int setting(const Learner& learner, const char* key, int fallback) {
    return learner.tutoring.value("settings").toObject().value(QLatin1String(key)).toInt(fallback);
}

// Negative minutes charge the balance: 90 and -30 leave 60. Nothing here stops it from going below
// zero, so the caller checks first.
void addToBalance(Learner& learner, int minutes) {
    QJsonObject balance = learner.tutoring.value("balance").toObject();
    balance.insert("available_minutes", balance.value("available_minutes").toInt() + minutes);
    learner.tutoring.insert("balance", balance);
}

// Returns a copy, so edits to it do not reach the learner. Because it throws when nothing matches,
// it also serves as a plain existence check.
QJsonObject findSubmission(const Learner& learner, const QString& id) {
    for (const QJsonValue& submission : learner.tutoring.value("submissions").toArray()) {
        if (submission["id"] == id)
            return submission.toObject();
    }
    throw DevError{404, QStringLiteral("submission_not_found"),
                   QStringLiteral("No such submission.")};
}

} // namespace

void TutoringOperations::addTo(DevRouter& router) {
    router.add("GET", "/api/v1/me/tutoring", Access::Learner, [](DevCall& call) {
        // Working on a copy keeps "active" out of the stored data; it is determined anew for each
        // request.
        QJsonObject overview = call.learner->tutoring;
        overview.insert("active", call.learner->hasAccess(QStringLiteral("tutoring")));
        return FakeReply::json(overview);
    });
    router.add("GET", "/api/v1/me/tutoring/slots", Access::Learner, [](DevCall& call) {
        return FakeReply::json(QJsonObject{{"items", call.learner->tutorSlots}});
    });
    router.add("POST", "/api/v1/me/tutoring/sessions", Access::Learner,
               [](DevCall& call) { return FakeReply::json(_book(call), 201); });
    router.add("POST", "/api/v1/me/tutoring/sessions/{}/cancel", Access::Learner,
               [](DevCall& call) { return FakeReply::json(_cancel(call)); });
    router.add("GET", "/api/v1/me/tutoring/submissions/{}", Access::Learner, [](DevCall& call) {
        return FakeReply::json(findSubmission(*call.learner, call.value(0)));
    });
    router.add("POST", "/api/v1/me/tutoring/submissions", Access::Learner,
               [](DevCall& call) { return FakeReply::json(_submit(call), 201); });
    // Development only: the tutor's review of the submission's latest attempt.
    router.add("POST", "/api/v1/me/tutoring/submissions/{}/review", Access::Learner,
               [](DevCall& call) { return FakeReply::json(_review(call)); });
    router.add("POST", "/api/v1/me/tutoring/escalations", Access::Learner, [](DevCall& call) {
        const QString kind = call.text(QStringLiteral("kind"));
        if (!escalationKinds.contains(kind))
            throw DevError{422, QStringLiteral("invalid_kind"),
                           QStringLiteral("Unknown kind of escalation.")};
        // The submission is optional for either kind: an empty or missing id skips the check, but
        // a given id must exist.
        const QString submissionId = call.body.value("submission_id").toString();
        if (!submissionId.isEmpty())
            findSubmission(*call.learner, submissionId);
        const QJsonObject escalation{{"id", call.learner->nextId(QStringLiteral("escalation"))},
                                     {"kind", kind},
                                     {"submission_id", submissionId},
                                     {"message", call.text(QStringLiteral("message"))},
                                     {"created_at", isoNow()}};
        // Escalations are kept apart from the tutoring object, so the overview does not include
        // them.
        call.learner->escalations.append(escalation);
        return FakeReply::json(escalation, 201);
    });
}

// Plan, slot and balance are checked in that order before anything changes, so a refused booking
// leaves both the slot and the minutes as they were.
QJsonObject TutoringOperations::_book(DevCall& call) {
    Learner& learner = *call.learner;
    if (!learner.hasAccess(QStringLiteral("tutoring")))
        throw DevError{403, QStringLiteral("tutoring_required"),
                       QStringLiteral("Booking needs the tutoring plan.")};
    const QString slotId = call.text(QStringLiteral("slot_id"));
    // Reaching the end of the list means the slot is not free. A slot booked earlier ends up there
    // too, since booking removes it from the list.
    qsizetype slot = 0;
    while (slot < learner.tutorSlots.size() && learner.tutorSlots.at(slot)["id"] != slotId)
        ++slot;
    if (slot == learner.tutorSlots.size())
        throw DevError{409, QStringLiteral("slot_unavailable"),
                       QStringLiteral("This time is no longer free.")};
    // Exactly 30 minutes are enough; a missing balance counts as 0 and is refused.
    if (learner.tutoring.value("balance")["available_minutes"].toInt() < sessionMinutes)
        throw DevError{422, QStringLiteral("insufficient_minutes"),
                       QStringLiteral("Not enough tutoring minutes left.")};

    const QString id = learner.nextId(QStringLiteral("session"));
    // Taking the start time also removes the slot, so the index found above must still be valid:
    // nothing may change the slot list in between.
    const QJsonObject session{{"id", id},
                              {"starts_at", learner.tutorSlots.takeAt(slot)["starts_at"]},
                              {"minutes", sessionMinutes},
                              {"status", "booked"},
                              {"time_returned", false},
                              {"meeting_url", QStringLiteral("https://meet.mivo.example/") + id}};
    // The minutes are charged at booking, not when the session takes place; "time_returned" stays
    // false unless a cancellation refunds them.
    addToBalance(learner, -sessionMinutes);
    QJsonArray upcoming = learner.tutoring.value("upcoming_sessions").toArray();
    upcoming.append(session);
    learner.tutoring.insert("upcoming_sessions", upcoming);
    return session;
}

QJsonObject TutoringOperations::_cancel(DevCall& call) {
    Learner& learner = *call.learner;
    QJsonArray upcoming = learner.tutoring.value("upcoming_sessions").toArray();
    for (qsizetype i = 0; i < upcoming.size(); ++i) {
        if (upcoming.at(i)["id"] != call.value(0))
            continue;
        // This removes the session from the local copy only; the stored list changes with the
        // insert further down.
        QJsonObject session = upcoming.takeAt(i).toObject();
        // With the default notice of 24 hours the limit is 86400 seconds: a session 25 hours away
        // (90000) gives its minutes back, one 23 hours away (82800) does not. An unreadable start
        // time yields 0 seconds and so no refund under that notice.
        const QDateTime start =
            QDateTime::fromString(session.value("starts_at").toString(), Qt::ISODateWithMs);
        // Minutes come back only when the cancellation comes early enough.
        const bool returned = QDateTime::currentDateTimeUtc().secsTo(start) >=
                              setting(learner, "cancel_notice_hours", 24) * 3600;
        session.insert("status", "cancelled");
        session.insert("time_returned", returned);
        // The refund uses the minutes recorded in the session, so it matches what was charged even
        // if the session length is changed later.
        if (returned)
            addToBalance(learner, session.value("minutes").toInt());
        QJsonArray recent = learner.tutoring.value("recent_sessions").toArray();
        // The newest cancellation comes first.
        recent.prepend(session);
        // Both lists must be stored. Without this insert the session would stay upcoming and could
        // be cancelled and refunded again.
        learner.tutoring.insert("upcoming_sessions", upcoming);
        learner.tutoring.insert("recent_sessions", recent);
        return session;
    }
    // A session that was already cancelled ends here as well, because it has left the upcoming
    // list.
    throw DevError{404, QStringLiteral("session_not_found"),
                   QStringLiteral("No such upcoming session.")};
}

QJsonObject TutoringOperations::_submit(DevCall& call) {
    Learner& learner = *call.learner;
    const CourseProgress* progress = learner.enrollment(call.text(QStringLiteral("enrollment_id")));
    const QString nodeKey = call.text(QStringLiteral("node_key"));
    // An unknown enrollment and an unknown lesson get the same 404. After this check the
    // enrollment pointer is known to be set, which the code below relies on.
    const QJsonObject* node = progress ? progress->course().node(nodeKey) : nullptr;
    if (!node)
        throw DevError{404, QStringLiteral("node_not_found"),
                       QStringLiteral("No such lesson in your courses.")};
    const QJsonArray assetIds = call.body.value("asset_ids").toArray();
    // One unknown file refuses the whole submission; an empty or missing list passes.
    for (const QJsonValue& id : assetIds) {
        if (!learner.uploads.contains(id.toString()))
            throw DevError{422, QStringLiteral("unknown_asset"),
                           QStringLiteral("An attached file was not uploaded.")};
    }

    // A new answer to the same lesson is the next revision of the earlier submission.
    QJsonArray submissions = learner.tutoring.value("submissions").toArray();
    // Both the enrollment and the lesson must match, so the same lesson key in another enrollment
    // starts its own submission. An index equal to the size means there is none yet.
    qsizetype index = 0;
    while (index < submissions.size() &&
           (submissions.at(index)["enrollment_id"] != progress->id() ||
            submissions.at(index)["node_key"] != nodeKey))
        ++index;
    // A new submission starts at revision 0, so the increment below makes its first attempt 1; an
    // existing one at 2 becomes 3.
    QJsonObject submission = index < submissions.size()
                                 ? submissions[index].toObject()
                                 : QJsonObject{{"id", learner.nextId(QStringLiteral("submission"))},
                                               {"enrollment_id", progress->id()},
                                               {"course_title", progress->course().title()},
                                               {"node_key", nodeKey},
                                               {"node_title", node->value("title")},
                                               {"revision", 0}};
    const int revision = submission.value("revision").toInt() + 1;
    const QString now = isoNow();
    // Earlier attempts and reviews are kept. The text and files of an attempt exist only in its
    // history entry, while the submission itself shows the current state.
    QJsonArray history = submission.value("history").toArray();
    history.append(QJsonObject{{"revision", revision},
                               {"kind", "submitted"},
                               {"text", call.text(QStringLiteral("text"))},
                               {"asset_ids", assetIds},
                               {"created_at", now}});
    submission.insert("revision", revision);
    // This applies whatever the status was, and it is what lets _review accept the submission
    // again.
    submission.insert("status", "submitted");
    submission.insert("submitted_at", now);
    // The time for the review starts anew with each attempt: by default 48 * 3600 = 172800 seconds
    // from now.
    submission.insert("due_at", writeIsoInstant(QDateTime::currentDateTimeUtc().addSecs(
                                    setting(learner, "review_target_hours", 48) * 3600)));
    submission.insert("overdue", false);
    submission.insert("history", history);
    // A revised submission keeps its place in the list, while a new one goes to the front.
    if (index < submissions.size())
        submissions[index] = submission;
    else
        submissions.prepend(submission);
    learner.tutoring.insert("submissions", submissions);
    return submission;
}

QJsonObject TutoringOperations::_review(DevCall& call) {
    Learner& learner = *call.learner;
    // A request without an outcome counts as an approval.
    const QString outcome = call.body.contains("outcome") ? call.text(QStringLiteral("outcome"))
                                                          : QStringLiteral("approved");
    if (outcome != u"approved" && outcome != u"changes_requested")
        throw DevError{422, QStringLiteral("invalid_outcome"),
                       QStringLiteral("A review approves or asks for changes.")};
    const QString feedback =
        call.body.contains("feedback") ? call.text(QStringLiteral("feedback")) : QString();
    // Searched by index instead of through findSubmission, because the changed copy has to go back
    // to the same place.
    QJsonArray submissions = learner.tutoring.value("submissions").toArray();
    for (qsizetype i = 0; i < submissions.size(); ++i) {
        QJsonObject submission = submissions.at(i).toObject();
        if (submission.value("id") != call.value(0))
            continue;
        // A review replaces this status with its outcome, so each attempt can be reviewed once; a
        // second review answers 404 until _submit sets the status again.
        if (submission.value("status").toString() != u"submitted")
            throw DevError{404, QStringLiteral("review_not_found"),
                           QStringLiteral("No attempt of this submission waits for a review.")};
        QJsonArray history = submission.value("history").toArray();
        // The entry carries the revision it answers. Two rounds read: submitted 1,
        // changes_requested 1, submitted 2, approved 2.
        history.append(QJsonObject{{"revision", submission.value("revision")},
                                   {"kind", outcome},
                                   {"text", feedback},
                                   {"asset_ids", QJsonArray()},
                                   {"created_at", isoNow()}});
        submission.insert("history", history);
        submission.insert("status", outcome);
        submission.insert("overdue", false);
        // Both levels are copies: the submission goes back into the array, then the array into the
        // learner's data.
        submissions[i] = submission;
        learner.tutoring.insert("submissions", submissions);
        return submission;
    }
    // Reached only when no id matched, so the same search is certain to throw and the return after
    // it is never executed.
    findSubmission(learner, call.value(0)); // answers 404
    return {};
}

} // namespace mivo::dev
