/*
 * A learner's whole state is copied from the seed once, at construction, and changed in memory
 * from then on. Start decides whether the seed's history comes along or only the profile, daily
 * goal, unearned badges and tutor. Enrolments are made before tutoring submissions, which need
 * their new ids. Afterwards, operations look up enrolments and plans, add books and count events
 * towards badges here.
 */
#include "learner.h"

#include "dev_call.h"
#include "seed_data.h"

#include <QJsonArray>

namespace mivo::dev {

namespace {

// The daily goal of the seed's study log, without a day studied.
QJsonObject noStudy(const QJsonObject& seeded) {
    return QJsonObject{{"goal_minutes", seeded.value("goal_minutes")}};
}

// Every badge of the seed, none of them begun.
QJsonArray noBadgeEarned(const QJsonArray& seeded) {
    QJsonArray badges;
    for (const QJsonValue& value : seeded) {
        QJsonObject badge = value.toObject();
        // countForBadges takes the presence of "earned_at" as earned, so the member has to go, not
        // just be emptied.
        badge.remove("earned_at");
        badge.insert("progress", 0);
        badge.insert("unseen", false);
        badges.append(badge);
    }
    return badges;
}

// The tutor and the times free to book, with no session, submission or time of the learner's.
QJsonObject noTutoring(QJsonObject seeded) {
    // `seeded` is this function's own copy, so the seed keeps its sessions and submissions. What
    // is not overwritten, such as "slots", is passed on.
    seeded.insert("upcoming_sessions", QJsonArray());
    seeded.insert("recent_sessions", QJsonArray());
    seeded.insert("submissions", QJsonArray());
    seeded.insert(
        "balance",
        QJsonObject{{"monthly_minutes", 0}, {"purchased_minutes", 0}, {"available_minutes", 0}});
    return seeded;
}

} // namespace

Learner::Learner(const SeedData& seed, const QString& phone, Start start)
    : study(start == Start::seeded ? seed.study() : noStudy(seed.study()))
    , badges(start == Start::seeded ? seed.badges() : noBadgeEarned(seed.badges()))
    , notifications(start == Start::seeded ? seed.notifications() : QJsonArray()) {
    const QJsonObject seeded = seed.learner();
    profile = seeded.value("profile").toObject();
    profile.insert("id", nextId(QStringLiteral("learner")));
    profile.insert("phone", phone);
    if (start == Start::ownsNothing) {
        tutoring = noTutoring(seed.tutoring());
        // take() moves the slots out of the tutoring object, so the bookable times are held in one
        // place only.
        tutorSlots = tutoring.take("slots").toArray();
        return;
    }

    for (const QJsonValue& value : seeded.value("enrollments").toArray()) {
        const QJsonObject entry = value.toObject();
        const SeedCourse* course = seed.course(entry.value("course_id").toString());
        // An enrolment refers to its course, so an entry whose course the seed does not know is
        // left out.
        if (!course)
            continue;
        // CourseProgress keeps a pointer to the course, so the course must outlive this learner.
        CourseProgress& progress = enrollments.emplaceBack(nextId(QStringLiteral("enr")), *course);
        for (const QJsonValue& key : entry.value("completed").toArray())
            progress.complete(key.toString());
    }
    const QJsonObject plans = seeded.value("subscriptions").toObject();
    for (auto plan = plans.begin(); plan != plans.end(); ++plan)
        subscriptions.insert(plan.key(), plan.value().toObject());
    for (const QJsonValue& value : seeded.value("library").toArray()) {
        const QJsonObject entry = value.toObject();
        library.insert(entry.value("book_id").toString(),
                       QDateTime::fromString(entry.value("acquired_at").toString(), Qt::ISODate));
    }
    for (const QJsonValue& id : seeded.value("cart").toArray())
        cart.append(id.toString());
    // Store orders placed before, oldest first, each with an id of this learner's.
    for (const QJsonValue& value : seeded.value("store_orders").toArray()) {
        QJsonObject order = value.toObject();
        order.insert("id", nextId(QStringLiteral("order")));
        storeOrders.append(order);
    }

    tutoring = seed.tutoring();
    tutorSlots = tutoring.take("slots").toArray();
    // Seed submissions name their course; the learner's enrolment ids are made here.
    QJsonArray submissions;
    for (const QJsonValue& value : tutoring.value("submissions").toArray()) {
        QJsonObject submission = value.toObject();
        // "course_id" is taken out and the matching enrolment's id put in its place. With no
        // enrolment in that course, the submission is kept with neither.
        const QString courseId = submission.take("course_id").toString();
        for (const CourseProgress& progress : std::as_const(enrollments)) {
            if (progress.course().id() == courseId)
                submission.insert("enrollment_id", progress.id());
        }
        submissions.append(submission);
    }
    // The loop worked on copies, so the changed list has to be written back.
    tutoring.insert("submissions", submissions);

    // Highlights made before, per book and format, each with an id of this learner's.
    for (const QJsonValue& value : seeded.value("reading").toArray()) {
        const QJsonObject entry = value.toObject();
        // The key joins book and format, as in "b1/epub", so each format has its own highlights.
        // The first entry creates the state, and a repeated one adds to it.
        Reading& state =
            reading[entry.value("book_id").toString() + u'/' + entry.value("format").toString()];
        for (const QJsonValue& mark : entry.value("annotations").toArray()) {
            QJsonObject annotation = mark.toObject();
            annotation.insert("id", nextId(QStringLiteral("annotation")));
            state.annotations.append(annotation);
        }
    }
}

QString Learner::nextId(const QString& prefix) {
    // One counter serves all prefixes, so "enr-6" may be followed by "order-7".
    return prefix + u'-' + QString::number(++_lastId);
}

CourseProgress* Learner::enrollment(const QString& id) {
    for (CourseProgress& progress : enrollments) {
        // The pointer leads into `enrollments`, so it should not be kept across a change to that
        // list. An unknown id gives null.
        if (progress.id() == id)
            return &progress;
    }
    return nullptr;
}

bool Learner::hasAccess(const QString& plan) const {
    // A plan the learner never had reads as an empty object, and so as no access.
    return subscriptions.value(plan).value("access").toBool();
}

void Learner::acquire(const QString& bookId) {
    // A book already owned keeps its first date, but still leaves the cart.
    if (!library.contains(bookId))
        library.insert(bookId, QDateTime::currentDateTimeUtc());
    cart.removeAll(bookId);
}

CourseProgress::Plans Learner::plans() const {
    return {hasAccess(QStringLiteral("mivo_plus")), hasAccess(QStringLiteral("tutoring"))};
}

void Learner::countForBadges(const QString& event) {
    for (QJsonValueRef value : badges) {
        QJsonObject badge = value.toObject();
        // An earned badge no longer counts, so its date and progress stay as they were.
        if (badge.value("counts").toString() != event || badge.contains("earned_at"))
            continue;
        const int progress = badge.value("progress").toInt() + 1;
        badge.insert("progress", progress);
        // With a threshold of 3, the third event takes progress from 2 to 3 and earns the badge.
        // Without a threshold the first event is enough.
        if (progress >= badge.value("threshold").toInt(1)) {
            badge.insert("earned_at", isoNow());
            badge.insert("unseen", true);
        }
        // `badge` is a copy; assigning through the reference is what stores the change in the
        // array.
        value = badge;
    }
}

} // namespace mivo::dev
